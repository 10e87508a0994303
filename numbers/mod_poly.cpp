/*
 * Arithmetic on polynomials whose coefficients are residues modulo p, held as Poly in host memory,
 * and the moves between those and interpreter values (word 0 the modulus, then one word per
 * coefficient). multiply, square and divide add their 32-bit products into the file-wide array
 * sums and only then reduce each coefficient once, through storeReduced. Because storeReduced
 * reads only sums, the output may be one of the operands. add, negate and scale work coefficient
 * by coefficient. loadOperand and checkModulus tie every operand to the machine's current modulus.
 */
#include "numbers/mod_poly.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/magnitude.h"
#include "numbers/word_span.h"

namespace kestra::numbers::modpoly {
namespace {

// Sums of products below p^2 < 2^32: kCapacity of them stay far below 2^64.
std::array<std::uint64_t, kCapacity> sums;

// Reduces the first n sums into out and drops zero top coefficients. The operands have already
// been used up by this point, so out may alias one of them.
void storeReduced(Poly& out, std::size_t n, std::uint32_t p) {
  for (std::size_t k = 0; k < n; ++k) out.c[k] = static_cast<std::uint16_t>(sums[k] % p);
  out.n = n;
  normalize(out);
}

}  // namespace

void Poly::setConstant(std::uint16_t value) {
  c[0] = value;
  n = value == 0 ? 0 : 1;
}

// Extended Euclid that tracks only the coefficient of a. For a = 3 and p = 7, r runs 7, 3, 1, 0
// and s runs 0, 1, -2, 7. That leaves s0 = -2, which is returned as 5, and 3 * 5 = 15 = 1 mod 7.
std::uint16_t inverse(std::uint32_t a, std::uint32_t p) {
  std::int64_t r0 = p, r1 = a % p, s0 = 0, s1 = 1;
  while (r1 != 0) {
    const std::int64_t q = r0 / r1;
    std::int64_t t = r0 - q * r1;
    r0 = r1;
    r1 = t;
    t = s0 - q * s1;
    s0 = s1;
    s1 = t;
  }
  assert(r0 == 1);
  return static_cast<std::uint16_t>(s0 < 0 ? s0 + p : s0);
}

std::uint16_t power(std::uint32_t a, std::uint64_t e, std::uint32_t p) {
  // Square-and-multiply from the low bit of e. Both factors stay below p < 2^16, so each product
  // fits in 64 bits. The expression 1 % p makes p = 1 give 0.
  std::uint64_t result = 1 % p, base = a % p;
  for (; e != 0; e >>= 1) {
    if (e & 1) result = result * base % p;
    base = base * base % p;
  }
  return static_cast<std::uint16_t>(result);
}

std::uint16_t reduceInteger(ConstValueRef integer, std::uint32_t p) {
  if (integer.isZero()) return 0;
  const std::uint32_t r = magnitude::remainderSmall(magnitudeOf(integer), p);
  // A negative integer with residue r maps to p - r. For example, -3 mod 7 gives 4, while r = 0
  // stays 0 rather than becoming p.
  return static_cast<std::uint16_t>(integer.negative() && r != 0 ? p - r : r);
}

std::uint16_t checkModulus(const Machine& m, ConstValueRef modularPolynomial) {
  const std::uint16_t p = modulusOf(modularPolynomial);
  if (p != m.settings.modulus) raise(Msg::IllegalModulus);
  return p;
}

std::uint16_t loadOperand(const Machine& m, Poly& out, ConstValueRef v) {
  if (v.type() == Type::ModPolynomial) {
    const std::uint16_t p = checkModulus(m, v);
    load(out, v);
    return p;
  }
  if (v.type() != Type::Integer) raise(Msg::IllegalParameter);
  const std::uint16_t p = m.settings.modulus;
  // A modulus of 0 means none is set.
  if (p == 0) raise(Msg::IllegalModulus);
  out.setConstant(reduceInteger(v, p));
  return p;
}

void load(Poly& out, ConstValueRef v) {
  out.n = countOf(v);
  // The copy starts past the modulus word and takes two bytes per coefficient.
  std::memcpy(out.c.data(), v.payload() + 2, 2 * out.n);
}

void store(const Machine& m, ValueRef out, const Poly& a, std::uint16_t p) {
  if (a.isZero()) {
    out.setZero();
    return;
  }
  // The word limit counts the modulus word as well as the coefficients.
  if (a.n + 1 > m.config.wordLimit) raise(Msg::Overflow);
  out.setHeader(makeHeader(Type::ModPolynomial, static_cast<std::uint16_t>(a.n + 1)));
  out.setWord(0, p);
  std::memcpy(out.payload() + 2, a.c.data(), 2 * a.n);
}

void normalize(Poly& a) {
  while (a.n > 0 && a.c[a.n - 1] == 0) --a.n;
}

void add(Poly& out, const Poly& a, const Poly& b, std::uint32_t p) {
  const Poly& longer = a.n >= b.n ? a : b;
  const std::size_t common = std::min(a.n, b.n);
  for (std::size_t k = 0; k < common; ++k) {
    const std::uint32_t s = std::uint32_t{a.c[k]} + b.c[k];
    // The sum of two residues is below 2p, so one subtraction reduces it.
    out.c[k] = static_cast<std::uint16_t>(s >= p ? s - p : s);
  }
  // The tail copy is skipped when out already is the longer operand.
  if (&out != &longer) std::copy(longer.c.begin() + common, longer.c.begin() + longer.n, out.c.begin() + common);
  out.n = longer.n;
  // Equal-length operands can cancel at the top, for example 3 + 4 mod 7, so the result must be
  // normalized.
  normalize(out);
}

void negate(Poly& a, std::uint32_t p) {
  for (std::size_t k = 0; k < a.n; ++k) {
    // Zero coefficients stay zero, so every coefficient stays in 0..p-1 and the top stays nonzero.
    if (a.c[k] != 0) a.c[k] = static_cast<std::uint16_t>(p - a.c[k]);
  }
}

void scale(Poly& a, std::uint32_t k, std::uint32_t p) {
  for (std::size_t i = 0; i < a.n; ++i) a.c[i] = static_cast<std::uint16_t>(std::uint64_t{a.c[i]} * k % p);
  // A k of 0 zeroes every coefficient, and normalize then empties the polynomial.
  normalize(a);
}

void multiply(Poly& out, const Poly& a, const Poly& b, std::uint32_t p) {
  if (a.isZero() || b.isZero()) {
    out.n = 0;
    return;
  }
  const std::size_t n = a.n + b.n - 1;
  assert(n <= kCapacity);
  std::fill_n(sums.begin(), n, 0);
  for (std::size_t i = 0; i < a.n; ++i) {
    const std::uint32_t ai = a.c[i];
    if (ai == 0) continue;
    std::uint64_t* row = sums.data() + i;
    // Row i adds a.c[i] * b.c[j] into sums[i + j].
    for (std::size_t j = 0; j < b.n; ++j) row[j] += ai * std::uint32_t{b.c[j]};
  }
  storeReduced(out, n, p);
}

void square(Poly& out, const Poly& a, std::uint32_t p) {
  if (a.isZero()) {
    out.n = 0;
    return;
  }
  const std::size_t n = 2 * a.n - 1;
  assert(n <= kCapacity);
  std::fill_n(sums.begin(), n, 0);
  for (std::size_t i = 0; i + 1 < a.n; ++i) {
    const std::uint32_t ai = a.c[i];
    if (ai == 0) continue;
    // The cross product a.c[i] * a.c[j] for j > i belongs at index i + j, which is 2i + 1 + (j - i
    // - 1).
    std::uint64_t* row = sums.data() + 2 * i + 1;
    const std::uint16_t* rest = a.c.data() + i + 1;
    const std::size_t count = a.n - i - 1;
    for (std::size_t j = 0; j < count; ++j) row[j] += ai * std::uint32_t{rest[j]};
  }
  for (std::size_t i = 0; i < a.n; ++i) {
    // Each sum is reduced before it is doubled, so adding the square term stays small. For 1 + 2x
    // mod 7, sums[1] = 2 becomes 4, giving 1 + 4x + 4x^2.
    sums[2 * i] = 2 * (sums[2 * i] % p) + std::uint64_t{a.c[i]} * a.c[i];
    if (2 * i + 1 < n) sums[2 * i + 1] = 2 * (sums[2 * i + 1] % p);
  }
  storeReduced(out, n, p);
}

void divide(Poly* quotient, Poly& remainder, const Poly& a, const Poly& b, std::uint32_t p) {
  assert(!b.isZero() && quotient != &a && quotient != &b && quotient != &remainder);
  if (a.n < b.n) {
    if (quotient != nullptr) quotient->n = 0;
    if (&remainder != &a) remainder = a;
    return;
  }
  const std::size_t db = b.n - 1;
  const std::uint32_t lead = b.c[db];
  const std::uint32_t leadInverse = lead == 1 ? 1 : inverse(lead, p);
  for (std::size_t k = 0; k < a.n; ++k) sums[k] = a.c[k];
  // Each sum takes at most b.n additions below p^2 before it is reduced as a top coefficient.
  for (std::size_t k = a.n - b.n + 1; k-- > 0;) {
    const std::uint64_t top = sums[k + db] % p;
    // The top coefficient is reduced only when it is reached. Subtracting q * b is done by adding
    // (p - q) * b, so sums stays unsigned. The top term itself is never updated because it
    // cancels. For (x^2 + 1) / (x + 1) mod 7, this gives q = 6 + x and remainder 2.
    const std::uint32_t q = static_cast<std::uint32_t>(leadInverse == 1 ? top : top * leadInverse % p);
    if (quotient != nullptr) quotient->c[k] = static_cast<std::uint16_t>(q);
    if (q == 0) continue;
    const std::uint32_t minusQ = p - q;
    std::uint64_t* row = sums.data() + k;
    for (std::size_t j = 0; j < db; ++j) row[j] += minusQ * std::uint32_t{b.c[j]};
  }
  if (quotient != nullptr) quotient->n = a.n - b.n + 1;
  storeReduced(remainder, db, p);
}

void makeMonic(Poly& a, std::uint32_t p) {
  if (a.isZero() || a.c[a.n - 1] == 1) return;
  scale(a, inverse(a.c[a.n - 1], p), p);
}

}  // namespace kestra::numbers::modpoly
