// Polynomials over the integers modulo a prime p < 65536 in host memory, and the arithmetic on
// them: one word per coefficient, every product one 32-bit multiply, sums of products gathered
// in 64 bits and reduced once per coefficient.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "numbers/value.h"
#include "numbers/work_value.h"

namespace kestra {
struct Machine;
}

namespace kestra::numbers::modpoly {

/// Room for the product of two polynomials of the largest word limit before it is reduced.
constexpr std::size_t kCapacity = 2 * kWorkWords;

/// Coefficients from the constant term up; normalized: n == 0 (the zero polynomial) or c[n-1] != 0.
struct Poly {
  std::array<std::uint16_t, kCapacity> c;
  std::size_t n = 0;
  bool isZero() const { return n == 0; }
  std::size_t degree() const { return n - 1; }
  /// The constant `value` (already reduced), zero when it is 0.
  void setConstant(std::uint16_t value);
  /// True for the polynomial x.
  bool isX() const { return n == 2 && c[0] == 0 && c[1] == 1; }
};

/// The modulus word of a modular polynomial value.
inline std::uint16_t modulusOf(ConstValueRef v) { return v.word(0); }
/// Coefficient count of a modular polynomial value.
inline std::size_t countOf(ConstValueRef v) { return v.length() - 1u; }

/// a^-1 mod p for a not divisible by p (extended Euclid).
std::uint16_t inverse(std::uint32_t a, std::uint32_t p);
/// a^e mod p.
std::uint16_t power(std::uint32_t a, std::uint64_t e, std::uint32_t p);
/// The residue of an integer value in 0..p-1 (negative integers too).
std::uint16_t reduceInteger(ConstValueRef integer, std::uint32_t p);

/// The modulus of a modular polynomial value, which must be the current modulus
/// (Msg::IllegalModulus otherwise).
std::uint16_t checkModulus(const Machine& m, ConstValueRef modularPolynomial);
/// An operand of a modular operation: a modular polynomial made under the current modulus, or an
/// integer taken as its residue (Msg::IllegalModulus when no modulus is set); IP for any other
/// value. Returns the modulus.
std::uint16_t loadOperand(const Machine& m, Poly& out, ConstValueRef v);

/// Copies the coefficients of a modular polynomial value.
void load(Poly& out, ConstValueRef v);
/// Stores `a` as a modular polynomial with modulus p, the integer 0 when it is zero. Raises
/// Msg::Overflow when it needs more than the word limit.
void store(const Machine& m, ValueRef out, const Poly& a, std::uint16_t p);

/// Drops the zero coefficients at the top.
void normalize(Poly& a);
/// out := a + b. Any of the three may be the same.
void add(Poly& out, const Poly& a, const Poly& b, std::uint32_t p);
/// a := -a.
void negate(Poly& a, std::uint32_t p);
/// a := a * k for a residue k.
void scale(Poly& a, std::uint32_t k, std::uint32_t p);
/// out := a * b (schoolbook). out may be a or b; a.n + b.n must not exceed kCapacity + 1.
void multiply(Poly& out, const Poly& a, const Poly& b, std::uint32_t p);
/// out := a * a, each cross product taken once. out may be a; 2 * a.n must not exceed kCapacity + 1.
void square(Poly& out, const Poly& a, std::uint32_t p);
/// Long division of a by a nonzero b: remainder := a mod b, quotient (when given) := a div b.
/// remainder may be a; quotient must be neither a nor b nor remainder.
void divide(Poly* quotient, Poly& remainder, const Poly& a, const Poly& b, std::uint32_t p);
/// a made monic (each coefficient times the inverse of the highest); zero stays zero.
void makeMonic(Poly& a, std::uint32_t p);

}  // namespace kestra::numbers::modpoly
