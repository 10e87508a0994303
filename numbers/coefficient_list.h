// General polynomials in host memory while an operation reads or builds them: whole coefficient
// values one after the other from the constant term up, each found by its offset. Operations
// copy their operands here first, so that the calculation stack below the top is free for the
// coefficient arithmetic.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "numbers/value.h"
#include "numbers/work_value.h"

namespace kestra {
struct Machine;
}

namespace kestra::numbers {

/// More coefficients than any polynomial within the largest word limit can have.
constexpr std::size_t kMaxCoefficients = kWorkWords;

/// The coefficient count of a general polynomial value.
inline std::uint16_t coefficientCount(ConstValueRef poly) { return poly.word(0); }
/// Its constant coefficient; the others follow one after the other.
inline ConstValueRef firstCoefficient(ConstValueRef poly) { return ConstValueRef(poly.payload() + 2); }

/// Makes the number in `v` (a slot) the polynomial of degree 0 with that coefficient; 0 stays 0.
/// Raises Msg::Overflow when the count word does not fit beside it.
void makeConstantPolynomial(const Machine& m, ValueRef v);

/// Stores the constant polynomial 1 in `v` (a slot).
void storeConstantOne(const Machine& m, ValueRef v);

/// Brings a general polynomial value built in place to normal form: zero coefficients at the top
/// dropped, the integer 0 when none is left.
void trimPolynomial(ValueRef poly);

class CoefficientList {
 public:
  void clear() { count_ = 0; }
  /// The coefficients of the general polynomial `poly`.
  void load(ConstValueRef poly);
  /// One coefficient `number` (a nonzero number promoted to a polynomial of degree 0).
  void loadConstant(ConstValueRef number);
  std::size_t count() const { return count_; }
  ConstValueRef at(std::size_t i) const {
    return ConstValueRef(reinterpret_cast<const std::uint8_t*>(words_.data() + offsets_[i]));
  }
  /// Appends a copy of `c`. Raises Msg::Overflow when the list is full.
  void append(ConstValueRef c);
  /// Appends the integer 0.
  void appendZero();
  /// Drops the zero coefficients at the top.
  void trim();
  /// Stores the normal form in `out`: the zero coefficients at the top dropped, the integer 0
  /// when none is left. Raises Msg::Overflow when it needs more than the word limit.
  void store(const Machine& m, ValueRef out) const;

 private:
  // Room for a product whose top coefficients turn out zero before it is trimmed.
  std::array<std::uint16_t, 2 * kWorkWords> words_;
  std::array<std::uint16_t, kMaxCoefficients + 1> offsets_;  // offsets_[count_]: words in use
  std::size_t count_ = 0;
};

}  // namespace kestra::numbers
