// The print format of every kind of value; the `print` statement itself is in print_statement.cpp.
#include "exec/print_statement.h"

#include <array>

#include "exec/using_format.h"
#include "machine/channels.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/conversion.h"
#include "numbers/operators.h"
#include "numbers/type_class.h"
#include "numbers/value.h"

namespace kestra::exec {
namespace {

using numbers::ConstValueRef;

/// The letter of the polynomial variable in printed polynomials.
constexpr std::uint8_t kPolynomialLetter = 'X';
/// More coefficients than any polynomial within the largest word limit can hold.
constexpr std::size_t kMaxCoefficients = 1024;

/// An integer or real in the number format: the sign position, then the digits.
void putNumber(Machine& m, ConstValueRef v, std::uint8_t positiveSign) {
  const numbers::DecimalText text = numbers::numberToDecimal(m, v);
  const std::uint8_t sign = v.negative() ? '-' : positiveSign;
  if (m.settings.usingActive) return putUsingNumber(m, sign, text.view());
  if (sign != 0) putChar(m, sign);
  putString(m, text.view());
}

void putTrailing(Machine& m) {
  if (m.settings.trailing != 0 && !m.settings.usingActive) putChar(m, m.settings.trailing);
}

/// 1 or -1 as an integer.
bool isIntegerOne(ConstValueRef v) {
  return v.type() == numbers::Type::Integer && v.length() == 1 && v.word(0) == 1;
}

void printString(Machine& m, ConstValueRef v) {
  const numbers::StringParts s = numbers::stringParts(v);
  for (std::size_t i = 0; i < s.count; ++i) putChar(m, s.bytes[i]);
}

/// Outside using mode the second `/` is the denominator's sign position (3//4); a using format
/// pads the denominator as a number of its own behind "//".
void printRational(Machine& m, ConstValueRef v) {
  putNumber(m, numbers::firstPart(v), m.settings.positiveSign);
  putChar(m, '/');
  if (m.settings.usingActive) {
    putChar(m, '/');
    putNumber(m, numbers::secondPart(v), m.settings.positiveSign);
  } else {
    putNumber(m, numbers::secondPart(v), '/');
  }
  putTrailing(m);
}

void printComplex(Machine& m, ConstValueRef v) {
  putNumber(m, numbers::firstPart(v), m.settings.positiveSign);
  const ConstValueRef im = numbers::secondPart(v);
  if (isIntegerOne(im)) {
    putChar(m, im.negative() ? '-' : '+');
  } else {
    putNumber(m, im, '+');
  }
  putString(m, "#i");
  putTrailing(m);
}

/// Elements are printed from a copy pushed on the calculation stack, as any value is.
void printPacked(Machine& m, ConstValueRef v) {
  putChar(m, '(');
  const std::uint16_t count = numbers::packedCount(v);
  ConstValueRef element = numbers::packedFirst(v);
  for (std::uint16_t i = 0; i < count; ++i, element = element.next()) {
    if (i > 0) putChar(m, ',');
    numbers::pushValue(m, element);
    printValue(m);
    numbers::drop(m);
  }
  putChar(m, ')');
}

/// The sign a polynomial term shows: that of an integer or real coefficient, of a rational's
/// numerator; other coefficients count as positive.
bool coefficientNegative(ConstValueRef c) {
  switch (numbers::classOf(c.header())) {
    case numbers::kI:
    case numbers::kR:
      return c.negative();
    case numbers::kQ:
      return numbers::firstPart(c).negative();
    default:
      return false;
  }
}

/// Pushes a copy of `v` (negated when asked), prints it and drops it again.
void printCopy(Machine& m, ConstValueRef v, bool negate) {
  numbers::pushValue(m, v);
  if (negate) numbers::negateTop(m);
  printValue(m);
  numbers::drop(m);
}

void putDegree(Machine& m, std::uint16_t degree) {
  putChar(m, kPolynomialLetter);
  if (degree < 2) return;
  putChar(m, '^');
  numbers::pushWord(m, degree);
  printValue(m);
  numbers::drop(m);
}

/// General coefficients: terms from the highest degree down, each coefficient and degree written
/// by print value with the sign and trailing characters switched off.
void printPolynomial(Machine& m, ConstValueRef v) {
  // The coefficients the value holds: no more than its count says, and only those that start
  // inside it (a value poked or melted with a count too large must not lead outside `offsets`).
  std::array<std::uint16_t, kMaxCoefficients> offsets{};
  const std::uint8_t* end = v.bytes() + v.sizeBytes();
  std::uint16_t count = 0;
  for (ConstValueRef c(v.payload() + 2); count < v.word(0) && count < kMaxCoefficients && c.bytes() < end;
       c = c.next()) {
    offsets[count++] = static_cast<std::uint16_t>(c.bytes() - v.bytes());
  }
  const std::uint8_t sign = m.settings.positiveSign;
  const std::uint8_t trailing = m.settings.trailing;
  if (sign != 0) putChar(m, sign);
  m.settings.positiveSign = 0;
  m.settings.trailing = 0;
  bool written = false;
  for (std::uint16_t degree = count; degree-- > 0;) {
    const ConstValueRef coefficient(v.bytes() + offsets[degree]);
    if (coefficient.isZero()) continue;
    const bool negative = coefficientNegative(coefficient);
    if (written) {
      putChar(m, ' ');
      putChar(m, negative ? '-' : '+');
      putChar(m, ' ');
    } else if (negative) {
      putChar(m, '-');
    }
    written = true;
    if (degree == 0) {
      printCopy(m, coefficient, negative);
      continue;
    }
    if (!isIntegerOne(coefficient)) {
      const bool bracket = coefficient.type() != numbers::Type::Integer;
      if (bracket) putChar(m, '(');
      printCopy(m, coefficient, negative);
      if (bracket) putChar(m, ')');
      putChar(m, '*');
    }
    putDegree(m, degree);
  }
  if (!written) putChar(m, '0');
  m.settings.positiveSign = sign;
  m.settings.trailing = trailing;
  putTrailing(m);
}

void putUnsigned(Machine& m, std::uint16_t n) {
  numbers::pushWord(m, n);
  const numbers::DecimalText text = numbers::integerToDecimal(m, numbers::topValue(m));
  for (char ch : text.view()) putChar(m, static_cast<std::uint8_t>(ch));
  numbers::drop(m);
}

/// One-word coefficients modulo p: a blank, then the terms joined by " + ".
void printModPolynomial(Machine& m, ConstValueRef v) {
  const std::uint16_t count = static_cast<std::uint16_t>(v.length() - 1);
  putChar(m, ' ');
  bool written = false;
  for (std::uint16_t degree = count; degree-- > 0;) {
    const std::uint16_t coefficient = v.word(1u + degree);
    if (coefficient == 0) continue;
    if (written) putString(m, " + ");
    written = true;
    const bool showCoefficient = degree == 0 || coefficient != 1;
    if (showCoefficient) putUnsigned(m, coefficient);
    if (degree == 0) continue;
    if (showCoefficient) putChar(m, '*');
    putChar(m, kPolynomialLetter);
    if (degree >= 2) {
      putChar(m, '^');
      putUnsigned(m, degree);
    }
  }
  if (!written) putChar(m, '0');
  putTrailing(m);
}

void printAt(Machine& m, ConstValueRef v) {
  switch (numbers::classOf(v.header())) {
    case numbers::kI:
    case numbers::kR:
      putNumber(m, v, m.settings.positiveSign);
      putTrailing(m);
      break;
    case numbers::kS:
      printString(m, v);
      break;
    case numbers::kQ:
      printRational(m, v);
      break;
    case numbers::kC:
      printComplex(m, v);
      break;
    case numbers::kP:
      printPacked(m, v);
      break;
    case numbers::kX:
      printPolynomial(m, v);
      break;
    case numbers::kM:
      printModPolynomial(m, v);
      break;
    default:
      raise(Msg::IllegalParameter);
  }
}


}  // namespace

void printValue(Machine& m) { printAt(m, numbers::topValue(m)); }

void resetPrintDefaults(Machine& m) {
  m.settings.positiveSign = ' ';
  m.settings.trailing = ' ';
}

}  // namespace kestra::exec
