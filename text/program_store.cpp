#include "text/program_store.h"

#include "shell/machine.h"

namespace kestra::text {

void resetProgramStore(Machine& m) {
  m.setDataWord(m.layout.textStart, 0);
  m.store.textEnd = static_cast<std::uint16_t>(m.layout.textStart + 2);
}

std::uint16_t freeTextBytes(Machine& m) {
  return static_cast<std::uint16_t>(m.layout.textCapacity - (m.store.textEnd - m.layout.textStart));
}

}  // namespace kestra::text
