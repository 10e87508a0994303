// The elementary functions and constants against values computed here from exact rational series
// with GMP (and published digits of Euler's constant): at several fraction lengths each result
// must lie within a few units of its last word of the true value.
#include <gmp.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "unit/constants_image.h"
#include "unit/exec/variable_fixture.h"
#include "unit/gmp_oracle.h"

namespace kestra::testing {
namespace {

// Fixed point at B bits: an Mpz X stands for X / 2^B. The series below lose a few units of
// 2^-B; the comparison keeps kGuardBits above that.
constexpr unsigned long kGuardBits = 64;

Mpz one(unsigned long bits) {
  Mpz x;
  mpz_setbit(x.get(), bits);
  return x;
}

/// p / q * 2^bits truncated toward zero, q > 0 (as a rational becomes a real). Every step below
/// truncates toward zero too, so that the terms of a negative argument also reach zero.
Mpz fixedOf(long p, long q, unsigned long bits) {
  Mpz x;
  mpz_set_si(x.get(), p);
  mpz_mul_2exp(x.get(), x.get(), bits);
  mpz_tdiv_q_ui(x.get(), x.get(), static_cast<unsigned long>(q));
  return x;
}

Mpz times(const Mpz& a, const Mpz& b, unsigned long bits) {
  Mpz r;
  mpz_mul(r.get(), a.get(), b.get());
  mpz_tdiv_q_2exp(r.get(), r.get(), bits);
  return r;
}

Mpz over(const Mpz& a, const Mpz& b, unsigned long bits) {
  Mpz r;
  mpz_mul_2exp(r.get(), a.get(), bits);
  mpz_tdiv_q(r.get(), r.get(), b.get());
  return r;
}

/// sum_k sign^k x^(2k + first) / (2k + first)! or, with `factorial` clear, / (2k + first):
/// the Taylor series of exp (step 1), sin, cos, atan and atanh.
Mpz series(const Mpz& x, unsigned long bits, unsigned long first, unsigned long step, bool alternate, bool factorial) {
  Mpz power = first == 0 ? one(bits) : x;
  const Mpz factor = step == 1 ? x : times(x, x, bits);
  Mpz sum;
  for (unsigned long k = first, i = 0; mpz_sgn(power.get()) != 0; k += step, ++i) {
    Mpz term = power;
    if (!factorial && k > 0) mpz_tdiv_q_ui(term.get(), term.get(), k);
    if (alternate && i % 2 == 1) {
      mpz_sub(sum.get(), sum.get(), term.get());
    } else {
      mpz_add(sum.get(), sum.get(), term.get());
    }
    power = times(power, factor, bits);
    if (factorial) {
      for (unsigned long d = k + 1; d <= k + step; ++d) mpz_tdiv_q_ui(power.get(), power.get(), d);
    }
  }
  return sum;
}

Mpz expOf(const Mpz& x, unsigned long bits) {
  if (mpz_sgn(x.get()) >= 0) return series(x, bits, 0, 1, false, true);
  Mpz magnitude;
  mpz_neg(magnitude.get(), x.get());
  return over(one(bits), series(magnitude, bits, 0, 1, false, true), bits);
}

Mpz atanOf(long p, long q, unsigned long bits) { return series(fixedOf(p, q, bits), bits, 1, 2, true, false); }

/// pi = 16 atan(1/5) - 4 atan(1/239).
Mpz piOf(unsigned long bits) {
  Mpz a = atanOf(1, 5, bits), b = atanOf(1, 239, bits), r;
  mpz_mul_ui(a.get(), a.get(), 16);
  mpz_mul_ui(b.get(), b.get(), 4);
  mpz_sub(r.get(), a.get(), b.get());
  return r;
}

/// A reference for argument p / q.
using Reference = std::function<Mpz(long p, long q, unsigned long bits)>;

struct FunctionCase {
  const char* name;  // the interpreter's function, applied to p//q
  long p;
  long q;
  Reference reference;
};

const std::vector<FunctionCase>& functionCases() {
  static const std::vector<FunctionCase> cases = {
      {"sqrt(", 2, 1,
       [](long p, long q, unsigned long bits) {
         Mpz x = fixedOf(p, q, 2 * bits);
         mpz_sqrt(x.get(), x.get());
         return x;
       }},
      {"exp(", 1, 3, [](long p, long q, unsigned long b) { return expOf(fixedOf(p, q, b), b); }},
      {"exp(", 10, 1, [](long p, long q, unsigned long b) { return expOf(fixedOf(p, q, b), b); }},
      {"exp(", -7, 4, [](long p, long q, unsigned long b) { return expOf(fixedOf(p, q, b), b); }},
      {"log(", 7, 1,
       [](long p, long q, unsigned long b) {
         Mpz r = series(fixedOf(p - q, p + q, b), b, 1, 2, false, false);
         mpz_mul_2exp(r.get(), r.get(), 1);
         return r;
       }},
      {"log(", 1, 5,
       [](long p, long q, unsigned long b) {
         Mpz r = series(fixedOf(p - q, p + q, b), b, 1, 2, false, false);
         mpz_mul_2exp(r.get(), r.get(), 1);
         return r;
       }},
      {"sin(", 1, 1, [](long p, long q, unsigned long b) { return series(fixedOf(p, q, b), b, 1, 2, true, true); }},
      {"sin(", -5, 2, [](long p, long q, unsigned long b) { return series(fixedOf(p, q, b), b, 1, 2, true, true); }},
      {"cos(", 11, 2, [](long p, long q, unsigned long b) { return series(fixedOf(p, q, b), b, 0, 2, true, true); }},
      {"tan(", 7, 5,
       [](long p, long q, unsigned long b) {
         const Mpz x = fixedOf(p, q, b);
         return over(series(x, b, 1, 2, true, true), series(x, b, 0, 2, true, true), b);
       }},
      {"atan(", 1, 3, [](long p, long q, unsigned long b) { return atanOf(p, q, b); }},
      {"atan(", -3, 5, [](long p, long q, unsigned long b) { return atanOf(p, q, b); }},
      {"atan(", 7, 1,
       [](long p, long q, unsigned long b) {  // pi/2 - atan(1/7)
         Mpz r = piOf(b);
         mpz_fdiv_q_2exp(r.get(), r.get(), 1);
         mpz_sub(r.get(), r.get(), atanOf(q, p, b).get());
         return r;
       }},
      {"sinh(", 3, 2,
       [](long p, long q, unsigned long b) {
         const Mpz x = fixedOf(p, q, b);
         Mpz minus, r;
         mpz_neg(minus.get(), x.get());
         mpz_sub(r.get(), expOf(x, b).get(), expOf(minus, b).get());
         mpz_fdiv_q_2exp(r.get(), r.get(), 1);
         return r;
       }},
      {"cosh(", -1, 2,
       [](long p, long q, unsigned long b) {
         const Mpz x = fixedOf(p, q, b);
         Mpz minus, r;
         mpz_neg(minus.get(), x.get());
         mpz_add(r.get(), expOf(x, b).get(), expOf(minus, b).get());
         mpz_fdiv_q_2exp(r.get(), r.get(), 1);
         return r;
       }},
      {"pi(", 22, 7,
       [](long p, long q, unsigned long b) {
         Mpz r = piOf(b);
         mpz_mul_si(r.get(), r.get(), p);
         mpz_fdiv_q_ui(r.get(), r.get(), static_cast<unsigned long>(q));
         return r;
       }},
  };
  return cases;
}

// Euler's constant, 100 published decimals.
constexpr const char* kEulerDigits =
    "57721566490153286060651209008240243104215933593992359880576723488486772677766467093694706329174674";

class ElementaryTest : public vars::VariableFixture, public ::testing::WithParamInterface<BuildConfig> {
 protected:
  ElementaryTest() : VariableFixture(GetParam()) {
    static const std::vector<unsigned char> image = constantsImage();
    EXPECT_FALSE(image.empty());
    std::copy(image.begin(), image.end(), m.mem.at(m.plan.constantsSeg, 0));
  }

