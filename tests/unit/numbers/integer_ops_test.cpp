// The integer operators against GMP on random signed operands of one to five words, so that the
// small-integer fast paths and the kernel paths answer to the same oracle.
#include "numbers/integer_ops.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include <random>

#include "numbers/calc_stack.h"
#include "numbers/operators.h"
#include "tests/unit/numbers/eval_fixture.h"

namespace kestra::testing {
namespace {

using numbers::Type;
using numbers::ValueRef;

class Mpz {
 public:
  Mpz() { mpz_init(v); }
  ~Mpz() { mpz_clear(v); }
  Mpz(const Mpz&) = delete;
  Mpz& operator=(const Mpz&) = delete;
  mpz_t v;
};

void toMpz(Mpz& out, numbers::ConstValueRef v) {
  mpz_import(out.v, v.length(), -1, 2, 0, 0, v.payload());
  if (v.negative()) mpz_neg(out.v, out.v);
}

/// Pushes a random integer of `words` words (top word nonzero, sometimes all ones) or zero.
void pushRandom(Machine& m, std::mt19937_64& rng, std::uint16_t words) {
  const ValueRef v(m.data(numbers::pushSlot(m)));
  if (words == 0) {
    v.setZero();
    return;
  }
  const bool allOnes = rng() % 5 == 0;
  for (std::uint16_t i = 0; i < words; ++i) v.setWord(i, allOnes ? 0xFFFF : static_cast<std::uint16_t>(rng()));
  if (v.word(words - 1u) == 0) v.setWord(words - 1u, 1);
  v.setHeader(numbers::makeHeader(Type::Integer, words, rng() & 1));
}

std::string text(const Mpz& x) {
  std::vector<char> buf(mpz_sizeinbase(x.v, 10) + 2);
  return mpz_get_str(buf.data(), 10, x.v);
}

TEST(IntegerOperators, MatchGmpOnRandomOperands) {
  for (const auto& config : {kStandard32, kStandard16}) {
    EvalFixture f(config);
    Machine& m = f.m;
    const std::uint64_t seed = 0x5EED0000u + config.digitBits;
    std::mt19937_64 rng(seed);
    Mpz a, b, expected, got, r;
    for (int round = 0; round < 4000; ++round) {
      const std::uint16_t wa = static_cast<std::uint16_t>(rng() % 6);
      const std::uint16_t wb = static_cast<std::uint16_t>(rng() % 6);
      const int op = static_cast<int>(rng() % 6);
      numbers::resetCalcStack(m);
      pushRandom(m, rng, wa);
      pushRandom(m, rng, wb);
      toMpz(a, numbers::valueAt(m, static_cast<std::uint16_t>(m.calc.top + m.calc.slotBytes)));
      toMpz(b, numbers::topValue(m));
      const std::string operands = text(a) + " , " + text(b) + " seed " + std::to_string(seed);
      if ((op == 3 || op == 4) && mpz_sgn(b.v) == 0) continue;
      switch (op) {
        case 0:
          numbers::addTop(m);
          mpz_add(expected.v, a.v, b.v);
          break;
        case 1:
          numbers::subtractTop(m);
          mpz_sub(expected.v, a.v, b.v);
          break;
        case 2:
          numbers::multiplyTop(m);
          mpz_mul(expected.v, a.v, b.v);
          break;
        case 3:
        case 4: {
          // Euclidean: 0 <= r < |b|.
          mpz_fdiv_r(r.v, a.v, b.v);
          if (mpz_sgn(r.v) < 0) mpz_sub(r.v, r.v, b.v);
          mpz_sub(expected.v, a.v, r.v);
          mpz_divexact(expected.v, expected.v, b.v);
          if (op == 4) mpz_set(expected.v, r.v);
          op == 3 ? numbers::quotientTop(m) : numbers::remainderTop(m);
          toMpz(got, numbers::resValue(m));
          EXPECT_EQ(mpz_cmp(got.v, r.v), 0) << "res of " << operands;
          break;
        }
        default: {
          const unsigned outcome = numbers::compareOrdering(
              m, numbers::valueAt(m, static_cast<std::uint16_t>(m.calc.top + m.calc.slotBytes)), numbers::topValue(m));
          const int cmp = mpz_cmp(a.v, b.v);
          EXPECT_EQ(outcome, cmp == 0 ? numbers::kOutcomeEqual : cmp > 0 ? numbers::kOutcomeGreater : numbers::kOutcomeLess)
              << operands;
          continue;
        }
      }
      const numbers::ConstValueRef result = numbers::topValue(m);
      toMpz(got, result);
      EXPECT_EQ(mpz_cmp(got.v, expected.v), 0) << "op " << op << ": " << operands << " gave " << text(got);
      EXPECT_TRUE(result.length() == 0 || result.word(result.length() - 1u) != 0) << "not normalized: " << operands;
      EXPECT_FALSE(result.length() == 0 && result.header() != 0) << "negative zero: " << operands;
    }
  }
}

}  // namespace
}  // namespace kestra::testing
