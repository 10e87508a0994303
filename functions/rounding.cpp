// int( / floor(, ceil(, fix( and round(: a rational or real rounded to an integer.
#include "functions/number_functions.h"

#include <algorithm>

#include "functions/arguments.h"
#include "functions/scratch_number.h"
#include "machine/machine.h"
#include "numbers/calc_stack.h"
#include "numbers/word_span.h"

namespace kestra::functions {
namespace {

enum class Rounding { Down, Up, TowardZero, Nearest };

constexpr mag::Word kTopBit = 0x8000;

/// The integer -x (negative) or x, with one added to the magnitude first when `bump`.
void storeRounded(numbers::ValueRef v, ScratchNumber& x, bool negative, bool bump) {
  if (bump) x.length = mag::addWord(x.room(), x.view(), 1);
  storeInteger(v, x, negative && !x.isZero());
}

/// n/d with d > 0: the quotient of |n| by d, then the step the mode asks for.
void roundRational(numbers::ValueRef v, Rounding mode) {
  const numbers::ConstValueRef numerator = numbers::firstPart(v);
  const bool negative = numerator.negative();
  static ScratchNumber n;
  static ScratchNumber quotient;
  static ScratchNumber remainder;
  n.assign(numerator);
  const mag::ConstWordSpan d = numbers::magnitudeOf(numbers::secondPart(v));
  if (mode == Rounding::Nearest) {
    // q = floor(2|n| / d); an odd q means a half or more: round up, then halve.
    n.length = mag::shiftUpBits(n.room(), n.view(), 1);
    quotient.length = mag::divide(quotient.room(), remainder.room(), n.view(), d).quotient;
    const bool odd = (quotient.low() & 1) != 0;
    if (odd) quotient.length = mag::addWord(quotient.room(), quotient.view(), 1);
    quotient.length = mag::shiftDownBits(quotient.room(), quotient.view(), 1);
    storeRounded(v, quotient, negative, false);
    return;
  }
  const mag::DivisionLengths lengths = mag::divide(quotient.room(), remainder.room(), n.view(), d);
  quotient.length = lengths.quotient;
  const bool inexact = lengths.remainder != 0;
  const bool bump = inexact && ((mode == Rounding::Down && negative) || (mode == Rounding::Up && !negative));
  storeRounded(v, quotient, negative, bump);
}

/// A real: the fraction words dropped from the magnitude, then the step the mode asks for.
void roundReal(Machine& m, numbers::ValueRef v, Rounding mode) {
  const mag::ConstWordSpan mantissa = numbers::magnitudeOf(v);
  const std::size_t point = m.settings.point;
  const bool negative = v.negative();
  const mag::ConstWordSpan fraction = mantissa.first(std::min(point, mantissa.size()));
  const bool inexact = std::any_of(fraction.begin(), fraction.end(), [](mag::Word w) { return w != 0; });
  bool bump = false;
  switch (mode) {
    case Rounding::Down: bump = inexact && negative; break;
    case Rounding::Up: bump = inexact && !negative; break;
    case Rounding::TowardZero: break;
    case Rounding::Nearest: bump = mantissa.size() >= point && point > 0 && (mantissa[point - 1] & kTopBit) != 0; break;
  }
  static ScratchNumber x;
  x.length = mag::shiftDownWords(x.room(), mantissa, point);
  storeRounded(v, x, negative, bump);
}

void roundArgument(Machine& m, Rounding mode) {
  readLastArgument(m);
  const numbers::ValueRef v = numbers::topValue(m);
  switch (v.type()) {
    case numbers::Type::Integer: return;
    case numbers::Type::Rational: return roundRational(v, mode);
    case numbers::Type::Real: return roundReal(m, v, mode);
    default: raise(Msg::IllegalParameter);
  }
}

}  // namespace

void execInt(Machine& m) { roundArgument(m, Rounding::Down); }
void execCeil(Machine& m) { roundArgument(m, Rounding::Up); }
void execFix(Machine& m) { roundArgument(m, Rounding::TowardZero); }
void execRound(Machine& m) { roundArgument(m, Rounding::Nearest); }

}  // namespace kestra::functions
