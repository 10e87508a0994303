/*
 * Steps through tokenised code: past one token, or from a line's end byte to the next line's code.
 */
#include "exec/dispatch_internal.h"
#include "text/skip_token.h"

namespace kestra::exec {

std::uint16_t skipOne(Machine& m, std::uint16_t pos) { return text::skipToken(m.data(0), pos); }

std::uint16_t nextLineCode(Machine& m, std::uint16_t pos) {
  const std::uint16_t link = static_cast<std::uint16_t>(pos + 1);
  // A zero link word ends the code, so callers get 0.
  if (codeWord(m, link) == 0) return 0;
  return static_cast<std::uint16_t>(link + text::kCodeOffset);
}

}  // namespace kestra::exec
