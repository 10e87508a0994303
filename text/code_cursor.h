// The program counter as a cursor over the code of the running statement: look at the next byte,
// take a token that must or may come, and tell where the statement ends.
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

/// True when the token at the program counter ends the statement (CR or `:`).
inline bool atStatementEnd(Machine& m) {
  const std::uint8_t b = peekCode(m);
  return b == kCR || b == tok::kColon;
}

}  // namespace kestra::text
