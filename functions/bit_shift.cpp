// bit( and sft(: one bit of an integer, and a shift by a signed number of bits.
#include <bit>

#include "functions/arguments.h"
#include "functions/number_theory.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/magnitude.h"
#include "numbers/word_span.h"

namespace kestra::functions {
namespace {

namespace mag = numbers::magnitude;
using numbers::ConstValueRef;
using numbers::Type;
using numbers::ValueRef;

constexpr unsigned kBitsPerWord = 16;

/// Bit `n` of |x| for an integer x.
bool bitOf(ConstValueRef x, std::uint32_t n) {
  // For example, n = 19 gives word 1, bit 3. A word index at or past x's length yields false
  // instead of reading beyond the magnitude.
  const std::uint32_t word = n / kBitsPerWord;
  return word < x.length() && ((x.word(word) >> (n % kBitsPerWord)) & 1) != 0;
}

}  // namespace

void execBit(Machine& m) {
  // The bit number comes first: bit(n, x).
  const auto [n, x] = readArguments<2>(m);
  requireInteger(x);
  bool result = false;
  // A zero x leaves the result 0 without checking n, so n may then be of any type.
  if (!x.isZero()) {
    requireInteger(n);
    if (n.isZero()) {
      result = bitOf(x, 0);
    } else if (!n.negative() && n.length() == 1) {
      result = bitOf(x, n.word(0));
    }
  }
  replaceArgumentsByWord(m, 2, result ? 1 : 0);
}

void execSft(Machine& m) {
  const auto [x, n] = readArguments<2>(m);
  const Type type = x.type();
  if (type != Type::Integer && type != Type::Real) raise(Msg::IllegalParameter);
  requireInteger(n);
  // x becomes the top, and the shifted magnitude is written into its own slot.
  keepFirstArgument(m, 2);
  if (x.isZero() || n.isZero()) return;
  const mag::WordSpan out = numbers::wordsFor(x, m.config.wordLimit + 1u);
  std::size_t length = 0;
  if (!n.negative()) {
    // An upward shift count wider than one word is refused as an overflow.
    if (n.length() > 1) raise(Msg::Overflow);
    length = mag::shiftUpBits(out, numbers::magnitudeOf(x), n.word(0));
  } else if (n.length() == 1) {
    length = mag::shiftDownBits(out, numbers::magnitudeOf(x), n.word(0));
  }
  // The sign and type of x are kept, whatever the shift did to the magnitude.
  numbers::setMagnitudeHeader(x, length, x.negative(), type);
}

}  // namespace kestra::functions
