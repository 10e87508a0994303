// Rational arithmetic against GMP's mpq on random operands of one to several words, for both
// digit widths: every result must be the canonical fraction word for word (an integer when the
// denominator is 1), and `res` must stay as it was.
#include "numbers/rational_ops.h"

#include <gtest/gtest.h>

#include <random>

#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/operators.h"
#include "numbers/work_value.h"
#include "tests/unit/numbers/eval_fixture.h"
#include "tests/unit/numbers/gmp_values.h"

namespace kestra::testing {
namespace {

using numbers::ValueRef;

// Planted in the first word of `res` before each operation and checked afterwards; any write to
// `res` by the operator shows up as a changed word.
constexpr std::uint16_t kResGuard = 0x5A5A;

/// A random integer of 0..words words; sometimes all ones, to reach carries.
void randomInteger(mpz_t out, std::mt19937_64& rng, unsigned words) {
  // Builds the integer most significant word first, shifting 16 bits per word, so `words` = 0
  // gives 0 and two all-ones words give 65536^2 - 1.
  mpz_set_ui(out, 0);
  const bool allOnes = rng() % 6 == 0;
  for (unsigned i = 0; i < words; ++i) {
    mpz_mul_2exp(out, out, 16);
    mpz_add_ui(out, out, allOnes ? 0xFFFF : rng() & 0xFFFF);
  }
}

/// A random integer or rational; `shared` multiplies numerator or denominator so that the gcd
/// steps meet common factors.
void randomFraction(mpq_t out, std::mt19937_64& rng, const mpz_t shared) {
  // Numerator of 0 to 5 words and denominator of 1 to 5 words; a denominator whose random words
  // all came out zero is replaced by 1 before it can be used.
  randomInteger(mpq_numref(out), rng, static_cast<unsigned>(rng() % 6));
  randomInteger(mpq_denref(out), rng, 1 + static_cast<unsigned>(rng() % 5));
  if (mpz_sgn(mpq_denref(out)) == 0) mpz_set_ui(mpq_denref(out), 1);
  // One time in four the operand is an integer, and then the result must come back as an integer
  // value, not as a fraction over 1.
  if (rng() % 4 == 0) mpz_set_ui(mpq_denref(out), 1);
  if (rng() & 1) mpz_mul(mpq_denref(out), mpq_denref(out), shared);
  if (rng() % 3 == 0) mpz_mul(mpq_numref(out), mpq_numref(out), shared);
  if (rng() & 1) mpz_neg(mpq_numref(out), mpq_numref(out));
  // Reduces to lowest terms with a positive denominator, which is the form `storeMpq` writes and
  // the operators must produce.
  mpq_canonicalize(out);
}

void pushFraction(Machine& m, const mpq_t x) { storeMpq(ValueRef(m.data(numbers::pushSlot(m))), x); }

// Maps the sign of `mpq_cmp` to the outcome constant that `compareOrdering` returns.
unsigned outcomeOf(int cmp) {
  return cmp == 0 ? numbers::kOutcomeEqual : (cmp > 0 ? numbers::kOutcomeGreater : numbers::kOutcomeLess);
}

TEST(RationalOperators, MatchGmpOnRandomOperands) {
  for (const auto& config : {kStandard32, kStandard16}) {
    EvalFixture f(config);
    Machine& m = f.m;
    // Each digit width gets its own fixed seed, and the seed goes into every failure message so a
    // failing round can be replayed.
    const std::uint64_t seed = 0x9A7100u + config.digitBits;
    std::mt19937_64 rng(seed);
    Mpq a, b, expected, got;
    Mpz shared;
    numbers::WorkValue want;
    for (int round = 0; round < 3000; ++round) {
      randomInteger(shared.get(), rng, 1 + static_cast<unsigned>(rng() % 3));
      // A zero factor would make the operand's denominator zero, so 6 is used in its place.
      if (mpz_sgn(shared.get()) == 0) mpz_set_ui(shared.get(), 6);
      randomFraction(a.v, rng, shared.get());
      randomFraction(b.v, rng, shared.get());
      // Ops 0 to 3 are the four arithmetic operators; 4 and only 4 reaches the comparison branch.
      const int op = static_cast<int>(rng() % 5);
      const std::string operands = text(a.v) + " , " + text(b.v) + " op " + std::to_string(op) + " seed " +
                                   std::to_string(seed);
      numbers::resetCalcStack(m);
      numbers::resValue(m).setHeader(numbers::makeHeader(numbers::Type::Integer, 1));
      numbers::resValue(m).setWord(0, kResGuard);
      pushFraction(m, a.v);
      pushFraction(m, b.v);
      switch (op) {
        case 0:
          numbers::addTop(m);
          mpq_add(expected.v, a.v, b.v);
          break;
        case 1:
          numbers::subtractTop(m);
          mpq_sub(expected.v, a.v, b.v);
          break;
        case 2:
          numbers::multiplyTop(m);
          mpq_mul(expected.v, a.v, b.v);
          break;
        case 3:
          // Division by zero is skipped; the two pushed operands are discarded by the
          // `resetCalcStack` at the start of the next round.
          if (mpq_sgn(b.v) == 0) continue;
          numbers::ratioTop(m);
          mpq_div(expected.v, a.v, b.v);
          break;
        default: {
          // The operand pushed first lies one slot size above `top`.
          const numbers::ConstValueRef left = numbers::valueAt(m, static_cast<std::uint16_t>(m.calc.top + m.calc.slotBytes));
          EXPECT_EQ(numbers::compareOrdering(m, left, numbers::topValue(m)), outcomeOf(mpq_cmp(a.v, b.v))) << operands;
          // A comparison leaves both operands on the stack, so the depth and result checks below
          // do not apply.
          continue;
        }
      }
      storeMpq(want.ref(), expected.v);
      EXPECT_EQ(wordsOf(numbers::topValue(m)), wordsOf(want.ref())) << operands << " want " << text(expected.v);
      // A binary operator consumes both operands and leaves one result.
      EXPECT_EQ(numbers::depth(m), 1u) << operands;
      EXPECT_EQ(numbers::resValue(m).word(0), kResGuard) << "res changed by " << operands;
    }
  }
}

TEST(RationalOperators, PowersMatchGmp) {
  EvalFixture f;
  Machine& m = f.m;
  std::mt19937_64 rng(0x9A7101u);
  Mpq a, expected;
  Mpz shared;
  numbers::WorkValue want;
  // A shared factor of 1 leaves the powered operands with no common factors planted in them.
  mpz_set_ui(shared.get(), 1);
  for (int round = 0; round < 300; ++round) {
    randomFraction(a.v, rng, shared.get());
    // A zero base is skipped, since a negative exponent would have to invert it.
    if (mpq_sgn(a.v) == 0) continue;
    // Exponents run from -6 to 6; 0 must give 1.
    const int k = static_cast<int>(rng() % 13) - 6;
    numbers::resetCalcStack(m);
    pushFraction(m, a.v);
    // The exponent goes in as its magnitude plus a sign flag.
    numbers::pushWord(m, static_cast<std::uint16_t>(k < 0 ? -k : k), k < 0);
    numbers::powerTop(m);
    mpq_set_ui(expected.v, 1, 1);
    for (int i = 0; i < (k < 0 ? -k : k); ++i) mpq_mul(expected.v, expected.v, a.v);
    // Negative exponents invert the positive power, so (2/3)^-2 is expected as 9/4.
    if (k < 0) mpq_inv(expected.v, expected.v);
    storeMpq(want.ref(), expected.v);
    EXPECT_EQ(wordsOf(numbers::topValue(m)), wordsOf(want.ref())) << text(a.v) << " ^ " << k;
  }
}

}  // namespace
}  // namespace kestra::testing
