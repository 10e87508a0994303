#include "numbers/operator_tables.h"

#include <cstring>
#include <utility>

#include "machine/messages.h"
#include "numbers/complex_ops.h"
#include "numbers/integer_ops.h"
#include "numbers/packed_ops.h"
#include "numbers/polynomial_ops.h"
#include "numbers/rational_ops.h"
#include "numbers/real_ops.h"
#include "numbers/string_ops.h"

namespace kestra::numbers {
namespace {

[[noreturn]] void mustBeInteger(Machine&, ValueRef, ConstValueRef) { raise(Msg::MustBeIntegerForBackslash); }
[[noreturn]] unsigned illegalComparison(Machine&, ConstValueRef, ConstValueRef) { raise(Msg::IllegalParameter); }
unsigned neverEqual(Machine&, ConstValueRef, ConstValueRef) { return kOutcomeUnequal; }

/// Rationals in normal form are equal exactly when their words are.
unsigned compareSameWords(Machine&, ConstValueRef left, ConstValueRef right) {
  const bool equal = left.header() == right.header() && std::memcmp(left.payload(), right.payload(), 2u * left.length()) == 0;
  return equal ? kOutcomeEqual : kOutcomeUnequal;
}

/// Complex values are equal when both parts are.
unsigned compareComplexEqual(Machine& m, ConstValueRef left, ConstValueRef right) {
  const bool equal = compareEquality(m, firstPart(left), firstPart(right)) == kOutcomeEqual &&
                     compareEquality(m, secondPart(left), secondPart(right)) == kOutcomeEqual;
  return equal ? kOutcomeEqual : kOutcomeUnequal;
}
[[noreturn]] void illegalNegation(Machine&, ValueRef) { raise(Msg::IllegalParameter); }

/// A rational carries its sign in the numerator.
void negateRational(Machine& m, ValueRef v) { negateSigned(m, ValueRef(v.payload())); }

/// Each nonzero part of a complex value (an integer or a real) changes sign.
void negateComplex(Machine& m, ValueRef v) {
  const ValueRef re(v.payload());
  negateSigned(m, re);
  negateSigned(m, ValueRef(re.bytes() + re.sizeBytes()));
}

template <class Handler>
constexpr PairTable<Handler> filled(Handler h) {
  PairTable<Handler> t{};
  for (auto& row : t) row.fill(h);
  return t;
}

/// Sets `h` for every pair of numeric classes.
template <class Handler>
constexpr void fillNumeric(PairTable<Handler>& t, Handler h) {
  for (std::uint8_t a = 0; a < kTypeClasses; ++a) {
    for (std::uint8_t b = 0; b < kTypeClasses; ++b) {
      if (isNumericClass(a) && isNumericClass(b)) t[a][b] = h;
    }
  }
}

constexpr OperatorTables makeOperatorTables() {
  OperatorTables t{};
  t.add = filled<BinaryHandler>(&illegalPair);
  t.multiply = filled<BinaryHandler>(&illegalPair);
  t.divide = filled<BinaryHandler>(&illegalPair);
  t.quotient = filled<BinaryHandler>(&illegalPair);
  t.remainder = filled<BinaryHandler>(&illegalPair);
  t.ratio = filled<BinaryHandler>(&illegalPair);
  t.power = filled<BinaryHandler>(&illegalPair);
  t.equality = filled<CompareHandler>(&illegalComparison);
  t.ordering = filled<CompareHandler>(&illegalComparison);
  t.negate.fill(&illegalNegation);

  // Integers and reals.
  t.add[kI][kI] = &addSameScale;
  t.add[kR][kR] = &addSameScale;
  t.add[kI][kR] = &addNumbers;
  t.add[kR][kI] = &addNumbers;
  for (auto a : {kI, kR}) {
    for (auto b : {kI, kR}) {
      t.multiply[a][b] = &multiplyNumbers;
      t.ordering[a][b] = &compareIntegerReal;
    }
  }
  fillNumeric<BinaryHandler>(t.quotient, &mustBeInteger);
  fillNumeric<BinaryHandler>(t.remainder, &mustBeInteger);
  t.quotient[kI][kI] = &quotientIntegers;
  t.remainder[kI][kI] = &remainderIntegers;
  t.negate[kI] = &negateSigned;
  t.negate[kR] = &negateSigned;
  t.negate[kQ] = &negateRational;
  t.negate[kC] = &negateComplex;

  // `/` always gives a real; `//` is exact for integers and rationals and `/` otherwise.
  for (auto a : {kI, kQ, kR}) {
    for (auto b : {kI, kQ, kR}) {
      t.divide[a][b] = &divideNumbers;
      t.ratio[a][b] = &divideNumbers;
    }
  }

  // Rationals with integers and rationals; with reals they are made real.
  for (auto [a, b] : {std::pair{kI, kQ}, std::pair{kQ, kI}, std::pair{kQ, kQ}}) {
    t.add[a][b] = &addRationals;
    t.multiply[a][b] = &multiplyRationals;
    t.ordering[a][b] = &compareRationals;
  }
  for (auto a : {kI, kQ}) {
    for (auto b : {kI, kQ}) t.ratio[a][b] = &ratioRationals;
  }
  for (auto [a, b] : {std::pair{kQ, kR}, std::pair{kR, kQ}}) {
    t.add[a][b] = &addReals;
    t.multiply[a][b] = &multiplyReals;
    t.ordering[a][b] = &compareReals;
  }

  // Complex values with any number. Of the integer divisions only a complex value by an integer
  // is defined; the other complex pairs stay "Must be integer for \" with the non-integers.
  for (std::uint8_t a = 0; a < kTypeClasses; ++a) {
    if (!isNumericClass(a)) continue;
    for (auto [l, r] : {std::pair{a, std::uint8_t{kC}}, std::pair{std::uint8_t{kC}, a}}) {
      t.add[l][r] = &addComplex;
      t.multiply[l][r] = &multiplyComplex;
      t.divide[l][r] = &divideComplex;
      t.ratio[l][r] = &divideComplex;
    }
  }
  t.quotient[kC][kI] = &quotientComplex;
  t.remainder[kC][kI] = &remainderComplex;

  // Numbers of different kinds are unequal unless a rule below says otherwise.
  fillNumeric<CompareHandler>(t.equality, &neverEqual);
  for (auto a : {kI, kR}) {
    for (auto b : {kI, kR}) t.equality[a][b] = &compareIntegerReal;
  }
  t.equality[kQ][kR] = &compareReals;
  t.equality[kR][kQ] = &compareReals;
  t.equality[kQ][kQ] = &compareSameWords;
  t.equality[kC][kC] = &compareComplexEqual;

  // Strings.
  t.add[kS][kS] = &concatenateStrings;
  t.equality[kS][kS] = &compareStringsEqual;
  t.ordering[kS][kS] = &compareStringsOrder;

  // Packed values: anything may be appended to a packed value.
  for (auto b : {kI, kP, kS, kX, kQ, kM, kC, kR}) t.add[kP][b] = &appendPacked;
  t.equality[kP][kP] = &comparePackedEqual;

  // Polynomials with general coefficients: a number meeting one is promoted to degree 0.
  for (std::uint8_t a = 0; a < kTypeClasses; ++a) {
    if (!isNumericClass(a) && a != kX) continue;
    for (auto [l, r] : {std::pair{a, std::uint8_t{kX}}, std::pair{std::uint8_t{kX}, a}}) {
      t.add[l][r] = &addPolynomials;
      t.multiply[l][r] = &multiplyPolynomials;
      t.equality[l][r] = &comparePolynomials;
    }
    if (a == kX) continue;
    t.quotient[a][kX] = &divideZeroByPolynomial;
    t.remainder[a][kX] = &divideZeroByPolynomial;
    t.quotient[a][kM] = &divideZeroByPolynomial;
    t.remainder[a][kM] = &divideZeroByPolynomial;
    t.divide[kX][a] = &divideCoefficients;
    t.ratio[kX][a] = &ratioCoefficients;
  }
  t.quotient[kX][kX] = &quotientPolynomials;
  t.remainder[kX][kX] = &remainderPolynomials;
  t.quotient[kX][kI] = &quotientCoefficients;
  t.remainder[kX][kI] = &remainderCoefficients;
  t.negate[kX] = &negatePolynomial;
  t.power[kX].fill(&powerPolynomial);

  // Polynomials modulo a prime, with each other and with integers.
  for (auto [l, r] : {std::pair{kM, kM}, std::pair{kM, kI}, std::pair{kI, kM}}) {
    t.add[l][r] = &addModular;
    t.multiply[l][r] = &multiplyModular;
    t.equality[l][r] = &compareModular;
  }
  t.quotient[kM][kM] = &quotientModular;
  t.remainder[kM][kM] = &remainderModular;
  t.divide[kM][kI] = &divideModularByInteger;
  t.ratio[kM][kI] = &divideModularByInteger;
  t.negate[kM] = &negateModular;
  t.power[kM].fill(&powerModular);
  return t;
}

}  // namespace

void illegalPair(Machine&, ValueRef, ConstValueRef) { raise(Msg::IllegalParameter); }

constinit const OperatorTables kOperatorTables = makeOperatorTables();

}  // namespace kestra::numbers
