// pack( and the members of packed values.
#include <cstring>

#include "functions/arguments.h"
#include "functions/packed_members.h"
#include "functions/string_functions.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "text/code_cursor.h"

namespace kestra::functions {
namespace {

/// The member at 0-based `index` (the end of the value when index is the count).
const std::uint8_t* memberAt(numbers::ConstValueRef p, std::uint16_t index) {
  // Walks member by member with next(), so the cost grows with index; an index equal to the count
  // yields the end of the last member.
  numbers::ConstValueRef member = numbers::packedFirst(p);
  for (std::uint16_t i = 0; i < index; ++i) member = member.next();
  return member.bytes();
}

}  // namespace

void keepMembers(numbers::ValueRef p, std::uint16_t first, std::uint16_t count) {
  const std::uint16_t total = numbers::packedCount(p);
  // Clamps count to the members left: with 5 members, first 3 and count 4, two are kept.
  if (count > total - first) count = static_cast<std::uint16_t>(total - first);
  const std::uint8_t* begin = memberAt(p, first);
  numbers::ConstValueRef end(begin);
  for (std::uint16_t i = 0; i < count; ++i) end = end.next();
  const std::size_t bytes = static_cast<std::size_t>(end.bytes() - begin);
  // Members start after the count word; the kept run may overlap its new place, hence memmove.
  std::uint8_t* members = p.payload() + 2;
  std::memmove(members, begin, bytes);
  p.setWord(0, count);
  // The new length is the count word plus the kept bytes in words.
  p.setHeader(numbers::makeHeader(numbers::Type::Packed, static_cast<std::uint16_t>(1 + bytes / 2)));
}

void takeMember(numbers::ValueRef p, std::uint16_t index) {
  if (index == 0 || index > numbers::packedCount(p)) raise(Msg::IllegalParameter);
  // Converts the 1-based index to memberAt's 0-based one.
  p.assign(numbers::ConstValueRef(memberAt(p, static_cast<std::uint16_t>(index - 1))));
}

void execPack(Machine& m) {
  const numbers::ValueRef packed(m.data(numbers::pushSlot(m)));
  packed.setHeader(numbers::makeHeader(numbers::Type::Packed, 1));
  packed.setWord(0, 0);
  // pack() gives the empty value just built: count 0, length one word.
  if (text::takeCode(m, text::tok::kCloseParen)) {
    return;
  }
  bool more = true;
  while (more) {
    more = readListArgument(m);
    const numbers::ConstValueRef member = numbers::topValue(m);
    // The size check comes before the copy, so an oversized member raises Overflow with the packed
    // value unchanged.
    const std::size_t words = packed.length() + member.sizeBytes() / 2;
    if (words > m.config.wordLimit) raise(Msg::Overflow);
    std::memcpy(packed.bytes() + packed.sizeBytes(), member.bytes(), member.sizeBytes());
    packed.setWord(0, static_cast<std::uint16_t>(numbers::packedCount(packed) + 1));
    packed.setHeader(numbers::makeHeader(numbers::Type::Packed, static_cast<std::uint16_t>(words)));
    // Drops the copied argument, leaving the packed value on top.
    numbers::drop(m);
  }
}

}  // namespace kestra::functions
