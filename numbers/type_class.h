// Operand kinds for the operator tables: the eight value types folded into a small index.
#pragma once
#include <array>
#include <cstdint>

#include "numbers/value.h"

namespace kestra::numbers {

/// I integer, P packed, S string, X polynomial, Q rational, M modular polynomial, C complex,
/// R real; Other for a header whose type bits name no type.
enum TypeClass : std::uint8_t { kI, kP, kS, kX, kQ, kM, kC, kR, kOther, kTypeClasses };

constexpr std::array<std::uint8_t, kTypeCodes> makeClassTable() {
  std::array<std::uint8_t, kTypeCodes> t{};
  for (auto& c : t) c = kOther;
  t[typeCodeOf(static_cast<std::uint16_t>(Type::Integer))] = kI;
  t[typeCodeOf(static_cast<std::uint16_t>(Type::Packed))] = kP;
  t[typeCodeOf(static_cast<std::uint16_t>(Type::String))] = kS;
  t[typeCodeOf(static_cast<std::uint16_t>(Type::Polynomial))] = kX;
  t[typeCodeOf(static_cast<std::uint16_t>(Type::Rational))] = kQ;
  t[typeCodeOf(static_cast<std::uint16_t>(Type::ModPolynomial))] = kM;
  t[typeCodeOf(static_cast<std::uint16_t>(Type::Complex))] = kC;
  t[typeCodeOf(static_cast<std::uint16_t>(Type::Real))] = kR;
  return t;
}
inline constexpr std::array<std::uint8_t, kTypeCodes> kClassOfType = makeClassTable();

constexpr std::uint8_t classOf(std::uint16_t header) { return kClassOfType[typeCodeOf(header)]; }
/// Integer, rational, real or complex.
constexpr bool isNumericClass(std::uint8_t c) { return c == kI || c == kQ || c == kR || c == kC; }

/// A table of handlers indexed by the classes of the left and the right operand.
template <class Handler>
using PairTable = std::array<std::array<Handler, kTypeClasses>, kTypeClasses>;

}  // namespace kestra::numbers
