/*
 * Converts integers and rationals into fixed-point reals and carries out the operators where a
 * real meets another kind of number. Each public operator first makes a rational real: the right
 * operand in a host WorkValue, the left one in place. It then hands the work to addNumbers,
 * multiplyNumbers, realQuotient or compareIntegerReal. realQuotient is the only division here. It
 * shifts the dividend up by whole words so that the truncated quotient of the magnitudes carries
 * point fraction words. storeReal writes the result, or the integer 0 when no words remain.
 */
#include "numbers/real_ops.h"

#include <array>
#include <cstring>

#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/integer_ops.h"
#include "numbers/magnitude.h"
#include "numbers/word_span.h"
#include "numbers/work_value.h"

namespace kestra::numbers {
namespace {

using magnitude::Word;

void storeReal(ValueRef out, const Word* words, std::size_t length, bool negative) {
  // An empty quotient becomes the integer 0, not a real of length 0, so zero keeps its one form.
  if (length == 0) {
    out.setZero();
    return;
  }
  // memmove, because the words may overlap out's payload.
  std::memmove(out.payload(), words, length * sizeof(Word));
  out.setHeader(makeHeader(Type::Real, static_cast<std::uint16_t>(length), negative));
}

bool isReal(ConstValueRef v) { return v.type() == Type::Real; }
bool isRational(ConstValueRef v) { return v.type() == Type::Rational; }

/// `v` as an operand of real arithmetic: a rational is made real in `room`, anything else is
/// used as it is.
ConstValueRef rationalAsReal(Machine& m, ConstValueRef v, WorkValue& room) {
  // Any other type is returned as it is, so room stays unused and the result refers to v itself.
  if (!isRational(v)) return v;
  toReal(m, room.ref(), v);
  return room.ref();
}

}  // namespace

void realQuotient(Machine& m, ValueRef out, ConstValueRef a, ConstValueRef b) {
  if (b.isZero()) raise(Msg::DivisionByZero);
  // A zero dividend gives zero without dividing.
  if (a.isZero()) {
    out.setZero();
    return;
  }
  const std::size_t point = m.settings.point;
  // Worked case with point 4: integer over integer shifts 4 words, real over integer 0, real over
  // real 4, integer over real 8. Each choice leaves the magnitude quotient with exactly 4 fraction
  // words.
  const std::size_t shift = (isReal(a) ? 0 : point) + (isReal(b) ? point : 0);
  std::array<Word, kWorkWords> dividend;
  // The dividend is built in a host array, so out may be a or b.
  const std::size_t n = magnitude::shiftUpWords(dividend, magnitudeOf(a), shift);
  const magnitude::ConstWordSpan divisor = magnitudeOf(b);
  std::size_t length;
  // A short divisor goes through divideSmall as one number. A longer one goes through the general
  // division, whose remainder lands in rest and is dropped. Both write the quotient over dividend.
  if (divisor.size() <= magnitude::kSmallWords) {
    length = magnitude::divideSmall(dividend, magnitude::ConstWordSpan(dividend.data(), n), magnitude::smallValue(divisor)).length;
  } else {
    std::array<Word, kWorkWords> rest;
    length = magnitude::divide(dividend, rest, magnitude::ConstWordSpan(dividend.data(), n), divisor).quotient;
  }
  // Magnitudes are divided, so truncation is toward zero; the result is negative when exactly one
  // operand is.
  storeReal(out, dividend.data(), length, a.negative() != b.negative());
}

void toReal(Machine& m, ValueRef out, ConstValueRef v) {
  switch (v.type()) {
    case Type::Integer: {
      if (v.isZero()) {
        out.setZero();
        return;
      }
      const bool negative = v.negative();
      // Writes straight into out's words, with room for one word past the word limit; 3 with point
      // 4 becomes 3 · 65536^4.
      const std::size_t n = magnitude::shiftUpWords(wordsFor(out, m.config.wordLimit + 1u), magnitudeOf(v), m.settings.point);
      out.setHeader(makeHeader(Type::Real, static_cast<std::uint16_t>(n), negative));
      return;
    }
    case Type::Rational:
      realQuotient(m, out, firstPart(v), secondPart(v));
      return;
    default:
      // Any other type is copied unless out already is v.
      if (out.bytes() != v.bytes()) out.assign(v);
      return;
  }
}

void addNumbers(Machine& m, ValueRef left, ConstValueRef right) {
  // Two integers or two reals share one scale and add directly.
  if (isReal(left) == isReal(right)) {
    addSameScale(m, left, right);
    return;
  }
  if (!isReal(left)) {
    toReal(m, left, left);
    addSameScale(m, left, right);
    return;
  }
  // The right operand is never written, so an integer there is made real in host room.
  WorkValue room;
  toReal(m, room.ref(), right);
  addSameScale(m, left, room.ref());
}

void addReals(Machine& m, ValueRef left, ConstValueRef right) {
  WorkValue room;
  const ConstValueRef r = rationalAsReal(m, right, room);
  if (isRational(left)) toReal(m, left, left);
  addNumbers(m, left, r);
}

void multiplyReals(Machine& m, ValueRef left, ConstValueRef right) {
  WorkValue room;
  const ConstValueRef r = rationalAsReal(m, right, room);
  if (isRational(left)) toReal(m, left, left);
  multiplyNumbers(m, left, r);
}

void divideNumbers(Machine& m, ValueRef left, ConstValueRef right) {
  WorkValue room;
  const ConstValueRef r = rationalAsReal(m, right, room);
  if (isRational(left)) toReal(m, left, left);
  realQuotient(m, left, left, r);
  // Runs after the quotient is stored in left.
  resValue(m).setZero();
}

unsigned compareReals(Machine& m, ConstValueRef left, ConstValueRef right) {
  WorkValue leftRoom;
  WorkValue rightRoom;
  // Separate rooms, since both operands may be rational.
  return compareIntegerReal(m, rationalAsReal(m, left, leftRoom), rationalAsReal(m, right, rightRoom));
}

void pushEpsilon(Machine& m) {
  const ValueRef v(m.data(pushSlot(m)));
  v.setHeader(makeHeader(Type::Real, 1));
  v.setWord(0, 1);
}

}  // namespace kestra::numbers
