// Reals against an exact model built on GMP: each operand is an exact fraction (a real is its
// magnitude over 65536^P, a rational is first cut to a real), the operation is done exactly, and
// the result scaled by 65536^P and truncated toward zero must be the real word for word (the
// integer 0 when nothing is left). Random operands and precisions, both digit widths.
#include "numbers/real_ops.h"

#include <gtest/gtest.h>

#include <random>

#include "numbers/calc_stack.h"
#include "numbers/operators.h"
#include "numbers/work_value.h"
#include "tests/unit/numbers/eval_fixture.h"
#include "tests/unit/numbers/gmp_values.h"

namespace kestra::testing {
namespace {

using numbers::Type;
using numbers::ValueRef;

constexpr std::uint16_t kPoints[] = {2, 3, 4, 5, 10, 37};

void randomMagnitude(mpz_t out, std::mt19937_64& rng, unsigned words) {
  mpz_set_ui(out, 0);
  const bool allOnes = rng() % 6 == 0;
  for (unsigned i = 0; i < words; ++i) {
    mpz_mul_2exp(out, out, 16);
    mpz_add_ui(out, out, allOnes ? 0xFFFF : rng() & 0xFFFF);
  }
  if (rng() & 1) mpz_neg(out, out);
}

/// Pushes a random integer, rational or real (at least one real among the two operands is the
/// caller's business) and returns its exact value in `exact`; a rational's value is already cut
/// to the real it will become.
Type pushRandom(Machine& m, std::mt19937_64& rng, Type type, mpq_t exact) {
  const std::uint16_t point = m.settings.point;
  const ValueRef v(m.data(numbers::pushSlot(m)));
  Mpz x;
  switch (type) {
    case Type::Integer:
      randomMagnitude(x.get(), rng, static_cast<unsigned>(rng() % 4));
      storeMpz(v, x.get());
      mpq_set_z(exact, x.get());
      return type;
    case Type::Real:
      randomMagnitude(x.get(), rng, 1 + static_cast<unsigned>(rng() % (point + 3u)));
      storeMpz(v, x.get(), Type::Real);
      mpq_set_z(exact, x.get());
      mpz_mul_2exp(mpq_denref(exact), mpq_denref(exact), 16u * point);
      mpq_canonicalize(exact);
      return type;
    default: {
      Mpq q;
      randomMagnitude(mpq_numref(q.v), rng, 1 + static_cast<unsigned>(rng() % 3));
      randomMagnitude(mpq_denref(q.v), rng, 1 + static_cast<unsigned>(rng() % 3));
      mpz_abs(mpq_denref(q.v), mpq_denref(q.v));
      if (mpz_cmp_ui(mpq_denref(q.v), 1) <= 0 || mpz_sgn(mpq_numref(q.v)) == 0) mpq_set_si(q.v, -7, 3);
      mpq_canonicalize(q.v);
      storeMpq(v, q.v);
      // The real it turns into: truncated toward zero to `point` fraction words.
      mpz_mul_2exp(x.get(), mpq_numref(q.v), 16u * point);
      mpz_tdiv_q(x.get(), x.get(), mpq_denref(q.v));
      mpq_set_z(exact, x.get());
      mpz_mul_2exp(mpq_denref(exact), mpq_denref(exact), 16u * point);
      mpq_canonicalize(exact);
      return v.type();
    }
  }
}

/// The real nearest to zero at or inside `exact` scaled by 65536^point, as a value.
void storeTruncated(numbers::ValueRef out, const mpq_t exact, std::uint16_t point) {
  Mpz scaled;
  mpz_mul_2exp(scaled.get(), mpq_numref(exact), 16u * point);
  mpz_tdiv_q(scaled.get(), scaled.get(), mpq_denref(exact));
  storeMpz(out, scaled.get(), Type::Real);
}

TEST(RealOperators, MatchAnExactModel) {
  constexpr Type kTypes[] = {Type::Integer, Type::Rational, Type::Real};
  for (const auto& config : {kStandard32, kStandard16}) {
    EvalFixture f(config);
    Machine& m = f.m;
    const std::uint64_t seed = 0x4EA1u + config.digitBits;
    std::mt19937_64 rng(seed);
    Mpq a, b, expected;
    numbers::WorkValue want;
    for (int round = 0; round < 3000; ++round) {
      const std::uint16_t point = kPoints[rng() % std::size(kPoints)];
      m.settings.point = point;
      numbers::resetCalcStack(m);
      numbers::pushWord(m, 77);  // `res` check below: `/` must clear it
      numbers::resValue(m).assign(numbers::topValue(m));
      numbers::resetCalcStack(m);
      const int op = static_cast<int>(rng() % 4);
      Type ta = kTypes[rng() % 3];
      Type tb = kTypes[rng() % 3];
      if (op != 0 && ta != Type::Real && tb != Type::Real) tb = Type::Real;  // `/` takes any pair
      ta = pushRandom(m, rng, ta, a.v);
      tb = pushRandom(m, rng, tb, b.v);
      const std::string operands = text(a.v) + " , " + text(b.v) + " P " + std::to_string(point) + " op " +
                                   std::to_string(op) + " seed " + std::to_string(seed);
      switch (op) {
        case 0:
          if (mpq_sgn(b.v) == 0) continue;
          numbers::divideTop(m);
          mpq_div(expected.v, a.v, b.v);
          EXPECT_TRUE(numbers::resValue(m).isZero()) << operands;
          break;
        case 1:
          numbers::multiplyTop(m);
          mpq_mul(expected.v, a.v, b.v);
          break;
        case 2:
          numbers::addTop(m);
          mpq_add(expected.v, a.v, b.v);
          break;
        default: {
          const numbers::ConstValueRef left = numbers::valueAt(m, static_cast<std::uint16_t>(m.calc.top + m.calc.slotBytes));
          const int cmp = mpq_cmp(a.v, b.v);
          const unsigned want = cmp == 0 ? numbers::kOutcomeEqual : cmp > 0 ? numbers::kOutcomeGreater : numbers::kOutcomeLess;
          EXPECT_EQ(numbers::compareOrdering(m, left, numbers::topValue(m)), want) << operands;
          continue;
        }
      }
      storeTruncated(want.ref(), expected.v, point);
      EXPECT_EQ(wordsOf(numbers::topValue(m)), wordsOf(want.ref())) << operands;
    }
  }
}

TEST(RealOperators, RationalToRealTruncatesTowardZero) {
  EvalFixture f;
  Machine& m = f.m;
  std::mt19937_64 rng(0x4EA2u);
  Mpq exact;
  numbers::WorkValue got;
  numbers::WorkValue want;
  for (int round = 0; round < 500; ++round) {
    m.settings.point = kPoints[rng() % std::size(kPoints)];
    numbers::resetCalcStack(m);
    pushRandom(m, rng, Type::Rational, exact.v);
    numbers::toReal(m, got.ref(), numbers::topValue(m));
    storeTruncated(want.ref(), exact.v, m.settings.point);
    EXPECT_EQ(wordsOf(got.ref()), wordsOf(want.ref())) << text(exact.v);
  }
}

}  // namespace
}  // namespace kestra::testing
