/*
 * Reduces a non-negative integer, real or rational calculator value to the magnitude of its
 * integer part in a scratch number, rejecting every other case with IllegalParameter.
 */
#include "functions/integer_part.h"

#include "machine/machine.h"

namespace kestra::functions {

void integerPartOf(Machine& m, numbers::ConstValueRef v, ScratchNumber& x) {
  using numbers::Type;
  switch (v.type()) {
    case Type::Integer:
      if (v.negative()) raise(Msg::IllegalParameter);
      x.assign(v);
      return;
    case Type::Real:
      if (v.negative()) raise(Msg::IllegalParameter);
      // Dropping m.settings.point low words, the real's fraction words, truncates toward zero.
      x.length = mag::shiftDownWords(x.room(), numbers::magnitudeOf(v), m.settings.point);
      return;
    case Type::Rational: {
      const numbers::ConstValueRef numerator = numbers::firstPart(v);
      if (numerator.negative()) raise(Msg::IllegalParameter);
      // The remainder of the division is not used, and only the quotient's length is kept.
      static ScratchNumber remainder;
      x.length = mag::divide(x.room(), remainder.room(), numbers::magnitudeOf(numerator),
                             numbers::magnitudeOf(numbers::secondPart(v)))
                     .quotient;
      return;
    }
    default:
      raise(Msg::IllegalParameter);
  }
}

}  // namespace kestra::functions