  void setPoint(unsigned point) {
    type("point " + std::to_string(point));
    ASSERT_EQ(point, m.settings.point);
  }

  /// The value of `expression` (an integer or a real) times 2^bits, bits >= 16 * point.
  Mpz scaledValueOf(const std::string& expression, unsigned long bits) {
    const std::vector<std::uint16_t> v = valueOf(expression);
    const auto type = static_cast<numbers::Type>(v[0] & numbers::kTypeMask);
    EXPECT_TRUE(type == numbers::Type::Integer || type == numbers::Type::Real) << expression;
    Mpz x(std::span<const std::uint16_t>(v).subspan(1));
    if (v[0] & numbers::kSignBit) mpz_neg(x.get(), x.get());
    mpz_mul_2exp(x.get(), x.get(), type == numbers::Type::Real ? bits - 16 * m.settings.point : bits);
    return x;
  }

  /// Expects |value - reference| to be at most `units` units of the last fraction word, plus as
  /// many relative to the size of the value (the scaling of exp( carries the error of ln 2).
  void expectClose(const std::string& expression, const Mpz& reference, unsigned long bits, unsigned long units) {
    const Mpz value = scaledValueOf(expression, bits);
    Mpz error, allowed;
    mpz_sub(error.get(), value.get(), reference.get());
    mpz_abs(error.get(), error.get());
    mpz_abs(allowed.get(), reference.get());
    mpz_fdiv_q_2exp(allowed.get(), allowed.get(), bits);
    mpz_add_ui(allowed.get(), allowed.get(), 1);
    mpz_mul_ui(allowed.get(), allowed.get(), units);
    mpz_mul_2exp(allowed.get(), allowed.get(), bits - 16 * m.settings.point);
    EXPECT_LE(mpz_cmp(error.get(), allowed.get()), 0)
        << expression << " at point " << m.settings.point << ": error of " << mpz_sizeinbase(error.get(), 2)
        << " bits, allowed " << mpz_sizeinbase(allowed.get(), 2) << "\n value     " << value.decimal()
        << "\n reference " << reference.decimal();
  }

