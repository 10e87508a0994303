// Polynomial arithmetic against a schoolbook reference on mpz coefficient vectors: products,
// division with remainder, gcd and modpow modulo a prime, and products of general polynomials
// with multi-word integer coefficients, on seeded random polynomials up to the word limit of
// every build.
#include <gmp.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "numbers/value.h"
#include "unit/exec/variable_fixture.h"
#include "unit/gmp_oracle.h"

namespace kestra::testing {
namespace {

using numbers::Type;

/// Coefficients from the constant term up; no zero at the top.
using Poly = std::vector<Mpz>;

void trim(Poly& a) {
  while (!a.empty() && a.back().isZero()) a.pop_back();
}

/// The reference: schoolbook arithmetic, each coefficient reduced into 0..p-1 when p is nonzero.
struct Reference {
  unsigned long p;  // 0: integer coefficients

  void reduce(Mpz& x) const {
    if (p != 0) mpz_fdiv_r_ui(x.get(), x.get(), p);
  }

  Poly multiply(const Poly& a, const Poly& b) const {
    if (a.empty() || b.empty()) return {};
    Poly r(a.size() + b.size() - 1);
    for (std::size_t i = 0; i < a.size(); ++i) {
      for (std::size_t j = 0; j < b.size(); ++j) mpz_addmul(r[i + j].get(), a[i].get(), b[j].get());
    }
    for (auto& c : r) reduce(c);
    trim(r);
    return r;
  }

  /// a = q * b + r with deg r < deg b, modulo p.
  void divide(const Poly& a, const Poly& b, Poly& q, Poly& r) const {
    r = a;
    q.clear();
    if (a.size() < b.size()) return;
    q.resize(a.size() - b.size() + 1);
    Mpz inverse;
    mpz_set_ui(inverse.get(), p);
    mpz_invert(inverse.get(), b.back().get(), inverse.get());
    for (std::size_t k = q.size(); k-- > 0;) {
      if (r.size() != b.size() + k) continue;
      mpz_mul(q[k].get(), r.back().get(), inverse.get());
      reduce(q[k]);
      for (std::size_t j = 0; j < b.size(); ++j) {
        mpz_submul(r[k + j].get(), q[k].get(), b[j].get());
        reduce(r[k + j]);
      }
      trim(r);
    }
  }

  Poly remainder(const Poly& a, const Poly& b) const {
    Poly q, r;
    divide(a, b, q, r);
    return r;
  }

  Poly monic(Poly a) const {
    if (a.empty()) return a;
    Mpz inverse;
    mpz_set_ui(inverse.get(), p);
    mpz_invert(inverse.get(), a.back().get(), inverse.get());
    for (auto& c : a) {
      mpz_mul(c.get(), c.get(), inverse.get());
      reduce(c);
    }
    return a;
  }

  Poly gcd(Poly a, Poly b) const {
    while (!b.empty()) {
      Poly r = remainder(a, b);
      a = std::move(b);
      b = std::move(r);
    }
    return monic(a);
  }

  /// a^n mod m by right-to-left binary powering (another order than the interpreter's).
  Poly powerModulo(const Poly& a, std::uint64_t n, const Poly& m) const {
    Poly result{Mpz(1)};
    Poly base = remainder(a, m);
    for (; n != 0; n >>= 1) {
      if (n & 1) result = remainder(multiply(result, base), m);
      base = remainder(multiply(base, base), m);
    }
    return remainder(result, m);
  }
};

class PolynomialTest : public vars::VariableFixture, public ::testing::WithParamInterface<BuildConfig> {
 protected:
  PolynomialTest() : VariableFixture(GetParam()) { random_.seed(20261213 + GetParam().wordLimit + GetParam().digitBits); }

  std::size_t limit() const { return GetParam().wordLimit; }

  /// A polynomial of exactly `count` coefficients (top one nonzero) with residues below p, zero
  /// now and then, or with `words`-word signed integers when p is 0.
  Poly randomPoly(std::size_t count, unsigned long p, std::size_t words = 1) {
    Poly a(count);
    for (std::size_t i = 0; i < count; ++i) {
      if (p != 0) {
        mpz_set_ui(a[i].get(), random_() % 5 == 0 ? 0 : random_() % p);
      } else {
        for (std::size_t w = 0, n = 1 + random_() % words; w < n; ++w) {
          mpz_mul_2exp(a[i].get(), a[i].get(), 16);
          mpz_add_ui(a[i].get(), a[i].get(), random_() & 0xFFFF);
        }
        if (random_() % 2) mpz_neg(a[i].get(), a[i].get());
      }
    }
    if (a.back().isZero()) mpz_set_ui(a.back().get(), 1);
    return a;
  }

  std::size_t randomCount(std::size_t most) { return 1 + random_() % most; }

  /// The value words (header first) of `a` as the interpreter holds it.
  std::vector<std::uint16_t> encode(const Poly& a, unsigned long p) {
    if (a.empty()) return {numbers::kZeroHeader};
    std::vector<std::uint16_t> words{0};
    words.push_back(p != 0 ? static_cast<std::uint16_t>(p) : static_cast<std::uint16_t>(a.size()));
    for (const Mpz& c : a) {
      if (p != 0) {
        words.push_back(static_cast<std::uint16_t>(mpz_get_ui(c.get())));
        continue;
      }
      std::vector<std::uint16_t> magnitude((mpz_sizeinbase(c.get(), 2) + 15) / 16);
      std::size_t n = 0;
      if (!c.isZero()) mpz_export(magnitude.data(), &n, -1, 2, 0, 0, c.get());
      words.push_back(n == 0 ? 0 : numbers::makeHeader(Type::Integer, static_cast<std::uint16_t>(n), mpz_sgn(c.get()) < 0));
      words.insert(words.end(), magnitude.begin(), magnitude.begin() + static_cast<std::ptrdiff_t>(n));
    }
    const Type type = p != 0 ? Type::ModPolynomial : Type::Polynomial;
    words[0] = numbers::makeHeader(type, static_cast<std::uint16_t>(words.size() - 1));
    return words;
  }

