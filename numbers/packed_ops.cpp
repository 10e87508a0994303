/*
 * Appends to packed values and compares them for equality. A packed value's first payload word is
 * its element count, followed by the elements as complete values. appendPacked grows the left
 * value in place by copying words after its end. comparePackedEqual walks both element lists with
 * packedFirst and next.
 */
#include "numbers/packed_ops.h"

#include <cstring>

#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/operators.h"

namespace kestra::numbers {

void appendPacked(Machine& m, ValueRef left, ConstValueRef right) {
  const bool bothPacked = right.type() == Type::Packed;
  // A packed right operand gives its elements (all but its count word); any other value itself.
  const std::uint8_t* source = bothPacked ? right.payload() + 2 : right.bytes();
  // A packed right operand contributes its words minus its count word; any other value contributes
  // all its words, header included.
  const std::size_t addedWords = bothPacked ? right.length() - 1u : right.sizeBytes() / 2;
  const std::size_t length = left.length() + addedWords;
  if (length > m.config.wordLimit) raise(Msg::Overflow);
  const std::uint16_t count =
      static_cast<std::uint16_t>(packedCount(left) + (bothPacked ? packedCount(right) : 1u));
  // memmove copes with source and destination overlapping. The count and header are written only
  // after the length check has passed.
  std::memmove(left.bytes() + left.sizeBytes(), source, 2 * addedWords);
  left.setWord(0, count);
  left.setHeader(makeHeader(Type::Packed, static_cast<std::uint16_t>(length)));
}

unsigned comparePackedEqual(Machine& m, ConstValueRef left, ConstValueRef right) {
  const std::uint16_t count = packedCount(left);
  // Differing counts end the comparison at once. Otherwise the first unequal element returns
  // kOutcomeUnequal, and any error compareEquality raises for a pair passes through.
  if (count != packedCount(right)) return kOutcomeUnequal;
  ConstValueRef a = packedFirst(left);
  ConstValueRef b = packedFirst(right);
  for (std::uint16_t i = 0; i < count; ++i, a = a.next(), b = b.next()) {
    if (compareEquality(m, a, b) != kOutcomeEqual) return kOutcomeUnequal;
  }
  return kOutcomeEqual;
}

}  // namespace kestra::numbers
