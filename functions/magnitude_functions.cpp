// abs(, sgn(, absmax(, absadd(, cvr(, max( and min(: sizes, signs and choices of numbers.
#include <bit>

#include "functions/arguments.h"
#include "functions/elementary/complex_functions.h"
#include "functions/number_functions.h"
#include "machine/machine.h"
#include "numbers/calc_stack.h"
#include "numbers/integer_ops.h"
#include "numbers/operators.h"
#include "numbers/real_ops.h"
#include "numbers/word_span.h"

namespace kestra::functions {
namespace {

using numbers::ConstValueRef;
using numbers::Type;
using numbers::ValueRef;

/// Copies the top value into the slot below it and drops the top: a result computed above the
/// argument takes the argument's place.
void replaceArgumentByTop(Machine& m) {
  const ValueRef below = numbers::valueAt(m, static_cast<std::uint16_t>(m.calc.top + m.calc.slotBytes));
  below.assign(numbers::topValue(m));
  numbers::drop(m);
}

/// |v| in place for an integer, rational or real (a rational's sign is its numerator's).
bool dropSign(ValueRef v) {
  switch (v.type()) {
    case Type::Integer:
    case Type::Real:
      v.setHeader(static_cast<std::uint16_t>(v.header() & ~numbers::kSignBit));
      return true;
    case Type::Rational: {
      const ValueRef numerator(v.payload());
      numerator.setHeader(static_cast<std::uint16_t>(numerator.header() & ~numbers::kSignBit));
      return true;
    }
    default:
      return false;
  }
}

/// abs( of the top value in place.
void absoluteTop(Machine& m) {
  const ValueRef v = numbers::topValue(m);
  if (v.type() == Type::Complex) return complexMagnitude(m, v);
  if (!dropSign(v)) raise(Msg::IllegalParameter);
}

/// Pushes |re| and |im| of the complex value on top.
void pushPartMagnitudes(Machine& m) {
  const ConstValueRef z = numbers::topValue(m);
  numbers::pushValue(m, numbers::firstPart(z));
  dropSign(numbers::topValue(m));
  numbers::pushValue(m, numbers::secondPart(numbers::valueAt(m, static_cast<std::uint16_t>(m.calc.top + m.calc.slotBytes))));
  dropSign(numbers::topValue(m));
}

/// Reads the arguments of max( or min( and keeps the first that no later one beats: a later one
/// replaces the choice when comparing the choice with it gives `beaten`.
void chooseArgument(Machine& m, unsigned beaten) {
  if (!readListArgument(m)) raise(Msg::SyntaxError);
  bool more = true;
  while (more) {
    more = readListArgument(m);
    const ConstValueRef candidate = numbers::topValue(m);
    const ValueRef choice = numbers::valueAt(m, static_cast<std::uint16_t>(m.calc.top + m.calc.slotBytes));
    if (numbers::compareOrdering(m, choice, candidate) == beaten) {
      replaceArgumentByTop(m);
    } else {
      numbers::drop(m);
    }
  }
}

}  // namespace

void execAbs(Machine& m) {
  readLastArgument(m);
  absoluteTop(m);
}

void execSgn(Machine& m) {
  readLastArgument(m);
  const ValueRef v = numbers::topValue(m);
  bool negative = false;
  switch (v.type()) {
    case Type::Integer:
    case Type::Real: negative = v.negative(); break;
    case Type::Rational: negative = numbers::firstPart(v).negative(); break;
    default: raise(Msg::IllegalParameter);
  }
  numbers::storeSmallInteger(v, v.isZero() ? 0 : (negative ? -1 : 1));
}

void execAbsmax(Machine& m) {
  readLastArgument(m);
  if (numbers::topValue(m).type() != Type::Complex) return absoluteTop(m);
  pushPartMagnitudes(m);
  const ValueRef im = numbers::topValue(m);
  const ValueRef re = numbers::valueAt(m, static_cast<std::uint16_t>(m.calc.top + m.calc.slotBytes));
  if (numbers::compareOrdering(m, re, im) == numbers::kOutcomeLess) {
    replaceArgumentByTop(m);
  } else {
    numbers::drop(m);
  }
  replaceArgumentByTop(m);
}

void execAbsadd(Machine& m) {
  readLastArgument(m);
  if (numbers::topValue(m).type() != Type::Complex) return absoluteTop(m);
  pushPartMagnitudes(m);
  numbers::addTop(m);
  replaceArgumentByTop(m);
}

void execCvr(Machine& m) {
  readLastArgument(m);
  numbers::checkScratch(m, 1);
  const ValueRef v = numbers::topValue(m);
  switch (v.type()) {
    case Type::Integer:
    case Type::Real: return;
    case Type::Rational: return numbers::toReal(m, v, v);
    default: raise(Msg::IllegalParameter);
  }
}

void execMax(Machine& m) { chooseArgument(m, numbers::kOutcomeLess); }
void execMin(Machine& m) { chooseArgument(m, numbers::kOutcomeGreater); }

void execLen(Machine& m) {
  readLastArgument(m);
  const ValueRef v = numbers::topValue(m);
  std::int64_t length = 0;
  switch (v.type()) {
    case Type::Integer:
      if (!v.isZero()) length = 16 * (v.length() - 1) + std::bit_width(v.word(v.length() - 1u));
      break;
    case Type::String: length = static_cast<std::int64_t>(numbers::stringParts(v).count); break;
    case Type::Packed: length = numbers::packedCount(v); break;
    case Type::Polynomial: length = v.word(0); break;
    case Type::ModPolynomial: length = v.length() - 1; break;
    default: raise(Msg::IllegalParameter);
  }
  numbers::storeSmallInteger(v, length);
}

void execType(Machine& m) {
  readLastArgument(m);
  const ValueRef v = numbers::topValue(m);
  constexpr std::uint8_t kOtherType = 255;
  std::uint8_t code = kOtherType;
  switch (v.type()) {
    case Type::Integer: code = 1; break;
    case Type::Rational: code = 2; break;
    case Type::Real: code = 3; break;
    case Type::Complex: code = 4; break;
    case Type::String: code = 5; break;
    case Type::Packed: code = 6; break;
    case Type::Polynomial: code = 7; break;
    case Type::ModPolynomial: code = 8; break;
  }
  numbers::storeSmallInteger(v, code);
}

void execAttrib(Machine& m) {
  readLastArgument(m);
  const ValueRef v = numbers::topValue(m);
  numbers::storeSmallInteger(v, v.header());
}

}  // namespace kestra::functions
