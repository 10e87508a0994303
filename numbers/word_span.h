// Magnitude words of a value in emulated memory, as the word spans the kernel works on.
#pragma once
#include <bit>
#include <cstdint>
#include <span>

#include "numbers/magnitude.h"
#include "numbers/value.h"

namespace kestra::numbers {

static_assert(std::endian::native == std::endian::little,
              "the emulated memory's little-endian words are used in place as host words");

// Values start at even offsets (slots, variable blocks, whole-word elements), so their words are
// aligned host words; the kernel copies them into its own work areas before it works.
inline magnitude::ConstWordSpan magnitudeOf(ConstValueRef v) {
  return {reinterpret_cast<const std::uint16_t*>(v.payload()), v.length()};
}
/// The words of `v` with room for `capacity` words (the result of an in-place operation).
inline magnitude::WordSpan wordsFor(ValueRef v, std::size_t capacity) {
  return {reinterpret_cast<std::uint16_t*>(v.payload()), capacity};
}

/// Sets the header of a value whose magnitude words were written in place by the kernel: the
/// integer 0 for length 0, else `type` with the length and sign.
inline void setMagnitudeHeader(ValueRef v, std::size_t length, bool negative, Type type = Type::Integer) {
  v.setHeader(length == 0 ? kZeroHeader : makeHeader(type, static_cast<std::uint16_t>(length), negative));
}

}  // namespace kestra::numbers