  /// Every term of a series is truncated, so a result may lose about one unit of its last word
  /// per term, and the terms grow in number with the fraction length.
  unsigned long allowedUnits() const { return 8ul * (16 + m.settings.point); }

  /// Fraction lengths to try: short, middle, and the longest where the quotients inside the
  /// functions still fit the word limit.
  std::vector<unsigned> points() const {
    return {2, 7, 64, static_cast<unsigned>(GetParam().wordLimit / 2 - 2)};
  }
};

TEST_P(ElementaryTest, FunctionsLieWithinAFewUnitsOfTheirTrueValues) {
  for (const unsigned point : points()) {
    setPoint(point);
    const unsigned long bits = 16ul * point + kGuardBits;
    for (const FunctionCase& c : functionCases()) {
      const std::string expression = std::string(c.name) + "(" + std::to_string(c.p) + ")//" + std::to_string(c.q) + ")";
      expectClose(expression, c.reference(c.p, c.q, bits), bits, allowedUnits());
    }
  }
}

TEST_P(ElementaryTest, ConstantsAreTruncatedTrueValuesAtEveryFractionLength) {
  // Up to the longest fraction: beyond the 550 stored words the large programs compute them.
  const auto largest = static_cast<unsigned>(GetParam().wordLimit - 1);
  for (const unsigned point : {2u, 11u, std::min(550u, largest), largest}) {
    setPoint(point);
    const unsigned long bits = 16ul * point;
    Mpz pi = piOf(bits + kGuardBits);
    mpz_fdiv_q_2exp(pi.get(), pi.get(), kGuardBits);
    EXPECT_EQ(0, mpz_cmp(pi.get(), scaledValueOf("#pi", bits).get())) << "#pi at point " << point;
    EXPECT_EQ(0, mpz_cmp(pi.get(), scaledValueOf("pai", bits).get()));
    Mpz e = expOf(one(bits + kGuardBits), bits + kGuardBits);
    mpz_fdiv_q_2exp(e.get(), e.get(), kGuardBits);
    EXPECT_EQ(0, mpz_cmp(e.get(), scaledValueOf("#e", bits).get())) << "#e at point " << point;
    if (point <= 20) {
      Mpz gamma;
      mpz_set_str(gamma.get(), kEulerDigits, 10);
      mpz_mul_2exp(gamma.get(), gamma.get(), bits);
      Mpz ten;
      mpz_ui_pow_ui(ten.get(), 10, std::string(kEulerDigits).size());
      mpz_fdiv_q(gamma.get(), gamma.get(), ten.get());
      EXPECT_EQ(0, mpz_cmp(gamma.get(), scaledValueOf("#euler", bits).get())) << "#euler at point " << point;
    }
  }
}

TEST_P(ElementaryTest, SineOfLongArgumentsReducesWithPiBeyondTheStoredWords) {
  // sin(x) for x of several integer words needs pi at point + (integer words) fraction words.
  const unsigned point = static_cast<unsigned>(GetParam().wordLimit) - 12;
  setPoint(point);
  const unsigned long bits = 16ul * point + kGuardBits;
  const Mpz pi = piOf(bits + 256);
  // x = 2^80 + 1/3: reduce exactly with the long pi, then the Taylor series.
  Mpz x = fixedOf(1, 3, bits + 256), q, r;
  mpz_setbit(x.get(), 80 + bits + 256);
  mpz_fdiv_qr(q.get(), r.get(), x.get(), pi.get());
  mpz_fdiv_q_2exp(r.get(), r.get(), 256);
  Mpz reference = series(r, bits, 1, 2, true, true);
  if (mpz_odd_p(q.get())) mpz_neg(reference.get(), reference.get());
  expectClose("sin(2^80+1//3)", reference, bits, allowedUnits());
}

struct ErrorCase {
  std::string expression;
  Msg error;
};

TEST_P(ElementaryTest, DomainAndLimitErrors) {
  const std::string largest = std::to_string(GetParam().wordLimit - 1);
  const std::string longInteger = "2^(16*" + std::to_string(GetParam().wordLimit - 6) + ")";
  const ErrorCase cases[] = {
      {"point 4:z=log(0)", Msg::IllegalParameter},
      {"point 4:z=log(-0.0)", Msg::IllegalParameter},
      {"point 4:z=sqrt(\"4\")", Msg::IllegalParameter},
      {"point 4:z=exp(\"1\")", Msg::IllegalParameter},
      {"point 4:z=besselj(1015,1)", Msg::IllegalParameter},
      {"point 4:z=besselj(-1,1)", Msg::IllegalParameter},
      {"point 4:z=besseli(1.5,1)", Msg::IllegalParameter},
      {"point 4:z=besselj(2)", Msg::IllegalParameter},
      {"point 4:z=exp(10^5)", Msg::Overflow},
      {"point 4:z=sin(" + longInteger + ")", Msg::IllegalParameter},
      {"point " + largest + ":z=exp(-1)", Msg::Overflow},
      {"point " + largest + ":z=sqrt(2)", Msg::Overflow},
  };
  for (const ErrorCase& c : cases) EXPECT_EQ(c.error, errorOf(c.expression)) << c.expression;
}

INSTANTIATE_TEST_SUITE_P(Builds, ElementaryTest, ::testing::Values(kStandard32, kStandard16, kLarge32, kLarge16),
                         [](const auto& info) {
                           return std::to_string(info.param.wordLimit) + "words" + std::to_string(info.param.digitBits) + "bit";
                         });

}  // namespace
}  // namespace kestra::testing
