// The number-theory functions against GMP on seeded random operands up to the word limit, on
// both digit widths, and the prime functions against a sieve.
#include <gmp.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "functions/next_prime.h"
#include "functions/prime_tables.h"
#include "unit/constants_image.h"
#include "unit/exec/variable_fixture.h"
#include "unit/gmp_oracle.h"

namespace kestra::testing {
namespace {

// Each test runs once per build configuration, and the fixture's machine `m` is set up for that
// configuration's word limit and digit width.
class NumberTheoryTest : public vars::VariableFixture, public ::testing::WithParamInterface<BuildConfig> {
 protected:
  NumberTheoryTest() : VariableFixture(GetParam()) {
    // The static image is built once per process and copied into the constants segment of each
    // fresh machine, before any test evaluates an expression.
    static const std::vector<unsigned char> image = constantsImage();
    EXPECT_FALSE(image.empty());
    std::copy(image.begin(), image.end(), m.mem.at(m.plan.constantsSeg, 0));
    // The seed adds the word limit and digit width to a fixed base, so each configuration draws
    // its own sequence, and a failure repeats under the same configuration.
    random_.seed(20261213 + GetParam().wordLimit + GetParam().digitBits);
  }

  std::size_t limit() const { return GetParam().wordLimit; }

  /// A random magnitude of 1..maxWords words (runs of zero and one bits now and then), negative
  /// with probability 1/4 when `signed`.
  Mpz randomInteger(std::size_t maxWords, bool maySign = false) {
    // The word count is uniform over 1..maxWords.
    const std::size_t words = 1 + random_() % maxWords;
    Mpz x;
    for (std::size_t i = 0; i < words; ++i) {
      std::uint16_t w = static_cast<std::uint16_t>(random_());
      // About one word in eight is replaced by all ones or all zeros.
      if (random_() % 8 == 0) w = random_() % 2 ? 0xFFFF : 0;
      // The top word is forced nonzero, so the value has exactly `words` words: for example, three
      // words with a zero top word give at least 2^32.
      if (i + 1 == words && w == 0) w = 1;
      // Shifting before adding makes the first word drawn the most significant one.
      mpz_mul_2exp(x.get(), x.get(), 16);
      mpz_add_ui(x.get(), x.get(), w);
    }
    if (maySign && random_() % 4 == 0) mpz_neg(x.get(), x.get());
    return x;
  }

  /// Assigns `value` to the variable `name` by way of `res` (literals that long do not fit a line).
  void setVariable(const std::string& name, const Mpz& value) {
    // For zero, mpz_sizeinbase reports one bit, so the buffer holds one word, but export is
    // skipped and `count` stays 0.
    std::vector<std::uint16_t> words((mpz_sizeinbase(value.get(), 2) + 15) / 16);
    std::size_t count = 0;
    if (mpz_sgn(value.get()) != 0) mpz_export(words.data(), &count, -1, 2, 0, 0, value.get());
    const numbers::ValueRef res = numbers::resValue(m);
    for (std::size_t i = 0; i < count; ++i) res.setWord(i, words[i]);
    // The payload words are written before the header. Zero gets the all-zero header and no words;
    // any other value gets the Integer type, its word count and the sign of `value`.
    res.setHeader(count == 0 ? 0 : numbers::makeHeader(numbers::Type::Integer, static_cast<std::uint16_t>(count), mpz_sgn(value.get()) < 0));
    type(name + "=res");
  }

  /// The integer value of `expression`.
  Mpz integerOf(const std::string& expression) {
    // v[0] is the header and the remaining words are the magnitude, least significant first. The
    // check requires a zero type field, the only case this reader decodes.
    const std::vector<std::uint16_t> v = valueOf(expression);
    EXPECT_EQ(v[0] & numbers::kTypeMask, 0) << expression;
    Mpz x;
    mpz_import(x.get(), v.size() - 1, -1, 2, 0, 0, v.data() + 1);
    if (v[0] & numbers::kSignBit) mpz_neg(x.get(), x.get());
    return x;
  }

