#include "exec/using_format.h"

#include <algorithm>
#include <cassert>
#include <array>
#include <cstring>

#include "machine/channels.h"
#include "machine/machine.h"

namespace kestra::exec {
namespace {

/// Longest decimal text of a number: the conversion buffer of the large build.
constexpr std::size_t kLongestText = 6144;
constexpr char kPoint = '.';
constexpr char kPad = ' ';

/// Characters before the `.` (all of them without one), the sign position included.
std::size_t integerPart(std::string_view t) {
  const std::size_t dot = t.find(kPoint);
  return dot == std::string_view::npos ? t.size() : dot;
}

/// The form of a number that does not fit: the sign position, `?`, width - 2 `-`, and with
/// fraction digits a `.` and one `-` for each.
std::size_t notFitting(char sign, std::uint16_t width, std::uint16_t fraction, char* out) {
  std::size_t n = 0;
  out[n++] = sign;
  out[n++] = '?';
  for (std::uint16_t i = 2; i < width; ++i) out[n++] = '-';
  if (fraction > 0) {
    out[n++] = kPoint;
    for (std::uint16_t i = 0; i < fraction; ++i) out[n++] = '-';
  }
  return n;
}

/// Adds one unit in the last digit of `out[0..n)`, carrying left over the `.`. Returns the new
/// length: one more when the carry reached the sign in the first place.
std::size_t roundUp(char* out, std::size_t n, std::size_t signAt) {
  for (std::size_t i = n; i-- > 0;) {
    char& c = out[i];
    if (i == signAt) break;
    if (c == kPoint) continue;
    if (c >= '0' && c <= '8') {
      ++c;
      return n;
    }
    if (c == '9') {
      c = '0';
      continue;
    }
    assert(c == kPad);
    c = '1';
    return n;
  }
  // The carry reached the sign: it moves one place left, into the padding there, or the text grows.
  if (signAt > 0) {
    out[signAt - 1] = out[signAt];
    out[signAt] = '1';
    return n;
  }
  std::memmove(out + 2, out + 1, n - 1);
  out[1] = '1';
  return n + 1;
}

}  // namespace

std::size_t applyUsing(std::string_view text, std::uint16_t width, std::uint16_t fraction, std::span<char> out) {
  assert(out.size() >= usingResultBytes(text.size()) && !text.empty());
  const std::uint16_t digits = fraction == kUsingOmitted ? 0 : fraction;
  char* o = out.data();
  for (;;) {
    const std::size_t whole = integerPart(text);
    if (width != kUsingOmitted && whole > width) return notFitting(text[0], width, digits, o);
    const std::size_t pad = width != kUsingOmitted ? width - whole : 0;
    std::fill_n(o, pad, kPad);
    std::size_t n = pad;
    std::memcpy(o + n, text.data(), whole);
    n += whole;
    if (digits == 0) return n;
    // The fraction: padded with zeros up to its digits, or cut and rounded.
    const std::string_view given = whole < text.size() ? text.substr(whole + 1) : std::string_view{};
    o[n++] = kPoint;
    const std::size_t kept = std::min<std::size_t>(given.size(), digits);
    if (kept > 0) std::memcpy(o + n, given.data(), kept);
    n += kept;
    std::fill_n(o + n, digits - kept, '0');
    n += digits - kept;
    if (given.size() <= digits || given[digits] < '5') return n;
    const std::size_t rounded = roundUp(o, n, pad);
    if (rounded == n) return n;
    // The sign stood first and the text grew by a digit: the rule starts again on the new text,
    // which now has exactly the fraction digits asked for.
    std::memmove(o + n + 1, o, rounded);
    text = std::string_view(o + n + 1, rounded);
    o = out.data();
  }
}

void putUsingNumber(Machine& m, std::uint8_t sign, std::string_view digits) {
  // One buffer serves every number: the result of the longest text at the widest format.
  static std::array<char, kLongestText + 1> text;
  static std::array<char, usingResultBytes(kLongestText + 1)> result;
  const std::size_t length = std::min(digits.size(), kLongestText);
  text[0] = static_cast<char>(sign);
  std::memcpy(text.data() + 1, digits.data(), length);
  const numbers::NumberSettings& s = m.settings;
  const std::size_t n = applyUsing(std::string_view(text.data(), length + 1), s.usingWidth, s.usingFraction, result);
  for (std::size_t i = 0; i < n; ++i) {
    if (result[i] != 0) putChar(m, static_cast<std::uint8_t>(result[i]));
  }
}

}  // namespace kestra::exec
