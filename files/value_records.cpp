/*
 * Checks a value record word by word and rescales its reals. checkValue reads the header's type
 * and length, refuses a length past wordLimit or past the span, and hands the value alone to
 * checkBody. checkBody calls checkValue again for the parts of rational, complex, packed and
 * polynomial values. The size that checkValue returns lets callers step from one value to the
 * next. adjustFraction reads headers and parts without checking them, so it is meant for a value
 * that wellFormedValue has accepted.
 */
#include "files/value_records.h"

#include "machine/messages.h"
#include "numbers/value.h"

namespace kestra::files {

namespace {

using numbers::Type;

/// Checks the value at the start of `words`; returns its size in words, or 0 when it is not
/// well formed or does not fit.
std::size_t checkValue(std::span<const std::uint16_t> words, std::uint16_t wordLimit);

/// True for a non-empty magnitude whose top word is not zero.
bool normalMagnitude(std::span<const std::uint16_t> magnitude) {
  return !magnitude.empty() && magnitude.back() != 0;
}

/// True for an integer value (zero included), or a real when `real` allows it.
bool plainNumber(std::span<const std::uint16_t> v, bool real) {
  const std::uint16_t h = v[0];
  const std::size_t n = numbers::lengthOf(h);
  // An integer without words must have the header 0 exactly, so an empty integer with its sign set
  // is refused; otherwise the top word must not be zero.
  if (numbers::typeOf(h) == Type::Integer) return n == 0 ? h == 0 : normalMagnitude(v.subspan(1, n));
  // A real is accepted only when `real` allows it; the parts of a rational pass false.
  return real && numbers::typeOf(h) == Type::Real && normalMagnitude(v.subspan(1, n));
}

/// Checks a sequence of `count` values filling `words` exactly.
bool checkSequence(std::span<const std::uint16_t> words, std::size_t count, std::uint16_t wordLimit) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t size = checkValue(words.subspan(at), wordLimit);
    if (size == 0) return false;
    at += size;
  }
  // Words left after the last value make the sequence fail, so a count that is too small is caught
  // as well as one that is too large.
  return at == words.size();
}

/// The two parts of a rational or complex value, checked to fill `body`; false otherwise.
bool splitParts(std::span<const std::uint16_t> body, std::uint16_t wordLimit, std::span<const std::uint16_t>& first,
                std::span<const std::uint16_t>& second) {
  const std::size_t a = checkValue(body, wordLimit);
  if (a == 0) return false;
  const std::size_t b = checkValue(body.subspan(a), wordLimit);
  // b == 0 also covers an empty remainder, since checkValue returns 0 for empty words.
  if (b == 0 || a + b != body.size()) return false;
  first = body.first(a);
  second = body.subspan(a);
  return true;
}

bool checkBody(Type type, bool sign, std::span<const std::uint16_t> v, std::uint16_t wordLimit) {
  const std::span<const std::uint16_t> body = v.subspan(1);
  std::span<const std::uint16_t> a, b;
  switch (type) {
    case Type::Integer:
    case Type::Real:
      return plainNumber(v, true);
    case Type::String:
      return !sign || !body.empty();
    case Type::Rational:
      if (sign || !splitParts(body, wordLimit, a, b)) return false;
      // The sign of a rational lives in its numerator: the header's own sign is refused, the
      // numerator must be a nonzero integer, and the denominator must be a non-negative integer.
      if (!plainNumber(a, false) || a[0] == 0 || !plainNumber(b, false) || numbers::isNegative(b[0])) return false;
      // A denominator above 1 (a zero denominator has no words at all).
      return numbers::lengthOf(b[0]) > 1 || (numbers::lengthOf(b[0]) == 1 && b[1] > 1);
    case Type::Complex:
      return !sign && splitParts(body, wordLimit, a, b) && plainNumber(a, true) && plainNumber(b, true) && b[0] != 0;
    case Type::Packed:
    case Type::Polynomial:
      // body[0] counts the values that follow it, and they must fill the rest of the body exactly.
      return !sign && !body.empty() && checkSequence(body.subspan(1), body[0], wordLimit);
    case Type::ModPolynomial: {
      // body[0] is the modulus, at least 2, and each coefficient word must lie below it: modulus 5
      // admits only the words 0 to 4.
      if (sign || body.empty() || body[0] < 2) return false;
      for (std::uint16_t c : body.subspan(1)) {
        if (c >= body[0]) return false;
      }
      return true;
    }
  }
  return false;
}

