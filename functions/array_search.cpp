// find(x, a(), n): binary search in the sorted first n elements of an array.
#include "exec/arrays.h"
#include "exec/variables.h"
#include "functions/arguments.h"
#include "functions/machine_functions.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/integer_ops.h"
#include "numbers/operators.h"
#include "numbers/short_word.h"
#include "text/code_cursor.h"

namespace kestra::functions {
namespace {

/// What find( returns when no element equals x: the word 0xFFFF read as a short value.
constexpr std::int64_t kNotFound = -32767;
/// Counts must stay below this.
constexpr std::uint32_t kCountLimit = 32768;

/// The array searched and the value looked for (pushed, below the elements fetched for probes).
struct SearchedArray {
  std::uint8_t code;
  std::uint16_t field;
  std::uint16_t seg;
};

/// -1, 0 or 1 as element `i` is below, equal to or above the pivot: `shortPivot` for an array of
/// short variables, else the value on top of the calculation stack.
int compareElement(Machine& m, const SearchedArray& a, std::uint32_t i, std::int32_t shortPivot) {
  const exec::VarRef ref = exec::elementAt(m, a.code, a.field, a.seg, i);
  if (exec::classOf(a.code) == exec::VarClass::Short) {
    const std::int32_t e = numbers::shortValue(m.mem.word(ref.linear()));
    return e < shortPivot ? -1 : (e > shortPivot ? 1 : 0);
  }
  exec::pushVariableValue(m, ref);
  const numbers::ConstValueRef pivot = numbers::valueAt(m, static_cast<std::uint16_t>(m.calc.top + m.calc.slotBytes));
  const unsigned outcome = numbers::compareOrdering(m, numbers::topValue(m), pivot);
  numbers::drop(m);
  return outcome == numbers::kOutcomeLess ? -1 : (outcome == numbers::kOutcomeGreater ? 1 : 0);
}

/// 1 when the first `count` elements run upwards (or are all equal), -1 when they run downwards.
int runDirection(Machine& m, const SearchedArray& a, std::uint32_t count) {
  const exec::VarRef first = exec::elementAt(m, a.code, a.field, a.seg, 0);
  if (exec::classOf(a.code) == exec::VarClass::Short) {
    return compareElement(m, a, count - 1, numbers::shortValue(m.mem.word(first.linear()))) < 0 ? -1 : 1;
  }
  exec::pushVariableValue(m, first);
  const int direction = compareElement(m, a, count - 1, 0) < 0 ? -1 : 1;
  numbers::drop(m);
  return direction;
}

/// The smallest index below `count` whose element equals x in a sorted run, or kNotFound.
std::int64_t search(Machine& m, const SearchedArray& a, std::uint32_t count, std::int32_t shortX) {
  if (count == 0) return kNotFound;
  // A descending run is searched with the comparisons turned round.
  const int direction = runDirection(m, a, count);
  std::uint32_t low = 0;
  std::uint32_t high = count;
  while (low < high) {
    const std::uint32_t middle = low + (high - low) / 2;
    if (direction * compareElement(m, a, middle, shortX) < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low < count && compareElement(m, a, low, shortX) == 0 ? std::int64_t{low} : kNotFound;
}

}  // namespace

void execFind(Machine& m) {
  readArgument(m);
  SearchedArray a{};
  a.field = exec::arrayReference(m, a.code);
  text::expectCode(m, text::tok::kComma);
  const std::uint16_t count = readWordArgument(m, true);
  if (count >= kCountLimit) raise(Msg::IllegalParameter);
  a.seg = m.dataWord(a.field);
  if (a.seg == 0) raise(Msg::UndefinedVariable);
  if (count > exec::elementCount(m, a.seg)) raise(Msg::IllegalParameter);
  const numbers::ValueRef x = numbers::topValue(m);
  std::int64_t found = kNotFound;
  if (exec::classOf(a.code) != exec::VarClass::Short) {
    found = search(m, a, count, 0);
  } else if (x.type() == numbers::Type::Integer && x.length() <= 1 && (x.isZero() || x.word(0) <= numbers::kShortMax)) {
    found = search(m, a, count, static_cast<std::int32_t>(numbers::smallIntegerValue(x)));
  }
  numbers::storeSmallInteger(x, found);
}

}  // namespace kestra::functions
