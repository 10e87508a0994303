// The program counter as a cursor over the code of the running statement: look at the next byte,
// take a token (or a pair of them, such as a table C keyword) that must or may come, and tell
// where the statement ends.
#pragma once
#include <cstdint>
#include <optional>

#include "machine/machine.h"
#include "machine/messages.h"
#include "text/code.h"

namespace kestra::text {

/// The byte at the program counter.
inline std::uint8_t peekCode(Machine& m) { return *m.data(m.run.pc); }

inline bool atCode(Machine& m, std::uint8_t token) { return peekCode(m) == token; }

/// Takes the byte at the program counter, whatever it is, and returns it.
inline std::uint8_t nextCode(Machine& m) { return *m.data(m.run.pc++); }

/// Takes `token` when it comes next.
inline bool takeCode(Machine& m, std::uint8_t token) {
  if (!atCode(m, token)) return false;
  ++m.run.pc;
  return true;
}

/// Takes `token`, which must come next; raises `missing` otherwise.
inline void expectCode(Machine& m, std::uint8_t token, Msg missing = Msg::SyntaxError) {
  if (!takeCode(m, token)) raise(missing);
}

/// True when `first` and then `second` come next.
inline bool atPair(Machine& m, std::uint8_t first, std::uint8_t second) {
  const std::uint8_t* at = m.data(m.run.pc);
  return at[0] == first && at[1] == second;
}

/// Takes `first` and `second` when both come next.
inline bool takePair(Machine& m, std::uint8_t first, std::uint8_t second) {
  if (!atPair(m, first, second)) return false;
  m.run.pc = static_cast<std::uint16_t>(m.run.pc + 2);
  return true;
}

/// True when the table C keyword `token` comes next (tok::kTableC, then `token`).
inline bool atTableC(Machine& m, std::uint8_t token) { return atPair(m, tok::kTableC, token); }

/// Takes the table C keyword `token` when it comes next.
inline bool takeTableC(Machine& m, std::uint8_t token) { return takePair(m, tok::kTableC, token); }

/// Takes a one-word integer literal (the line numbers of `renum`, the number of a data file) and
/// returns its value; nothing, and nothing taken, when no number literal comes next. A literal of
/// more than one word raises `tooLarge`.
inline std::optional<std::uint16_t> takeWordLiteral(Machine& m, Msg tooLarge) {
  if (takeCode(m, tok::kZero)) return std::uint16_t{0};
  if (atCode(m, tok::kLongInt)) raise(tooLarge);
  if (!takeCode(m, tok::kWordInt)) return std::nullopt;
  const std::uint16_t n = m.dataWord(m.run.pc);
  m.run.pc = static_cast<std::uint16_t>(m.run.pc + 2);
  return n;
}

/// True when the token at the program counter ends the statement (CR or `:`).
inline bool atStatementEnd(Machine& m) {
  const std::uint8_t b = peekCode(m);
  return b == kCR || b == tok::kColon;
}

}  // namespace kestra::text
