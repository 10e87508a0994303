// The integer operators against GMP on random signed operands of one to five words, so that the
// small-integer fast paths and the kernel paths answer to the same oracle.
#include "numbers/integer_ops.h"

#include <gtest/gtest.h>

#include <random>

#include "numbers/calc_stack.h"
#include "numbers/operators.h"
#include "tests/unit/gmp_oracle.h"
#include "tests/unit/numbers/eval_fixture.h"

namespace kestra::testing {
namespace {

using numbers::Type;
using numbers::ValueRef;

/// Pushes a random integer of `words` words (top word nonzero, sometimes all ones) or zero.
void pushRandom(Machine& m, std::mt19937_64& rng, std::uint16_t words) {
  // The new slot becomes the top of the calc stack. A zero-word operand is written with setZero
  // and never gets a header with a sign.
  const ValueRef v(m.data(numbers::pushSlot(m)));
  if (words == 0) {
    v.setZero();
    return;
  }
  // About one operand in five has every word 0xFFFF, so additions and products carry through every
  // word.
  const bool allOnes = rng() % 5 == 0;
  for (std::uint16_t i = 0; i < words; ++i) v.setWord(i, allOnes ? 0xFFFF : static_cast<std::uint16_t>(rng()));
  // A random top word of zero would leave the value unnormalized, so it is forced to 1. The header
  // length then counts nonzero-topped words, as the operators expect.
  if (v.word(words - 1u) == 0) v.setWord(words - 1u, 1);
  // The sign is one random bit. Zero returned earlier, so no negative zero is ever pushed.
  v.setHeader(numbers::makeHeader(Type::Integer, words, rng() & 1));
}


TEST(IntegerOperators, MatchGmpOnRandomOperands) {
  for (const auto& config : {kStandard32, kStandard16}) {
    EvalFixture f(config);
    Machine& m = f.m;
    // The seed differs per digit width so the two configurations draw different operands. It is
    // printed with every failure so a run can be repeated.
    const std::uint64_t seed = 0x5EED0000u + config.digitBits;
    std::mt19937_64 rng(seed);
    Mpz a, b, expected, got, r;
    for (int round = 0; round < 4000; ++round) {
      // From 0 to 5 words each, where 0 words means the value zero.
      const std::uint16_t wa = static_cast<std::uint16_t>(rng() % 6);
      const std::uint16_t wb = static_cast<std::uint16_t>(rng() % 6);
      // Ops 0 to 2 are add, subtract and multiply, 3 is quotient, 4 is remainder, and 5 falls to
      // the comparison in the default case.
      const int op = static_cast<int>(rng() % 6);
      numbers::resetCalcStack(m);
      pushRandom(m, rng, wa);
      pushRandom(m, rng, wb);
      // The slot one slotBytes above the top holds the first-pushed operand, so this reads a while
      // topValue reads b.
      a = Mpz(numbers::valueAt(m, static_cast<std::uint16_t>(m.calc.top + m.calc.slotBytes)));
      b = Mpz(numbers::topValue(m));
      const std::string operands = a.decimal() + " , " + b.decimal() + " seed " + std::to_string(seed);
      // Division by zero is skipped only after both operands were drawn, so the random sequence of
      // later rounds does not depend on it.
      if ((op == 3 || op == 4) && mpz_sgn(b.get()) == 0) continue;
      switch (op) {
        case 0:
          numbers::addTop(m);
          mpz_add(expected.get(), a.get(), b.get());
          break;
        case 1:
          numbers::subtractTop(m);
          mpz_sub(expected.get(), a.get(), b.get());
          break;
        case 2:
          numbers::multiplyTop(m);
          mpz_mul(expected.get(), a.get(), b.get());
          break;
        case 3:
        case 4: {
          // Euclidean: 0 <= r < |b|.
          mpz_fdiv_r(r.get(), a.get(), b.get());
          // mpz_fdiv_r gives r with the sign of b. For b < 0, subtracting b moves r into [0, |b|).
          // For example, a = 7 and b = -2: r = -1, then 1, and the quotient (7 - 1) / -2 = -3.
          if (mpz_sgn(r.get()) < 0) mpz_sub(r.get(), r.get(), b.get());
          mpz_sub(expected.get(), a.get(), r.get());
          // a - r is an exact multiple of b, so the exact division yields the Euclidean quotient.
          mpz_divexact(expected.get(), expected.get(), b.get());
          if (op == 4) mpz_set(expected.get(), r.get());
          op == 3 ? numbers::quotientTop(m) : numbers::remainderTop(m);
          // Both operators leave the remainder in res, so it is checked against r whichever of the
          // two ran.
          got = Mpz(numbers::resValue(m));
          EXPECT_EQ(mpz_cmp(got.get(), r.get()), 0) << "res of " << operands;
          break;
        }
        default: {
          // The comparison is checked here on its own, and `continue` skips the result checks
          // below, which apply only to arithmetic results on the stack.
          const unsigned outcome = numbers::compareOrdering(
              m, numbers::valueAt(m, static_cast<std::uint16_t>(m.calc.top + m.calc.slotBytes)), numbers::topValue(m));
          const int cmp = mpz_cmp(a.get(), b.get());
          EXPECT_EQ(outcome, cmp == 0 ? numbers::kOutcomeEqual : cmp > 0 ? numbers::kOutcomeGreater : numbers::kOutcomeLess)
              << operands;
          continue;
        }
      }
      const numbers::ConstValueRef result = numbers::topValue(m);
      got = Mpz(result);
      EXPECT_EQ(mpz_cmp(got.get(), expected.get()), 0) << "op " << op << ": " << operands << " gave " << got.decimal();
      // A normalized result has a nonzero top word. Zero must have header 0, with no sign bit.
      EXPECT_TRUE(result.length() == 0 || result.word(result.length() - 1u) != 0) << "not normalized: " << operands;
      EXPECT_FALSE(result.length() == 0 && result.header() != 0) << "negative zero: " << operands;
    }
  }
}

}  // namespace
}  // namespace kestra::testing
