// The flat value format: a header word (length, type code, sign) followed by 16-bit words.
#pragma once
#include <cstdint>

namespace kestra::numbers {

/// Type codes: the header word masked with kTypeMask.
enum class Type : std::uint16_t {
  Integer = 0x0000,
  Rational = 0x1000,
  Real = 0x4000,
  Complex = 0x2000,
  String = 0x0800,
  Packed = 0x0400,
  Polynomial = 0x0C00,
  ModPolynomial = 0x1800,
};

constexpr std::uint16_t kLengthMask = 0x03FF;
constexpr std::uint16_t kTypeMask = 0x7C00;
constexpr std::uint16_t kSignBit = 0x8000;  // sign of integers and reals; odd-length mark of strings

constexpr std::uint16_t lengthOf(std::uint16_t header) { return header & kLengthMask; }
constexpr Type typeOf(std::uint16_t header) { return static_cast<Type>(header & kTypeMask); }
constexpr bool isNegative(std::uint16_t header) { return (header & kSignBit) != 0; }
/// Words a value occupies, header included.
constexpr std::uint16_t sizeInWords(std::uint16_t header) { return lengthOf(header) + 1; }
constexpr std::uint16_t makeHeader(Type type, std::uint16_t length, bool sign = false) {
  return static_cast<std::uint16_t>(static_cast<std::uint16_t>(type) | length | (sign ? kSignBit : 0));
}

}  // namespace kestra::numbers
