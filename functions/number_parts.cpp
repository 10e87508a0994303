/*
 * Takes numbers apart: each handler except execEps reads its sole argument onto the calculation
 * stack and overwrites that top value in place, so the result sits where the argument was. re(,
 * im( and conj( pass the value to the numbers operations; num( and den( admit only integers and
 * rationals; alen( counts the decimal digits of the integer part through decimalDigits. execEps
 * reads nothing and pushes the constant.
 */
#include "functions/number_parts.h"

#include <array>

#include "functions/arguments.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/complex_ops.h"
#include "numbers/integer_ops.h"
#include "numbers/magnitude.h"
#include "numbers/real_ops.h"
#include "numbers/word_span.h"
#include "numbers/work_value.h"

namespace kestra::functions {
namespace {

/// Reads the one argument and applies `part` to it in place.
void applyToArgument(Machine& m, void (*part)(numbers::ValueRef)) {
  readLastArgument(m);
  part(numbers::topValue(m));
}

/// The one argument, which must be an integer or a rational.
numbers::ValueRef readFraction(Machine& m) {
  readLastArgument(m);
  const numbers::ValueRef v = numbers::topValue(m);
  if (v.type() != numbers::Type::Integer && v.type() != numbers::Type::Rational) raise(Msg::IllegalParameter);
  return v;
}

/// Decimal digits of a magnitude: four per division by 10000 while more than one word is left,
/// then one to five for the last word.
std::uint16_t decimalDigits(numbers::magnitude::ConstWordSpan mag) {
  constexpr std::uint16_t kGroup = 10000;
  constexpr std::uint16_t kGroupDigits = 4;
  // Divisions run on a copy, so the argument's magnitude stays unchanged; the magnitude must fit
  // in kWorkWords words.
  std::array<std::uint16_t, numbers::kWorkWords> work;
  std::copy(mag.begin(), mag.end(), work.begin());
  std::size_t n = mag.size();
  std::uint16_t count = 0;
  // Example: 123456 takes two words; one division by 10000 leaves 12 in one word and count 4, then
  // 12 adds 2 digits, giving 6.
  while (n > 1) {
    n = numbers::magnitude::divideWord(work, numbers::magnitude::ConstWordSpan(work.data(), n), kGroup).length;
    count += kGroupDigits;
  }
  // An empty magnitude (zero) counts as one digit; a word holds at most 65535, hence the cap of
  // five.
  const std::uint16_t last = n == 0 ? 0 : work[0];
  std::uint16_t digits = 1;
  for (std::uint32_t bound = 10; last >= bound && digits < 5; bound *= 10) ++digits;
  return static_cast<std::uint16_t>(count + digits);
}

}  // namespace

void execRe(Machine& m) { applyToArgument(m, &numbers::realPart); }
void execIm(Machine& m) { applyToArgument(m, &numbers::imaginaryPart); }
void execConj(Machine& m) { applyToArgument(m, &numbers::conjugate); }

void execNum(Machine& m) {
  const numbers::ValueRef v = readFraction(m);
  if (v.type() == numbers::Type::Rational) v.assign(numbers::firstPart(v));
}

void execDen(Machine& m) {
  const numbers::ValueRef v = readFraction(m);
  if (v.type() == numbers::Type::Rational) {
    v.assign(numbers::secondPart(v));
  } else {
    numbers::storeSmallInteger(v, 1);
  }
}

void execAlen(Machine& m) {
  readLastArgument(m);
  const numbers::ValueRef v = numbers::topValue(m);
  if (v.type() != numbers::Type::Integer && v.type() != numbers::Type::Real) raise(Msg::IllegalParameter);
  numbers::magnitude::ConstWordSpan mag = numbers::magnitudeOf(v);
  // A real keeps only the words past its `point` fraction words; with none left, the count is 1.
  if (v.type() == numbers::Type::Real) mag = mag.size() > m.settings.point ? mag.subspan(m.settings.point) : mag.first(0);
  const std::uint16_t digits = decimalDigits(mag);
  numbers::storeSmallInteger(v, digits);
}

void execEps(Machine& m) { numbers::pushEpsilon(m); }

}  // namespace kestra::functions