std::size_t checkValue(std::span<const std::uint16_t> words, std::uint16_t wordLimit) {
  if (words.empty()) return 0;
  const std::uint16_t h = words[0];
  const std::size_t n = numbers::lengthOf(h);
  // The header takes one word of its own: a length of 3 needs 4 words in the span.
  if (n > wordLimit || n + 1 > words.size()) return 0;
  const Type type = numbers::typeOf(h);
  switch (type) {
    case Type::Integer: case Type::Rational: case Type::Real: case Type::Complex:
    case Type::String: case Type::Packed: case Type::Polynomial: case Type::ModPolynomial:
      break;
    default:
      return 0;
  }
  // Passing only the first n + 1 words keeps checkBody from reading into the value that follows.
  return checkBody(type, numbers::isNegative(h), words.first(n + 1), wordLimit) ? n + 1 : 0;
}

/// Appends the real `v` moved to the new fraction length (or the integer 0 when nothing is left).
void appendAdjustedReal(std::span<const std::uint16_t> v, int shift, std::uint16_t wordLimit,
                        std::vector<std::uint16_t>& out) {
  const std::size_t n = numbers::lengthOf(v[0]);
  if (shift >= 0) {
    // Example: file fraction 2, current fraction 4, shift 2; two zero words go in right after the
    // header, below the old words.
    if (n + static_cast<std::size_t>(shift) > wordLimit) raise(Msg::Overflow);
    out.push_back(static_cast<std::uint16_t>(v[0] + shift));
    out.insert(out.end(), static_cast<std::size_t>(shift), 0);
    out.insert(out.end(), v.begin() + 1, v.end());
    return;
  }
  const auto drop = static_cast<std::size_t>(-shift);
  // When every word is dropped, the integer 0 takes the place of a real with no words.
  if (drop >= n) {
    out.push_back(numbers::kZeroHeader);
    return;
  }
  out.push_back(static_cast<std::uint16_t>(v[0] - drop));
  out.insert(out.end(), v.begin() + 1 + static_cast<std::ptrdiff_t>(drop), v.end());
}

void appendAdjustedPart(std::span<const std::uint16_t> v, int shift, std::uint16_t wordLimit,
                        std::vector<std::uint16_t>& out) {
  if (numbers::typeOf(v[0]) == Type::Real) {
    appendAdjustedReal(v, shift, wordLimit, out);
  } else {
    out.insert(out.end(), v.begin(), v.end());
  }
}

}  // namespace

bool wellFormedValue(std::span<const std::uint16_t> value, std::uint16_t wordLimit) {
  // Equality rejects both a malformed value (0) and words left over after a good one.
  return checkValue(value, wordLimit) == value.size();
}

std::vector<std::uint16_t> adjustFraction(std::span<const std::uint16_t> value, std::uint16_t fileFraction,
                                          std::uint16_t currentFraction, std::uint16_t wordLimit) {
  // A positive shift means the current fraction length is longer than the file's.
  const int shift = static_cast<int>(currentFraction) - static_cast<int>(fileFraction);
  std::vector<std::uint16_t> out;
  const Type type = numbers::typeOf(value[0]);
  // Only a real or a complex value at the top level is changed; every other value is copied word
  // for word.
  if (shift == 0 || (type != Type::Real && type != Type::Complex)) {
    out.assign(value.begin(), value.end());
    return out;
  }
  if (type == Type::Real) {
    appendAdjustedReal(value, shift, wordLimit, out);
    return out;
  }
  const std::span<const std::uint16_t> body = value.subspan(1);
  // The real part's own header gives its size, and so where the imaginary part starts.
  const std::size_t realSize = numbers::sizeInWords(body[0]);
  std::vector<std::uint16_t> re, im;
  appendAdjustedPart(body.first(realSize), shift, wordLimit, re);
  appendAdjustedPart(body.subspan(realSize), shift, wordLimit, im);
  // An imaginary part dropped to 0 leaves just the real part, since checkBody refuses a complex
  // value whose imaginary header is 0.
  if (im[0] == numbers::kZeroHeader) return re;
  if (re.size() + im.size() > wordLimit) raise(Msg::Overflow);
  out.push_back(numbers::makeHeader(Type::Complex, static_cast<std::uint16_t>(re.size() + im.size())));
  out.insert(out.end(), re.begin(), re.end());
  out.insert(out.end(), im.begin(), im.end());
  return out;
}

}  // namespace kestra::files
