/*
 * Finds where a token of internal code ends from its first byte alone. A 256-entry table, built at
 * compile time by makePayloads, maps each first byte to the shape of what follows. skipToken steps
 * over that shape without bounds, while skipTokenWithin checks every length against the span
 * before reading it. Both raise a syntax error for a first byte marked Invalid; the checked form
 * also raises for a token that runs past the code.
 */
#include "text/skip_token.h"

#include <array>

#include "machine/messages.h"
#include "text/code.h"

namespace kestra::text {
namespace {

// What follows a token's first byte.
enum class Payload : std::uint8_t {
  None,
  String,       // up to and past the closing double quote
  TableC,       // token byte, and a slot after and{ / or{
  TableD,       // token byte
  Name,         // length byte and name (variable references)
  Word,         // 16-bit value or position
  LongInt,      // count word and count words
  Label,        // length byte, name, slot
  Slot,         // 16-bit slot
  ElseifSlots,  // slot, 0xB0, slot
  Remark,       // slot, then the rest of the line
  Invalid,
};

constexpr std::array<Payload, 256> makePayloads() {
  std::array<Payload, 256> p{};
  // Any first byte not set below is a whole token in itself.
  p.fill(Payload::None);
  p[tok::kQuote] = Payload::String;
  p[tok::kTableC] = Payload::TableC;
  p[tok::kTableD] = Payload::TableD;
  for (int b = tok::kShortVar; b <= tok::kFullArray; ++b) p[b] = Payload::Name;
  p[tok::kWordInt] = Payload::Word;
  p[tok::kResolvedLine] = Payload::Word;
  p[tok::kLongInt] = Payload::LongInt;
  p[tok::kLabel] = Payload::Label;
  p[tok::kResolvedLabel] = Payload::Label;
  for (std::uint8_t b : {tok::kIf, tok::kElse, tok::kWhile, tok::kWend, tok::kRepeat, tok::kUntil, tok::kJump,
                         tok::kLoop, tok::kEndloop, tok::kElseifCondition}) {
    p[b] = Payload::Slot;
  }
  p[tok::kElseif] = Payload::ElseifSlots;
  p[tok::kRem] = Payload::Remark;
  p[0xF3] = Payload::Invalid;
  for (int b = 0xF7; b <= 0xFF; ++b) p[b] = Payload::Invalid;
  return p;
}

constexpr std::array<Payload, 256> kPayload = makePayloads();

// Only the low ten bits of a long integer's count word give its word count: a count word of 0x0402
// means 2 words, 4 payload bytes.
constexpr std::uint16_t kCountMask = 0x3FF;

bool hasSlot(std::uint8_t tableCToken) { return tableCToken == tokc::kAndBlock || tableCToken == tokc::kOrBlock; }

}  // namespace

std::uint16_t skipToken(const std::uint8_t* dataArea, std::uint16_t pos) {
  const std::uint8_t* d = dataArea;
  std::uint16_t p = static_cast<std::uint16_t>(pos + 1);
  auto word = [d](std::uint16_t at) {
    return static_cast<std::uint16_t>(d[at] | (d[static_cast<std::uint16_t>(at + 1)] << 8));
  };
  switch (kPayload[d[pos]]) {
    case Payload::None: return p;
    case Payload::String:
      while (d[p] != tok::kQuote) ++p;
      return static_cast<std::uint16_t>(p + 1);
    case Payload::TableC: return static_cast<std::uint16_t>(p + (hasSlot(d[p]) ? 3 : 1));
    case Payload::TableD: return static_cast<std::uint16_t>(p + 1);
    case Payload::Name: return static_cast<std::uint16_t>(p + 1 + d[p]);
    case Payload::Word:
    case Payload::Slot: return static_cast<std::uint16_t>(p + 2);
    case Payload::LongInt: return static_cast<std::uint16_t>(p + 2 + 2 * (word(p) & kCountMask));
    // Length byte, name and the two-byte slot: a name of 3 bytes gives p + 6.
    case Payload::Label: return static_cast<std::uint16_t>(p + 1 + d[p] + 2);
    case Payload::ElseifSlots: return static_cast<std::uint16_t>(p + 5);
    case Payload::Remark: {
      // The CR is returned, not stepped over, so the caller's scan meets the line's end as the
      // next token.
      if (const std::uint16_t end = word(p); end != 0) return end;
      p = static_cast<std::uint16_t>(p + 2);
      while (d[p] != kCR) ++p;
      return p;
    }
    case Payload::Invalid: break;
  }
  raise(Msg::SyntaxError);
}

std::size_t skipTokenWithin(std::span<const std::uint8_t> code, std::size_t pos) {
  const std::size_t size = code.size();
  // Guards the first-byte read itself, so an empty span raises too.
  if (pos >= size) raise(Msg::SyntaxError);
  std::size_t p = pos + 1;
  // Position `p + n` after a payload of n bytes, if the payload lies inside the code.
  auto after = [size](std::size_t from, std::size_t n) {
    // Compared as from > size - n so that from + n cannot overflow; a payload ending exactly at
    // size is allowed.
    if (n > size || from > size - n) raise(Msg::SyntaxError);
    return from + n;
  };
  switch (kPayload[code[pos]]) {
    case Payload::None: return p;
    case Payload::String:
      for (; p < size; ++p) {
        if (code[p] == tok::kQuote) return p + 1;
      }
      break;
    // The first after checks that the table-C byte exists before code[p] reads it; Name, LongInt
    // and Label do the same with their length bytes.
    case Payload::TableC: after(p, 1); return after(p, hasSlot(code[p]) ? 3 : 1);
    case Payload::TableD: return after(p, 1);
    case Payload::Name: after(p, 1); return after(p + 1, code[p]);
    case Payload::Word:
    case Payload::Slot: return after(p, 2);
    case Payload::LongInt: {
      after(p, 2);
      const std::size_t count = (code[p] | (code[p + 1] << 8)) & kCountMask;
      return after(p + 2, 2 * count);
    }
    case Payload::Label: after(p, 1); return after(p + 1, code[p] + 2u);
    case Payload::ElseifSlots: return after(p, 5);
    case Payload::Remark:
      // The slot is stepped over unread; a remark with no CR before the span's end raises.
      for (p = after(p, 2); p < size; ++p) {
        if (code[p] == kCR) return p;
      }
      break;
    case Payload::Invalid: break;
  }
  raise(Msg::SyntaxError);
}

}  // namespace kestra::text
