// zenkaku( and hankaku(: half-width Shift-JIS characters to their full-width double-byte
// counterparts and back, by the generated correspondence table.
#include <array>

#include "functions/arguments.h"
#include "functions/string_functions.h"
#include "functions/string_values.h"
#include "functions/width_tables.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "machine/text_capture.h"
#include "numbers/calc_stack.h"
#include "numbers/operand.h"

namespace kestra::functions {
namespace {

constexpr std::uint8_t kNone = 0;

/// A lead byte of a Shift-JIS double-byte character.
constexpr bool isLeadByte(std::uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

/// The full-width character of `half` followed by `mark` (kNone: alone), or 0.
std::uint16_t fullWidthOf(std::uint8_t half, std::uint8_t mark) {
  for (const WidthPair& p : kWidthPairs) {
    if (p.half == half && p.mark == mark) return p.full;
  }
  return 0;
}

/// The pair whose full-width character is `full`, or nullptr.
const WidthPair* halfWidthOf(std::uint16_t full) {
  for (const WidthPair& p : kWidthPairs) {
    if (p.full == full) return &p;
  }
  return nullptr;
}

/// The converted text, built apart from the argument and stored over it at the end.
class Converted {
 public:
  explicit Converted(Machine& m) : limit_(numbers::maxStringBytes(m)) {}
  void put(std::uint8_t b) {
    if (count_ >= limit_) raise(Msg::Overflow);
    bytes_[count_++] = b;
  }
  void putFull(std::uint16_t full) {
    put(static_cast<std::uint8_t>(full >> 8));
    put(static_cast<std::uint8_t>(full));
  }
  void storeInto(numbers::ValueRef v) const { storeString(v, bytes_.data(), count_); }

 private:
  std::array<std::uint8_t, TextCapture::kCapacity> bytes_;
  std::size_t count_ = 0;
  std::size_t limit_;
};

}  // namespace

void execZenkaku(Machine& m) {
  readLastArgument(m);
  numbers::checkScratch(m, 1);
  const numbers::ValueRef v = numbers::topValue(m);
  const numbers::StringParts s = stringOf(v);
  Converted out(m);
  for (std::size_t i = 0; i < s.count;) {
    const std::uint8_t b = s.bytes[i];
    if (isLeadByte(b) && i + 1 < s.count) {
      out.put(b);
      out.put(s.bytes[i + 1]);
      i += 2;
      continue;
    }
    if (i + 1 < s.count) {
      if (const std::uint16_t voiced = fullWidthOf(b, s.bytes[i + 1])) {
        out.putFull(voiced);
        i += 2;
        continue;
      }
    }
    if (const std::uint16_t full = fullWidthOf(b, kNone)) {
      out.putFull(full);
    } else {
      out.put(b);
    }
    ++i;
  }
  out.storeInto(v);
}

void execHankaku(Machine& m) {
  readLastArgument(m);
  numbers::checkScratch(m, 1);
  const numbers::ValueRef v = numbers::topValue(m);
  const numbers::StringParts s = stringOf(v);
  Converted out(m);
  for (std::size_t i = 0; i < s.count;) {
    const std::uint8_t b = s.bytes[i];
    if (!isLeadByte(b) || i + 1 == s.count) {
      out.put(b);
      ++i;
      continue;
    }
    const auto full = static_cast<std::uint16_t>(b << 8 | s.bytes[i + 1]);
    if (const WidthPair* p = halfWidthOf(full)) {
      out.put(p->half);
      if (p->mark != kNone) out.put(p->mark);
    } else {
      out.putFull(full);
    }
    i += 2;
  }
  out.storeInto(v);
}

}  // namespace kestra::functions