  /// Assigns `a` to the variable `name` by way of `res`.
  void setPoly(const std::string& name, const Poly& a, unsigned long p) {
    const std::vector<std::uint16_t> words = encode(a, p);
    ASSERT_LE(words.size(), limit() + 1);
    const numbers::ValueRef res = numbers::resValue(m);
    for (std::size_t i = 1; i < words.size(); ++i) res.setWord(i - 1, words[i]);
    res.setHeader(words[0]);
    type(name + "=res");
  }

  void expectValue(const std::string& expression, const Poly& expected, unsigned long p) {
    EXPECT_EQ(encode(expected, p), valueOf(expression)) << expression << " modulo " << p << " on degrees " << degrees_;
  }

  std::mt19937_64 random_;
  std::string degrees_;
};

constexpr unsigned long kPrimes[] = {2, 3, 251, 40009, 65521};

TEST_P(PolynomialTest, ModularProductsAndDivisionAgreeWithTheReference) {
  for (unsigned long p : kPrimes) {
    const Reference ref{p};
    type("modulus=" + std::to_string(p));
    for (int i = 0; i < 6; ++i) {
      // The product needs deg a + deg b + 2 words; i == 0 reaches the limit exactly.
      const std::size_t countA = i == 0 ? limit() / 2 : randomCount(limit() / 2);
      const std::size_t countB = i == 0 ? limit() - countA : randomCount(limit() - countA);
      const Poly a = randomPoly(countA, p), b = randomPoly(countB, p);
      degrees_ = std::to_string(countA - 1) + ", " + std::to_string(countB - 1);
      setPoly("a", a, p);
      setPoly("b", b, p);
      const Poly product = ref.multiply(a, b);
      expectValue("a*b", product, p);
      expectValue("a*a", ref.multiply(a, a), p);
      expectValue("a^2", ref.multiply(a, a), p);
      setPoly("c", product, p);
      Poly q, r;
      ref.divide(a, b, q, r);
      expectValue("a\\b", q, p);
      expectValue("res", r, p);
      expectValue("a@b", r, p);
      expectValue("c\\a", b, p);
      expectValue("(c+b)@a", ref.remainder(b, a), p);
    }
  }
  type("modulus=0");
}

TEST_P(PolynomialTest, ModularGcdAndModpowAgreeWithTheReference) {
  for (unsigned long p : kPrimes) {
    const Reference ref{p};
    type("modulus=" + std::to_string(p));
    for (int i = 0; i < 4; ++i) {
      // A common factor f: gcd(f g, f h) is f times gcd(g, h), made monic.
      const std::size_t countF = randomCount(limit() / 6);
      const Poly f = randomPoly(countF, p);
      const Poly a = ref.multiply(f, randomPoly(randomCount(limit() / 3), p));
      const Poly b = ref.multiply(f, randomPoly(randomCount(limit() / 3), p));
      degrees_ = std::to_string(a.size() - 1) + ", " + std::to_string(b.size() - 1);
      setPoly("a", a, p);
      setPoly("b", b, p);
      const Poly g = ref.gcd(a, b);
      if (a.size() == 1 || b.size() == 1) continue;  // a constant makes the gcd 1 outright
      expectValue("gcd(a,b)", g, p);
      expectValue("gcd(b,a)", g, p);
      // A modulus at the word limit (squares before reduction are twice as long) with a short
      // exponent, and shorter ones with exponents of up to 64 bits.
      const Poly modulus = randomPoly(i == 0 ? limit() - 1 : randomCount(limit() / 4), p);
      if (modulus.size() < 2) continue;
      setPoly("m", modulus, p);
      const std::uint64_t n = i == 0 ? 2 + random_() % 8 : random_() >> (random_() % 64);
      type("n=" + std::to_string(n));
      expectValue("modpow(a,n,m)", ref.powerModulo(a, n, modulus), p);
    }
  }
  type("modulus=0");
}

TEST_P(PolynomialTest, GeneralProductsAndExactQuotientsAgreeWithTheReference) {
  const Reference ref{0};
  for (int i = 0; i < 6; ++i) {
    // Coefficients of up to four words; the product's coefficients grow, so the degrees stay lower.
    const Poly a = randomPoly(randomCount(limit() / 24), 0, 4);
    const Poly b = randomPoly(randomCount(limit() / 24), 0, 4);
    degrees_ = std::to_string(a.size() - 1) + ", " + std::to_string(b.size() - 1);
    setPoly("a", a, 0);
    setPoly("b", b, 0);
    const Poly product = ref.multiply(a, b);
    expectValue("a*b", product, 0);
    expectValue("a*b-b*a", {}, 0);
    setPoly("c", product, 0);
    expectValue("c\\a", b, 0);
    expectValue("res", {}, 0);
    expectValue("c@b", {}, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, PolynomialTest, ::testing::Values(kStandard32, kStandard16, kLarge32, kLarge16),
                         [](const auto& info) {
                           return std::to_string(info.param.wordLimit) + "words" + std::to_string(info.param.digitBits) + "bit";
                         });

}  // namespace
}  // namespace kestra::testing
