#include "numbers/conversion.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/decimal_digits.h"
#include "numbers/kernel.h"
#include "numbers/word_span.h"
#include "numbers/work_value.h"

namespace kestra::numbers {
namespace {

// Room in front of the text: the sign position and a digit that rounding may add.
constexpr std::size_t kLead = 2;
constexpr std::uint16_t kFourDigits = 10000;
constexpr std::size_t kDigitsPerRound = 4;
constexpr std::size_t kRoundUpRun = 4;  // a run of this many final 9s is rounded up

std::size_t bufferBytes(const Machine& m) { return m.config.large() ? 6144 : 4096; }

char* textStart(Machine& m) { return reinterpret_cast<char*>(m.mem.at(m.plan.conversionSeg, 0)) + kLead; }

std::span<char> textSpace(Machine& m) { return {textStart(m), bufferBytes(m) - kLead - 1}; }

DecimalText finish(char* start, std::size_t length) {
  start[length] = '\0';
  return {start, length};
}

/// Writes four digits of `group` (0..9999) at `out`.
void putGroup(char* out, std::uint16_t group) {
  const unsigned high = group / 100;
  const unsigned low = group % 100;
  out[0] = static_cast<char>('0' + high / 10);
  out[1] = static_cast<char>('0' + high % 10);
  out[2] = static_cast<char>('0' + low / 10);
  out[3] = static_cast<char>('0' + low % 10);
}

/// Adds one unit in the last place of text[0..length), stepping over the `.`; a carry out of the
/// first digit puts a 1 in front (text[-1] must be free). Returns the new start.
char* roundUpLastPlace(char* text, std::size_t length) {
  for (std::size_t i = length; i-- > 0;) {
    if (text[i] == '.') continue;
    if (text[i] != '9') {
      ++text[i];
      return text;
    }
    text[i] = '0';
  }
  *--text = '1';
  return text;
}

}  // namespace

DecimalText integerToDecimal(Machine& m, ConstValueRef v) {
  char* start = textStart(m);
  return finish(start, toDecimal(textSpace(m), magnitudeOf(v)));
}

DecimalText realToDecimal(Machine& m, ConstValueRef v) {
  const std::size_t point = m.settings.point;
  const std::size_t decimals = m.settings.displayDecimals;
  const magnitude::ConstWordSpan mag = magnitudeOf(v);
  char* start = textStart(m);
  std::size_t n = 0;
  if (mag.size() > point) {
    n = toDecimal(textSpace(m), mag.subspan(point));
  } else {
    start[n++] = '0';
  }
  start[n++] = '.';
  std::array<std::uint16_t, kWorkWords> frac{};
  const std::size_t stored = std::min(point, mag.size());
  std::copy_n(mag.begin(), stored, frac.begin());
  const std::span<std::uint16_t> f(frac.data(), point);
  if (std::all_of(f.begin(), f.end(), [](std::uint16_t w) { return w == 0; })) {
    start[n++] = '0';
    return finish(start, n);
  }
  const std::size_t fracStart = n;
  for (std::size_t produced = 0; produced < decimals; produced += kDigitsPerRound) {
    const std::uint16_t group = kernel::mulDigit<std::uint16_t>(f, f, kFourDigits);
    putGroup(start + n, group);
    n += kDigitsPerRound;
  }
  n = fracStart + decimals;
  if (decimals >= kRoundUpRun &&
      std::all_of(start + n - kRoundUpRun, start + n, [](char c) { return c == '9'; })) {
    char* rounded = roundUpLastPlace(start, n);
    n += static_cast<std::size_t>(start - rounded);
    start = rounded;
  }
  const std::size_t point_at = static_cast<std::size_t>(std::find(start, start + n, '.') - start);
  while (n > point_at + 2 && start[n - 1] == '0') --n;
  return finish(start, n);
}

DecimalText numberToDecimal(Machine& m, ConstValueRef v) {
  // Only a poked or damaged value is longer than the word limit; its digits would not fit the buffer.
  if (v.length() > m.config.wordLimit) raise(Msg::Overflow);
  return v.type() == Type::Real ? realToDecimal(m, v) : integerToDecimal(m, v);
}

}  // namespace kestra::numbers
