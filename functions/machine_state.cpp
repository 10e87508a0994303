// The operands that report the machine: cursor and screen size, addresses and bytes of the
// emulated memory, ports and the version line.
#include <cstring>

#include "exec/variables.h"
#include "functions/arguments.h"
#include "functions/machine_functions.h"
#include "functions/string_values.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/integer_ops.h"
#include "numbers/operand.h"
#include "text/code_cursor.h"

namespace kestra::functions {
namespace {

/// What an input port reads where there is no device.
constexpr std::uint16_t kFloatingPort = 0xFF;

// The value goes into a freshly pushed slot, so each call leaves exactly one new value on the
// stack.
void pushInteger(Machine& m, std::int64_t value) {
  numbers::storeSmallInteger(numbers::ValueRef(m.data(numbers::pushSlot(m))), value);
}

/// The emulated-memory address of `offset` in the `defseg` segment (wrapping inside it).
std::uint32_t peekAddress(const Machine& m, std::uint16_t offset) { return RealMemory::linear(m.run.defseg, offset); }

}  // namespace

void execPosx(Machine& m) { pushInteger(m, m.console->column()); }
void execPosy(Machine& m) { pushInteger(m, m.console->row()); }
// The last index is one less than the count: 80 columns give 79.
void execXmax(Machine& m) { pushInteger(m, m.console->columns() - 1); }
void execYmax(Machine& m) { pushInteger(m, m.console->rows() - 1); }

void execVarptr(Machine& m) {
  // The next code must be a variable token before variableAddress parses it, and the closing
  // parenthesis must follow.
  if (!text::isVariableToken(text::peekCode(m))) raise(Msg::IllegalParameter);
  const exec::VarRef ref = exec::variableAddress(m);
  text::expectCode(m, text::tok::kCloseParen);
  // The segment takes the upper 16 bits and the offset the lower 16, so segment 0x1234 with offset
  // 0x0010 gives 0x12340010.
  pushInteger(m, (std::int64_t{ref.seg} << 16) + ref.off);
}

void execPeek(Machine& m) {
  const std::uint16_t offset = readWordArgument(m, true);
  pushInteger(m, m.mem.byte(peekAddress(m, offset)));
}

void execPeekw(Machine& m) {
  const std::uint16_t offset = readWordArgument(m, true);
  const std::uint16_t next = static_cast<std::uint16_t>(offset + 1);
  // The word is little-endian: the low byte is at offset and the high byte at offset+1. The 16-bit
  // cast makes offset 0xFFFF read its high byte from offset 0 of the same segment.
  pushInteger(m, m.mem.byte(peekAddress(m, offset)) | (m.mem.byte(peekAddress(m, next)) << 8));
}

void execPeeks(Machine& m) {
  const std::uint16_t offset = readWordArgument(m, false);
  const std::uint16_t count = readWordArgument(m, true);
  // The count is checked before any byte is written into the new slot's payload. A count of 0
  // gives an empty string.
  if (count > numbers::maxStringBytes(m)) raise(Msg::IllegalParameter);
  const numbers::ValueRef v(m.data(numbers::pushSlot(m)));
  for (std::uint16_t i = 0; i < count; ++i) {
    // The offset arithmetic is done in 16 bits, so a run past 0xFFFF continues from the start of
    // the segment.
    v.payload()[i] = m.mem.byte(peekAddress(m, static_cast<std::uint16_t>(offset + i)));
  }
  storeString(v, v.payload(), count);
}

void execInp(Machine& m) {
  // The port number is read only to consume the argument, and every port gives the same byte.
  readWordArgument(m, true);
  pushInteger(m, kFloatingPort);
}

void execVersion(Machine& m) {
  const std::string_view line = m.config.versionLine();
  // The version line's characters are pushed as a string.
  pushString(m, reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
}

}  // namespace kestra::functions
