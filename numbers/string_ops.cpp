/*
 * Concatenates and compares string values. Every function reads its operands through stringParts,
 * which recovers the byte count from the word length and the odd-length mark in the sign bit.
 */
#include "numbers/string_ops.h"

#include <algorithm>
#include <cstring>

#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/operand.h"
#include "numbers/operators.h"

namespace kestra::numbers {

void concatenateStrings(Machine& m, ValueRef left, ConstValueRef right) {
  const StringParts a = stringParts(left);
  const StringParts b = stringParts(right);
  const std::size_t count = a.count + b.count;
  if (count > maxStringBytes(m)) raise(Msg::Overflow);
  // Right's bytes go straight after left's; the length check above keeps this within the slot.
  std::memmove(left.payload() + a.count, b.bytes, b.count);
  left.setHeader(stringHeader(count));
  // The header rounds up to whole words, so the spare byte is zeroed: 3 + 2 bytes give 3 words,
  // marked odd, with byte 5 cleared.
  if (count & 1) left.payload()[count] = 0;
}

unsigned compareStringsEqual(Machine&, ConstValueRef left, ConstValueRef right) {
  const StringParts a = stringParts(left);
  const StringParts b = stringParts(right);
  const bool equal = a.count == b.count && std::memcmp(a.bytes, b.bytes, a.count) == 0;
  return equal ? kOutcomeEqual : kOutcomeUnequal;
}

unsigned compareStringsOrder(Machine&, ConstValueRef left, ConstValueRef right) {
  const StringParts a = stringParts(left);
  const StringParts b = stringParts(right);
  // The bytes of the common prefix decide first; only on a tie does the shorter string come first.
  const int cmp = std::memcmp(a.bytes, b.bytes, std::min(a.count, b.count));
  if (cmp != 0) return cmp < 0 ? kOutcomeLess : kOutcomeGreater;
  if (a.count == b.count) return kOutcomeEqual;
  return a.count < b.count ? kOutcomeLess : kOutcomeGreater;
}

}  // namespace kestra::numbers
