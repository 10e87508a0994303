// Rationals and whole values for the GMP oracle: integers and rationals read from values and
// written as values in normal form, so that a result can be compared word for word.
#pragma once
#include <gmp.h>

#include <string>
#include <vector>

#include "numbers/value.h"
#include "tests/unit/gmp_oracle.h"

namespace kestra::testing {

class Mpq {
 public:
  Mpq() { mpq_init(v); }
  ~Mpq() { mpq_clear(v); }
  Mpq(const Mpq&) = delete;
  Mpq& operator=(const Mpq&) = delete;
  mpq_t v;
};

/// The signed magnitude of an integer or real value (a real's scale is the caller's).
inline void toMpz(mpz_ptr out, numbers::ConstValueRef v) { mpz_set(out, Mpz(v).get()); }

/// Writes sign and magnitude of x with the given type code (Integer or Real); zero is the integer 0.
inline void storeMpz(numbers::ValueRef out, mpz_srcptr x, numbers::Type type = numbers::Type::Integer) {
  std::size_t count = 0;
  if (mpz_sgn(x) != 0) mpz_export(out.payload(), &count, -1, 2, 0, 0, x);
  out.setHeader(count == 0 ? numbers::kZeroHeader
                           : numbers::makeHeader(type, static_cast<std::uint16_t>(count), mpz_sgn(x) < 0));
}

/// An integer or rational value as an exact fraction.
inline void toMpq(mpq_t out, numbers::ConstValueRef v) {
  if (v.type() == numbers::Type::Rational) {
    toMpz(mpq_numref(out), numbers::firstPart(v));
    toMpz(mpq_denref(out), numbers::secondPart(v));
  } else {
    toMpz(mpq_numref(out), v);
    mpz_set_ui(mpq_denref(out), 1);
  }
}

/// Writes a canonical fraction in normal form: the integer when the denominator is 1.
inline void storeMpq(numbers::ValueRef out, const mpq_t x) {
  if (mpz_cmp_ui(mpq_denref(x), 1) == 0) {
    storeMpz(out, mpq_numref(x));
    return;
  }
  const numbers::ValueRef num(out.payload());
  storeMpz(num, mpq_numref(x));
  const numbers::ValueRef den(num.bytes() + num.sizeBytes());
  storeMpz(den, mpq_denref(x));
  out.setHeader(numbers::makeHeader(numbers::Type::Rational,
                                    static_cast<std::uint16_t>((num.sizeBytes() + den.sizeBytes()) / 2)));
}

inline std::string text(const mpq_t x) {
  std::vector<char> buf(mpz_sizeinbase(mpq_numref(x), 10) + mpz_sizeinbase(mpq_denref(x), 10) + 3);
  return mpq_get_str(buf.data(), 10, x);
}

/// The words of a value, header included, for exact comparison.
inline std::vector<std::uint16_t> wordsOf(numbers::ConstValueRef v) {
  std::vector<std::uint16_t> w(v.length() + 1u);
  w[0] = v.header();
  for (std::size_t i = 0; i < v.length(); ++i) w[i + 1] = v.word(i);
  return w;
}

}  // namespace kestra::testing