  // The expression is evaluated as the right side of an assignment to z, so its error is reported
  // the way a typed statement's is.
  vars::MaybeError errorOfExpression(const std::string& expression) { return errorOf("z=" + expression); }

  std::mt19937_64 random_;
};

// Comparison uses Mpz::operator==. On failure, both values are shown in decimal after the context.
#define EXPECT_MPZ_EQ(expected, actual, context) \
  EXPECT_TRUE((expected) == (actual)) << (context) << "\n expected " << (expected).decimal() << "\n actual   " << (actual).decimal()

TEST_P(NumberTheoryTest, GcdAndLcmAgreeWithGmp) {
  for (int i = 0; i < 40; ++i) {
    Mpz a = randomInteger(limit() / 2, true), b = randomInteger(limit() / 4, true), c = randomInteger(limit() / 4);
    if (i % 2 == 0) mpz_mul(b.get(), b.get(), c.get());  // a common factor now and then
    if (i % 4 == 0) mpz_mul(a.get(), a.get(), c.get());
    // Multiplying by c can push a past half the word limit, so it is then cut by a quarter limit
    // of bits. With 542 words, anything over 4336 bits loses its low 2168 bits.
    if (mpz_sizeinbase(a.get(), 2) > 16 * limit() / 2) mpz_tdiv_q_2exp(a.get(), a.get(), 16 * limit() / 4);
    setVariable("a", a);
    setVariable("b", b);
    Mpz g, l;
    mpz_gcd(g.get(), a.get(), b.get());
    EXPECT_MPZ_EQ(g, integerOf("gcd(a,b)"), "gcd " + a.decimal() + ", " + b.decimal());
    mpz_lcm(l.get(), a.get(), b.get());
    // GMP's lcm is never negative, but the interpreter's is expected to be negative when exactly
    // one operand is. A zero operand makes the product of signs 0, so nothing is negated.
    if (mpz_sgn(a.get()) * mpz_sgn(b.get()) < 0) mpz_neg(l.get(), l.get());
    EXPECT_MPZ_EQ(l, integerOf("lcm(a,b)"), "lcm " + a.decimal() + ", " + b.decimal());
  }
}

TEST_P(NumberTheoryTest, IsqrtAndItsRemainderAgreeWithGmp) {
  for (int i = 0; i < 60; ++i) {
    Mpz x = randomInteger(limit());
    // For even i, i % 6 chooses y^2 (0), y^2 - 1 (2, root y - 1, remainder 2y - 2) or y^2 + 2y (4,
    // root y, remainder 2y).
    if (i % 2 == 0) {  // squares, and their neighbours: y^2 - 1 and y^2 + 2y, the largest remainder
      const Mpz y = randomInteger(limit() / 2);
      mpz_mul(x.get(), y.get(), y.get());
      if (i % 6 == 2) mpz_sub_ui(x.get(), x.get(), 1);
      if (i % 6 == 4) mpz_addmul_ui(x.get(), y.get(), 2);
    }
    setVariable("x", x);
    Mpz root, rem;
    mpz_sqrtrem(root.get(), rem.get(), x.get());
    EXPECT_MPZ_EQ(root, integerOf("isqrt(x)"), "isqrt " + x.decimal());
    // isqrt( leaves its remainder in res, and that remainder is read straight after.
    EXPECT_MPZ_EQ(rem, integerOf("res"), "res of isqrt " + x.decimal());
  }
}

TEST_P(NumberTheoryTest, ModpowAndModinvAgreeWithGmp) {
  for (int i = 0; i < 24; ++i) {
    // The first 20 exponents are at most 8 words; the last 4 reach a quarter of the limit.
    const Mpz a = randomInteger(limit(), true), n = randomInteger(i < 20 ? 8 : limit() / 4);
    // Odd i gives moduli of at most 4 words; even i gives moduli of up to the full limit.
    Mpz mod = randomInteger(i % 2 ? 4 : limit());
    // Every third modulus is forced odd. The others keep whatever parity they were drawn with.
    if (i % 3 == 0) mpz_setbit(mod.get(), 0);  // odd moduli (Montgomery's case) and even ones
    setVariable("a", a);
    setVariable("n", n);
    setVariable("m", mod);
    Mpz expected;
    mpz_powm(expected.get(), a.get(), n.get(), mod.get());
    EXPECT_MPZ_EQ(expected, integerOf("modpow(a,n,m)"), "modpow " + a.decimal() + ", " + n.decimal() + ", " + mod.decimal());
    Mpz inverse;
    // Where GMP finds no inverse, and for the modulus 1, modinv( is expected to give 0.
    if (mpz_invert(inverse.get(), a.get(), mod.get()) == 0 || mpz_cmp_ui(mod.get(), 1) == 0) mpz_set_ui(inverse.get(), 0);
    EXPECT_MPZ_EQ(inverse, integerOf("modinv(a,m)"), "modinv " + a.decimal() + ", " + mod.decimal());
  }
}

TEST_P(NumberTheoryTest, KroneckerAgreesWithGmpWhereItIsDefined) {
  for (int i = 0; i < 60; ++i) {
    const Mpz a = randomInteger(i < 30 ? 2 : limit() / 2, true), b = randomInteger(i < 30 ? 2 : limit() / 2, true);
    setVariable("a", a);
    setVariable("b", b);
    const std::string context = "kro " + a.decimal() + ", " + b.decimal();
    // Floor division gives a residue in 0..7 even for negative a. For example, a = -3 gives 5.
    const unsigned long a8 = mpz_fdiv_ui(a.get(), 8);
    // A refused case has an even b and an odd a that is 3 or 7 mod 8. For example, kro(3,2) is
    // refused, while kro(-3,2) is compared with GMP.
    const bool refused = mpz_even_p(b.get()) && mpz_odd_p(a.get()) && a8 != 1 && a8 != 5;
    if (refused) {
      EXPECT_EQ(Msg::IllegalParameter, errorOfExpression("kro(a,b)")) << context;
    } else {
      EXPECT_MPZ_EQ(Mpz(mpz_kronecker(a.get(), b.get())), integerOf("kro(a,b)"), context);
    }
  }
}

TEST_P(NumberTheoryTest, ModsqrtGivesARootOfEveryResidueOfAPrime) {
  for (int i = 0; i < 12; ++i) {
    // p starts at 3 or more, and the next prime above it is at least 5.
    Mpz p = randomInteger(i < 6 ? 2 : 16);
    mpz_add_ui(p.get(), p.get(), 2);  // odd primes only
    mpz_nextprime(p.get(), p.get());
    // For even i, p becomes p*2^20 + 1 and steps by 2^20 until GMP calls it a probable prime, so
    // 2^20 divides p - 1.
    if (i % 2 == 0) {  // p = 1 mod 4 with a large power of two in p - 1
      mpz_mul_2exp(p.get(), p.get(), 20);
      mpz_add_ui(p.get(), p.get(), 1);
      while (!mpz_probab_prime_p(p.get(), 30)) mpz_add_ui(p.get(), p.get(), 1u << 20);
    }
    // a = x^2 mod p is a residue, possibly 0.
    const Mpz x = randomInteger(4);
    Mpz a;
    mpz_mul(a.get(), x.get(), x.get());
    mpz_mod(a.get(), a.get(), p.get());
    setVariable("a", a);
    setVariable("p", p);
    // Either square root is accepted: only its square mod p and its range below p are checked.
    const Mpz root = integerOf("modsqrt(a,p)");
    Mpz square;
    mpz_mul(square.get(), root.get(), root.get());
    mpz_mod(square.get(), square.get(), p.get());
    EXPECT_MPZ_EQ(a, square, "modsqrt " + a.decimal() + ", " + p.decimal());
    EXPECT_LT(mpz_cmp(root.get(), p.get()), 0);
  }
}

TEST_P(NumberTheoryTest, FactorialAndCombiAgreeWithGmp) {
  // largest is the greatest factorial argument expected to fit each configuration's word limit;
  // one more must be refused.
  const unsigned largest = limit() == 542 ? 1014 : 1487;
  for (const unsigned n : {0u, 1u, 2u, 20u, 21u, 500u, largest}) {
    Mpz f;
    mpz_fac_ui(f.get(), n);
    EXPECT_MPZ_EQ(f, integerOf("!(" + std::to_string(n) + ")"), "factorial " + std::to_string(n));
  }
  EXPECT_EQ(Msg::IllegalParameter, errorOfExpression("!(" + std::to_string(largest + 1) + ")"));
  for (int i = 0; i < 30; ++i) {
    const unsigned n = static_cast<unsigned>(random_() % 65536);
    // r runs over 0..min(n, 599), and is 0 when n is 0.
    const unsigned r = n == 0 ? 0 : static_cast<unsigned>(random_() % std::min(n + 1, 600u));
    Mpz numerator;
    mpz_fac_ui(numerator.get(), n);
    Mpz below;
    // With k = min(r, n - r), numerator becomes n!/(n-k)!, the product the size check is made on.
    // For example, n = 10 and r = 7 give 10!/7! = 720.
    mpz_fac_ui(below.get(), n - std::min(r, n - r));
    mpz_tdiv_q(numerator.get(), numerator.get(), below.get());
    const std::string expression = "combi(" + std::to_string(n) + "," + std::to_string(r) + ")";
    // When that product has more bits than the word limit holds, combi( must fail with Overflow
    // rather than give a value.
    if (mpz_sizeinbase(numerator.get(), 2) > 16 * limit()) {
      EXPECT_EQ(Msg::Overflow, errorOfExpression(expression)) << expression;
      continue;
    }
    Mpz binomial;
    mpz_bin_uiui(binomial.get(), n, r);
    EXPECT_MPZ_EQ(binomial, integerOf(expression), expression);
  }
}

TEST_P(NumberTheoryTest, BitFunctionsAgreeWithGmp) {
  for (int i = 0; i < 30; ++i) {
    const Mpz x = randomInteger(limit() / 2), y = randomInteger(limit() / 2);
    // n reaches up to 39 bits past half the limit, so bit positions beyond x's length are tested
    // too.
    const unsigned n = static_cast<unsigned>(random_() % (16 * limit() / 2 + 40));
    setVariable("x", x);
    setVariable("y", y);
    const std::string ns = std::to_string(n);
    Mpz r;
    mpz_and(r.get(), x.get(), y.get());
    EXPECT_MPZ_EQ(r, integerOf("bitand(x,y)"), "bitand");
    mpz_ior(r.get(), x.get(), y.get());
    EXPECT_MPZ_EQ(r, integerOf("bitor(x,y)"), "bitor");
    mpz_xor(r.get(), x.get(), y.get());
    EXPECT_MPZ_EQ(r, integerOf("bitxor(x,y)"), "bitxor");
    EXPECT_MPZ_EQ(Mpz(static_cast<long>(mpz_popcount(x.get()))), integerOf("bitcount(x)"), "bitcount");
    EXPECT_MPZ_EQ(Mpz(mpz_tstbit(x.get(), n)), integerOf("bit(" + ns + ",x)"), "bit " + ns);
    r = x;
    mpz_setbit(r.get(), n);
    EXPECT_MPZ_EQ(r, integerOf("bitset(" + ns + ",x)"), "bitset " + ns);
    r = x;
    mpz_clrbit(r.get(), n);
    EXPECT_MPZ_EQ(r, integerOf("bitreset(" + ns + ",x)"), "bitreset " + ns);
    r = x;
    mpz_combit(r.get(), n);
    EXPECT_MPZ_EQ(r, integerOf("bitreverse(" + ns + ",x)"), "bitreverse " + ns);
    // Shifts stay below half the limit in bits, so a left shift of a half-limit x still fits.
    const unsigned shift = n % (16 * limit() / 2);
    mpz_mul_2exp(r.get(), x.get(), shift);
    EXPECT_MPZ_EQ(r, integerOf("sft(x," + std::to_string(shift) + ")"), "sft left " + std::to_string(shift));
    mpz_neg(r.get(), x.get());
    // tdiv truncates toward zero, so the right shift of a negative value is expected to round
    // toward zero: -5 shifted by 1 gives -2.
    mpz_tdiv_q_2exp(r.get(), r.get(), shift);
    EXPECT_MPZ_EQ(r, integerOf("sft(-x,-" + std::to_string(shift) + ")"), "sft right " + std::to_string(shift));
  }
}

/// Primes below `limit` by the sieve of Eratosthenes.
std::vector<bool> sieve(std::uint32_t limit) {
  // The result flags composites; 0 and 1 are flagged too, so a false entry means a prime below
  // `limit`.
  std::vector<bool> composite(limit, false);
  composite[0] = composite[1] = true;
  // Marking starts at p*p, because smaller multiples of p were already marked by smaller primes.
  for (std::uint32_t p = 2; p * p < limit; ++p) {
    if (composite[p]) continue;
    for (std::uint32_t k = p * p; k < limit; k += p) composite[k] = true;
  }
  return composite;
}

TEST_P(NumberTheoryTest, PrmMatchesASieveOverItsWholeRange) {
  // Every prime below 2^17 is checked, and n counts them, so prm(n) must be the n-th prime.
  const std::vector<bool> composite = sieve(131072);
  std::uint32_t n = 0;
  for (std::uint32_t p = 2; p < 131072; ++p) {
    if (composite[p]) continue;
    ++n;
    EXPECT_MPZ_EQ(Mpz(p), integerOf("prm(" + std::to_string(n) + ")"), "prm " + std::to_string(n));
  }
  EXPECT_EQ(n, 12251u);
  // prm(0) is expected to give 1.
  EXPECT_MPZ_EQ(Mpz(1), integerOf("prm(0)"), "prm 0");
}

TEST_P(NumberTheoryTest, NxtprmMatchesASieveWhereTheWindowsAreSmall) {
  // Below 2^19 every argument, including the two-word arguments whose windows the stopping rule
  // sieves with few primes.
  constexpr std::uint32_t kTop = 1u << 19;
  // The sieve extends 1000 past kTop, so the next prime after any x below kTop has a flag.
  const std::vector<bool> composite = sieve(kTop + 1000);
  // This test runs only on the configuration with 542 words and 32-bit digits; the sieve above is
  // built before the skip.
  if (GetParam().wordLimit != 542 || GetParam().digitBits != 32) GTEST_SKIP() << "the same on every build";
  const functions::PrimeTables primes(m);
  std::uint32_t expected = 2;
  for (std::uint32_t x = 0; x < kTop; ++x) {
    // expected is kept as the least prime above x. Once x reaches it, it moves on: x = 0 and 1
    // expect 2, and x = 2 expects 3.
    if (x >= expected) {
      expected = x + 1;
      while (composite[expected]) ++expected;
    }
    ASSERT_EQ(expected, functions::nextPrime(primes, x)) << "nxtprm " << x;
  }
}

TEST_P(NumberTheoryTest, NxtprmAgreesWithGmpUpTo2To32) {
  const functions::PrimeTables primes(m);
  Mpz next;
  for (int i = 0; i < 2000; ++i) {
    std::uint32_t x = static_cast<std::uint32_t>(random_());
    // Every fourth argument lies within 100 of 2^32 - 1.
    if (i % 4 == 0) x = 0xFFFFFFFFu - static_cast<std::uint32_t>(random_() % 100);  // the last primes
    mpz_nextprime(next.get(), Mpz(static_cast<long>(x)).get());
    // Past 32 bits there is no next prime, and nextPrime is expected to give 0.
    const std::uint32_t expected = mpz_cmp_ui(next.get(), 0xFFFFFFFFu) > 0 ? 0 : static_cast<std::uint32_t>(mpz_get_ui(next.get()));
    ASSERT_EQ(expected, functions::nextPrime(primes, x)) << "nxtprm " << x;
  }
}

TEST_P(NumberTheoryTest, NxtprmSearchAgreesWithTheWindowSieve) {
  if (GetParam().wordLimit != 542 || GetParam().digitBits != 32) GTEST_SKIP() << "the same on every build";
  const functions::PrimeTables primes(m);
  for (int i = 0; i < 1000; ++i) {
    // Arguments stay below 0xFFFFFFFE.
    std::uint32_t x = static_cast<std::uint32_t>(random_()) % 0xFFFFFFFEu;
    // Every fourth argument lies in the 1000 values from 262144 up.
    if (i % 4 == 0) x = 262144 + static_cast<std::uint32_t>(random_() % 1000);  // where the search takes over
    ASSERT_EQ(functions::sieveNextPrime(primes, x), functions::nextPrime(primes, x)) << "nxtprm " << x;
  }
}

TEST_P(NumberTheoryTest, PrmdivEulAndMoebAgreeWithTrialDivision) {
  for (int i = 0; i < 60; ++i) {
    const std::uint64_t n = 1 + random_() % (i < 30 ? 100000 : 0xFFFFFFFFull);
    // least stays n until a factor is found, so n = 1 expects prmdiv 1, eul 1 and moeb 1.
    std::uint64_t rest = n, phi = 1, least = n;
    int mu = 1;
    for (std::uint64_t p = 2; p * p <= rest; ++p) {
      if (rest % p != 0) continue;
      if (least == n) least = p;
      unsigned e = 0;
      while (rest % p == 0) rest /= p, ++e;
      phi *= (p - 1);
      for (unsigned k = 1; k < e; ++k) phi *= p;
      // A repeated factor sets mu to 0, and later sign flips leave it at 0. For example, 12 gives
      // phi = 1*2 (from 2^2) * 2 (from 3) = 4 and mu = 0.
      mu = e > 1 ? 0 : -mu;
    }
    // A remainder above 1 is a single prime factor with exponent 1.
    if (rest > 1) {
      if (least == n) least = rest;
      phi *= rest - 1;
      mu = -mu;
    }
    const std::string ns = std::to_string(n);
    EXPECT_MPZ_EQ(Mpz(static_cast<long>(least)), integerOf("prmdiv(" + ns + ")"), "prmdiv " + ns);
    EXPECT_MPZ_EQ(Mpz(static_cast<long>(phi)), integerOf("eul(" + ns + ")"), "eul " + ns);
    EXPECT_MPZ_EQ(Mpz(mu), integerOf("moeb(" + ns + ")"), "moeb " + ns);
  }
  // Long arguments: primes above 2^17 times a prime below it or not; the least divisor below
  // 2^17, or 0 when there is none.
  Mpz p1(131101), p2(131129), small(65537);
  // p1 rises to the next prime each time. Odd iterations multiply only primes above 2^17, so
  // prmdiv( must give 0 for them.
  for (int i = 0; i < 10; ++i) {
    Mpz x;
    // The exponent of p2 runs from 1 to a quarter of the word limit.
    mpz_pow_ui(x.get(), p2.get(), 1 + random_() % (limit() / 4));
    mpz_nextprime(p1.get(), p1.get());
    mpz_mul(x.get(), x.get(), p1.get());
    Mpz expected(0);
    if (i % 2 == 0) {
      mpz_set_ui(small.get(), 2 + random_() % 131000);
      mpz_nextprime(small.get(), small.get());
      mpz_mul(x.get(), x.get(), small.get());
      expected = small;
    }
    setVariable("x", x);
    EXPECT_MPZ_EQ(expected, integerOf("prmdiv(x)"), "prmdiv " + x.decimal());
  }
  // A number of the word limit without a factor below 65536 is refused.
  Mpz huge;
  // Each factor 65537 is just over 2^16, so limit - 1 of them need exactly limit words. With 542
  // words, the result is about 8656.01 bits, just past 541 words.
  mpz_ui_pow_ui(huge.get(), 65537, limit() - 1);
  setVariable("x", huge);
  EXPECT_EQ(Msg::IllegalParameter, errorOfExpression("prmdiv(x)"));
}

INSTANTIATE_TEST_SUITE_P(Builds, NumberTheoryTest, ::testing::Values(kStandard32, kStandard16, kLarge32, kLarge16),
                         [](const auto& info) {
                           // Test names join the word limit and the digit width, so each
                           // configuration's results are told apart.
                           return std::to_string(info.param.wordLimit) + "words" + std::to_string(info.param.digitBits) + "bit";
                         });

}  // namespace
}  // namespace kestra::testing
