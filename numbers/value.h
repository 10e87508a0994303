// The flat value format: a header word (length, type code, sign) followed by 16-bit words, and
// typed views over values that live in the emulated memory (calculation-stack slots, variables).
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

namespace kestra::numbers {

static_assert(std::endian::native == std::endian::little, "values are little-endian words in memory");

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
constexpr unsigned kTypeShift = 10;
/// Number of distinct type codes (the five type bits).
constexpr unsigned kTypeCodes = 32;

constexpr std::uint16_t lengthOf(std::uint16_t header) { return header & kLengthMask; }
constexpr Type typeOf(std::uint16_t header) { return static_cast<Type>(header & kTypeMask); }
/// The five type bits as a small index 0..31, for tables indexed by type.
constexpr unsigned typeCodeOf(std::uint16_t header) { return (header & kTypeMask) >> kTypeShift; }
constexpr bool isNegative(std::uint16_t header) { return (header & kSignBit) != 0; }
/// Words a value occupies, header included.
constexpr std::uint16_t sizeInWords(std::uint16_t header) { return lengthOf(header) + 1; }
constexpr std::uint16_t makeHeader(Type type, std::uint16_t length, bool sign = false) {
  return static_cast<std::uint16_t>(static_cast<std::uint16_t>(type) | length | (sign ? kSignBit : 0));
}
/// True for an integer (any sign) of at most `words` magnitude words.
constexpr bool isSmallInteger(std::uint16_t header, std::uint16_t words) {
  return (header & kTypeMask) == 0 && lengthOf(header) <= words;
}
/// The header of the integer 0 (zero in every numeric context).
constexpr std::uint16_t kZeroHeader = 0;

/// Little-endian word at a byte pointer into the emulated memory (the host is little-endian, so
/// one unaligned host load or store does it).
inline std::uint16_t loadWord(const std::uint8_t* p) {
  std::uint16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void storeWord(std::uint8_t* p, std::uint16_t v) { std::memcpy(p, &v, sizeof v); }

/// Read-only view of one value: `p` points at its header word. Word i (0-based) is the i-th word
/// after the header.
class ConstValueRef {
 public:
  explicit ConstValueRef(const std::uint8_t* p) : p_(p) {}
  const std::uint8_t* bytes() const { return p_; }
  std::uint16_t header() const { return loadWord(p_); }
  std::uint16_t length() const { return lengthOf(header()); }
  Type type() const { return typeOf(header()); }
  unsigned typeCode() const { return typeCodeOf(header()); }
  bool negative() const { return isNegative(header()); }
  bool isZero() const { return header() == kZeroHeader; }
  std::uint16_t word(std::size_t i) const { return loadWord(p_ + 2 + 2 * i); }
  /// Pointer to the first word after the header.
  const std::uint8_t* payload() const { return p_ + 2; }
  std::size_t sizeBytes() const { return 2u * sizeInWords(header()); }
  /// The value that starts right after this one (for elements of compound values).
  ConstValueRef next() const { return ConstValueRef(p_ + sizeBytes()); }

 private:
  const std::uint8_t* p_;
};

/// Writable view of one value.
class ValueRef {
 public:
  explicit ValueRef(std::uint8_t* p) : p_(p) {}
  operator ConstValueRef() const { return ConstValueRef(p_); }
  std::uint8_t* bytes() const { return p_; }
  std::uint16_t header() const { return loadWord(p_); }
  void setHeader(std::uint16_t h) const { storeWord(p_, h); }
  std::uint16_t length() const { return lengthOf(header()); }
  Type type() const { return typeOf(header()); }
  bool negative() const { return isNegative(header()); }
  bool isZero() const { return header() == kZeroHeader; }
  std::uint16_t word(std::size_t i) const { return loadWord(p_ + 2 + 2 * i); }
  void setWord(std::size_t i, std::uint16_t v) const { storeWord(p_ + 2 + 2 * i, v); }
  std::uint8_t* payload() const { return p_ + 2; }
  std::size_t sizeBytes() const { return 2u * sizeInWords(header()); }
  /// Copies `src` (header and words) here; the two may overlap.
  void assign(ConstValueRef src) const { std::memmove(p_, src.bytes(), src.sizeBytes()); }
  void setZero() const { storeWord(p_, kZeroHeader); }

 private:
  std::uint8_t* p_;
};

/// A string value: byte count from the length and the odd-length mark; bytes in text order.
struct StringParts {
  const std::uint8_t* bytes;
  std::size_t count;
};
inline StringParts stringParts(ConstValueRef v) {
  const std::size_t count = 2u * v.length() - (v.negative() ? 1u : 0u);
  return {v.payload(), count};
}
/// Header of a string of `count` bytes.
constexpr std::uint16_t stringHeader(std::size_t count) {
  return makeHeader(Type::String, static_cast<std::uint16_t>((count + 1) / 2), (count & 1) != 0);
}

/// A packed value: element count, then the elements one after the other.
inline std::uint16_t packedCount(ConstValueRef v) { return v.word(0); }
inline ConstValueRef packedFirst(ConstValueRef v) { return ConstValueRef(v.payload() + 2); }

/// The two parts of a rational (numerator, denominator) or of a complex value (real, imaginary):
/// two complete values one after the other.
inline ConstValueRef firstPart(ConstValueRef v) { return ConstValueRef(v.payload()); }
inline ConstValueRef secondPart(ConstValueRef v) { return firstPart(v).next(); }

}  // namespace kestra::numbers
