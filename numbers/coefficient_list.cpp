/*
 * Converts numbers into general polynomial values and keeps polynomial coefficients in a
 * host-memory list. A polynomial's payload is a count word followed by whole coefficient values,
 * constant term first. CoefficientList copies coefficients in with load, loadConstant or append,
 * reads them with at, and writes them back with store. Both store and trimPolynomial drop zero top
 * coefficients and give the integer 0 when none are left.
 */
#include "numbers/coefficient_list.h"

#include <cstring>

#include "machine/machine.h"
#include "machine/messages.h"

namespace kestra::numbers {

void makeConstantPolynomial(const Machine& m, ValueRef v) {
  if (v.isZero()) return;
  const std::size_t words = sizeInWords(v.header());
  if (words + 1 > m.config.wordLimit) raise(Msg::Overflow);
  // The whole number, header included, moves up past the count word to become the only
  // coefficient; memmove is needed because source and destination overlap.
  std::memmove(v.payload() + 2, v.bytes(), 2 * words);
  v.setWord(0, 1);
  v.setHeader(makeHeader(Type::Polynomial, static_cast<std::uint16_t>(words + 1)));
}

void storeConstantOne(const Machine& m, ValueRef v) {
  v.setHeader(makeHeader(Type::Integer, 1));
  v.setWord(0, 1);
  makeConstantPolynomial(m, v);
}

void trimPolynomial(ValueRef poly) {
  const std::uint16_t count = coefficientCount(poly);
  std::uint16_t kept = 0;
  const std::uint8_t* end = poly.payload() + 2;
  ConstValueRef c = firstCoefficient(poly);
  for (std::uint16_t i = 0; i < count; ++i, c = c.next()) {
    if (c.isZero()) continue;
    // For coefficients 3, 0, 5, 0, kept ends at 3 and end points just past the 5.
    kept = static_cast<std::uint16_t>(i + 1);
    end = c.next().bytes();
  }
  if (kept == 0) {
    poly.setZero();
    return;
  }
  poly.setWord(0, kept);
  poly.setHeader(makeHeader(Type::Polynomial, static_cast<std::uint16_t>((end - poly.payload()) / 2)));
}

void CoefficientList::load(ConstValueRef poly) {
  clear();
  const std::uint16_t count = coefficientCount(poly);
  ConstValueRef c = firstCoefficient(poly);
  for (std::uint16_t i = 0; i < count; ++i, c = c.next()) append(c);
}

void CoefficientList::loadConstant(ConstValueRef number) {
  clear();
  append(number);
}

void CoefficientList::append(ConstValueRef c) {
  // After clear the offsets are stale, so an empty list starts at word 0.
  const std::size_t used = count_ == 0 ? 0 : offsets_[count_];
  const std::size_t words = sizeInWords(c.header());
  if (count_ == kMaxCoefficients || used + words > words_.size()) raise(Msg::Overflow);
  offsets_[count_] = static_cast<std::uint16_t>(used);
  std::memcpy(words_.data() + used, c.bytes(), 2 * words);
  ++count_;
  offsets_[count_] = static_cast<std::uint16_t>(used + words);
}

void CoefficientList::appendZero() {
  static const std::uint16_t zero = kZeroHeader;
  append(ConstValueRef(reinterpret_cast<const std::uint8_t*>(&zero)));
}

void CoefficientList::trim() {
  while (count_ > 0 && at(count_ - 1).isZero()) --count_;
}

void CoefficientList::store(const Machine& m, ValueRef out) const {
  std::size_t count = count_;
  while (count > 0 && at(count - 1).isZero()) --count;
  if (count == 0) {
    out.setZero();
    return;
  }
  // One count word plus the kept coefficients, because offsets_[count] is the end of coefficient
  // count - 1.
  const std::size_t length = 1u + offsets_[count];
  if (length > m.config.wordLimit) raise(Msg::Overflow);
  out.setHeader(makeHeader(Type::Polynomial, static_cast<std::uint16_t>(length)));
  out.setWord(0, static_cast<std::uint16_t>(count));
  std::memcpy(out.payload() + 2, words_.data(), 2u * offsets_[count]);
}

}  // namespace kestra::numbers
