// The functions on strings: slices, bytes and codes, blanks, case, searching and words. left(,
// right(, mid( and member( take packed values too.
#include "functions/string_functions.h"

#include <algorithm>
#include <cstring>

#include "functions/arguments.h"
#include "functions/packed_members.h"
#include "functions/string_values.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "numbers/integer_ops.h"
#include "numbers/operand.h"
#include "numbers/word_span.h"
#include "text/code.h"
#include "text/code_cursor.h"

namespace kestra::functions {
namespace {

using numbers::ValueRef;
using numbers::Type;

constexpr std::uint8_t kBlank = ' ';
/// A count that means "all the rest" (`*` in mid().
constexpr std::uint16_t kAllTheRest = 0xFFFF;

/// An optional count after the arguments read so far: `more` says whether a comma was read.
std::uint16_t optionalCount(Machine& m, bool more) {
  if (!more) return 1;
  return readWordArgument(m, true);
}

/// Keeps `count` bytes of the string `v` from byte `first` on (both within the string).
void keepBytes(ValueRef v, std::size_t first, std::size_t count) {
  storeString(v, v.payload() + first, count);
}

/// The slice of a string or packed value from `first` (0-based, within the value or at its end).
void keepSlice(ValueRef v, std::size_t first, std::uint16_t count) {
  if (v.type() == Type::Packed) return keepMembers(v, static_cast<std::uint16_t>(first), count);
  const numbers::StringParts s = stringOf(v);
  keepBytes(v, first, std::min<std::size_t>(count, s.count - first));
}

/// Elements of a string (bytes) or packed value (members); IP for other values.
std::size_t elementCount(numbers::ConstValueRef v) {
  if (v.type() == Type::Packed) return numbers::packedCount(v);
  return stringOf(v).count;
}

/// Replaces every byte b of the string on top by map(b), or drops those for which keep(b) fails.
template <class Map>
void mapBytes(Machine& m, Map map) {
  readLastArgument(m);
  const ValueRef v = numbers::topValue(m);
  const numbers::StringParts s = stringOf(v);
  for (std::size_t i = 0; i < s.count; ++i) v.payload()[i] = map(v.payload()[i]);
}

/// The start position and the two strings of instr( and instr2(; the strings stay pushed (s below t).
struct SearchArguments {
  std::size_t start;  // 0-based; may lie past the end of s
  numbers::StringParts s;
  numbers::StringParts t;
};

SearchArguments readSearchArguments(Machine& m) {
  readArgument(m);
  std::size_t start = 0;
  const numbers::ConstValueRef first = numbers::topValue(m);
  if (first.type() == Type::Integer && !first.negative()) {
    const auto position = numbers::topAsWord(m);
    start = position ? std::max<std::size_t>(*position, 1) - 1 : SIZE_MAX;
    numbers::drop(m);
    readArgument(m);
  }
  readLastArgument(m);
  const numbers::StringParts t = stringOf(numbers::topValue(m));
  const numbers::StringParts s =
      stringOf(numbers::valueAt(m, static_cast<std::uint16_t>(m.calc.top + m.calc.slotBytes)));
  if (t.count == 0) raise(Msg::IllegalParameter);
  return {start, s, t};
}

/// Replaces the two strings of a search by the 1-based position found (0: none).
void finishSearch(Machine& m, std::size_t found) {
  numbers::drop(m);
  numbers::storeSmallInteger(numbers::topValue(m), static_cast<std::int64_t>(found));
}

}  // namespace

void execLeft(Machine& m) {
  const bool more = readListArgument(m);
  const std::uint16_t count = optionalCount(m, more);
  const ValueRef v = numbers::topValue(m);
  elementCount(v);
  keepSlice(v, 0, count);
}

void execRight(Machine& m) {
  const bool more = readListArgument(m);
  const std::uint16_t count = optionalCount(m, more);
  const ValueRef v = numbers::topValue(m);
  const std::size_t total = elementCount(v);
  const std::size_t kept = std::min<std::size_t>(count, total);
  keepSlice(v, total - kept, static_cast<std::uint16_t>(kept));
}

void execMid(Machine& m) {
  readArgument(m);
  const bool more = readListArgument(m);
  const std::uint16_t position = takeWord(m);
  std::uint16_t count = 1;
  if (more) {
    if (text::takePair(m, text::tok::kTimes, text::tok::kCloseParen)) {
      count = kAllTheRest;
    } else {
      count = optionalCount(m, true);
    }
  }
  if (position == 0) raise(Msg::IllegalParameter);
  const ValueRef v = numbers::topValue(m);
  const std::size_t total = elementCount(v);
  if (position > total + 1) {
    if (v.type() == Type::Packed) raise(Msg::IllegalParameter);
    return storeString(v, nullptr, 0);
  }
  keepSlice(v, position - 1u, count);
}

void execAsc(Machine& m) {
  readLastArgument(m);
  const ValueRef v = numbers::topValue(m);
  const numbers::StringParts s = stringOf(v);
  if (s.count & 1) v.payload()[s.count] = 0;
  const std::size_t words = numbers::magnitude::normalizedLength(numbers::magnitudeOf(v));
  numbers::setMagnitudeHeader(v, words, false);
}

void execChr(Machine& m) {
  readLastArgument(m);
  const ValueRef v = numbers::topValue(m);
  requireInteger(v);
  if (v.isZero()) {
    v.payload()[0] = 0;
    return storeString(v, v.payload(), 1);
  }
  const std::uint16_t top = v.word(v.length() - 1u);
  const std::size_t count = 2u * v.length() - ((top >> 8) == 0 ? 1u : 0u);
  storeString(v, v.payload(), count);
}

void execSpc(Machine& m) {
  const std::uint16_t count = readWordArgument(m, true);
  if (count > numbers::maxStringBytes(m)) raise(Msg::IllegalParameter);
  const ValueRef v(m.data(numbers::pushSlot(m)));
  std::memset(v.payload(), kBlank, count);
  storeString(v, v.payload(), count);
}

void execUpper(Machine& m) {
  mapBytes(m, [](std::uint8_t b) { return b >= 'a' && b <= 'z' ? static_cast<std::uint8_t>(b - 'a' + 'A') : b; });
}

void execLower(Machine& m) {
  mapBytes(m, [](std::uint8_t b) { return b >= 'A' && b <= 'Z' ? static_cast<std::uint8_t>(b - 'A' + 'a') : b; });
}

void execCutspc(Machine& m) {
  readLastArgument(m);
  const ValueRef v = numbers::topValue(m);
  const numbers::StringParts s = stringOf(v);
  std::uint8_t* bytes = v.payload();
  const std::size_t kept = static_cast<std::size_t>(std::remove(bytes, bytes + s.count, kBlank) - bytes);
  storeString(v, bytes, kept);
}

void execCutlspc(Machine& m) {
  readLastArgument(m);
  const ValueRef v = numbers::topValue(m);
  const numbers::StringParts s = stringOf(v);
  std::size_t first = 0;
  while (first < s.count && s.bytes[first] == kBlank) ++first;
  keepBytes(v, first, s.count - first);
}

void execInstr(Machine& m) {
  const SearchArguments a = readSearchArguments(m);
  std::size_t found = 0;
  if (a.start < a.s.count && a.t.count <= a.s.count - a.start) {
    const std::uint8_t* end = a.s.bytes + a.s.count;
    const std::uint8_t* at = std::search(a.s.bytes + a.start, end, a.t.bytes, a.t.bytes + a.t.count);
    if (at != end) found = static_cast<std::size_t>(at - a.s.bytes) + 1;
  }
  finishSearch(m, found);
}

void execInstr2(Machine& m) {
  const SearchArguments a = readSearchArguments(m);
  std::size_t found = 0;
  if (a.start < a.s.count) {
    const std::uint8_t* end = a.s.bytes + a.s.count;
    const std::uint8_t* at = std::find_first_of(a.s.bytes + a.start, end, a.t.bytes, a.t.bytes + a.t.count);
    if (at != end) found = static_cast<std::size_t>(at - a.s.bytes) + 1;
  }
  finishSearch(m, found);
}

void execMember(Machine& m) {
  readArgument(m);
  const std::uint16_t index = readWordArgument(m, true);
  const ValueRef v = numbers::topValue(m);
  if (v.type() == Type::Packed) return takeMember(v, index);
  const numbers::StringParts s = stringOf(v);
  if (index == 0) raise(Msg::IllegalParameter);
  std::size_t at = 0;
  std::size_t length = 0;
  for (std::uint16_t word = 0; word < index; ++word) {
    at += length;
    while (at < s.count && s.bytes[at] == kBlank) ++at;
    length = 0;
    while (at + length < s.count && s.bytes[at + length] != kBlank) ++length;
  }
  keepBytes(v, at, length);
}

}  // namespace kestra::functions
