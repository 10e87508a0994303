// An optional line-number literal as the argument of `renum` and `auto`.
#pragma once
#include <cstdint>
#include <optional>

#include "machine/machine.h"
#include "machine/messages.h"
#include "text/code.h"

namespace kestra::text {

/// Reads a line-number literal at m.run.pc and advances past it; nothing (and nothing consumed)
/// when none stands there. A literal above 65535 raises `tooLarge`.
inline std::optional<std::uint16_t> readLineNumberLiteral(Machine& m, Msg tooLarge) {
  switch (*m.data(m.run.pc)) {
    case tok::kZero:
      m.run.pc += 1;
      return std::uint16_t{0};
    case tok::kWordInt: {
      const std::uint16_t n = m.dataWord(static_cast<std::uint16_t>(m.run.pc + 1));
      m.run.pc += 3;
      return n;
    }
    case tok::kLongInt:
      raise(tooLarge);
    default:
      return std::nullopt;
  }
}

}  // namespace kestra::text
