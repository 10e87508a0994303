// A non-negative working number with room for any intermediate result (a product of two values
// of the word limit), for the functions whose algorithms take several steps on host buffers
// before one result is stored in a slot.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>

#include "machine/messages.h"
#include "numbers/magnitude.h"
#include "numbers/value.h"
#include "numbers/word_span.h"

namespace kestra::functions {

namespace mag = numbers::magnitude;

struct ScratchNumber {
  std::array<mag::Word, mag::kMaxWords> words;
  std::size_t length = 0;

  mag::ConstWordSpan view() const { return {words.data(), length}; }
  mag::WordSpan room() { return words; }
  bool isZero() const { return length == 0; }
  bool isOne() const { return length == 1 && words[0] == 1; }
  /// The lowest 16 bits (0 for zero).
  mag::Word low() const { return length == 0 ? mag::Word(0) : words[0]; }

  void assign(mag::ConstWordSpan a) {
    std::copy(a.begin(), a.end(), words.begin());
    length = a.size();
  }
  void assign(std::uint64_t v) {
    length = 0;
    for (; v != 0; v >>= 16) words[length++] = static_cast<mag::Word>(v);
  }
  /// The magnitude of an integer value.
  void assign(numbers::ConstValueRef v) { assign(numbers::magnitudeOf(v)); }
};

/// x := x mod d for a nonzero d.
inline void reduce(ScratchNumber& x, const ScratchNumber& d) {
  static std::array<mag::Word, mag::kMaxWords> quotient;
  x.length = mag::divide(quotient, x.room(), x.view(), d.view()).remainder;
}

/// Stores a non-negative scratch number as an integer value with `negative` sign (Msg::Overflow
/// past the word limit).
inline void storeInteger(numbers::ValueRef v, const ScratchNumber& x, bool negative = false) {
  if (x.length > mag::wordLimit()) raise(Msg::Overflow);
  std::copy(x.words.begin(), x.words.begin() + static_cast<std::ptrdiff_t>(x.length),
            numbers::wordsFor(v, x.length).begin());
  numbers::setMagnitudeHeader(v, x.length, negative);
}

}  // namespace kestra::functions
