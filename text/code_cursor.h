// The program counter as a cursor over the code of the running statement: look at the next byte,
// take a token (or a table C keyword) that must or may come, and tell where the statement ends.
#pragma once
#include <cstdint>

#include "machine/machine.h"
#include "machine/messages.h"
#include "text/code.h"

namespace kestra::text {

/// The byte at the program counter.
inline std::uint8_t peekCode(Machine& m) { return *m.data(m.run.pc); }

inline bool atCode(Machine& m, std::uint8_t token) { return peekCode(m) == token; }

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

/// True when the table C keyword `token` comes next (tok::kTableC, then `token`).
inline bool atTableC(Machine& m, std::uint8_t token) {
  const std::uint8_t* at = m.data(m.run.pc);
  return at[0] == tok::kTableC && at[1] == token;
}

/// Takes the table C keyword `token` when it comes next.
inline bool takeTableC(Machine& m, std::uint8_t token) {
  if (!atTableC(m, token)) return false;
  m.run.pc = static_cast<std::uint16_t>(m.run.pc + 2);
  return true;
}

/// True when the token at the program counter ends the statement (CR or `:`).
inline bool atStatementEnd(Machine& m) {
  const std::uint8_t b = peekCode(m);
  return b == kCR || b == tok::kColon;
}

}  // namespace kestra::text
