// The statements that reach the machine: `pause`, `beep`, `defseg`, `poke`, `pokew`, `pokes`, `out`.
#include "exec/machine_statements.h"

#include "exec/run_control.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "numbers/value.h"
#include "platform/break_signal.h"
#include "platform/clock.h"
#include "text/code_cursor.h"

namespace kestra::exec {
namespace {

namespace tok = text::tok;

/// Bounds of `pause`: tenths of a second, and the timer ticks they take.
constexpr std::uint16_t kMaxPauseTenths = 100;
constexpr std::uint16_t kDefaultPauseTenths = 10;
/// The segment from which the emulated memory is read-only.
constexpr std::uint32_t kRomStart = 0xF0000;

/// Writes one byte of the emulated memory at defseg:offset; the ROM ignores writes.
void pokeByte(Machine& m, std::uint16_t offset, std::uint8_t value) {
  const std::uint32_t addr = RealMemory::linear(m.run.defseg, offset) & (RealMemory::kSize - 1);
  if (addr >= kRomStart) return;
  m.mem.setByte(addr, value);
}

}  // namespace

void execPause(Machine& m) {
  std::uint16_t tenths = kDefaultPauseTenths;
  if (!atStatementEnd(m)) {
    tenths = wordArgument(m);
    if (tenths > kMaxPauseTenths) raise(Msg::IllegalParameter);
  }
  if (tenths == 0) return;
  // Tick by tick, so that a break cuts the wait short; it is honoured at the next statement.
  const std::uint32_t ticks = tenths * 100u / 55u + 1u;
  for (std::uint32_t i = 0; i < ticks && !platform::breakRequested.load(std::memory_order_relaxed); ++i) {
    platform::waitTicks(1);
  }
}

void execBeep(Machine& m) {
  if (atStatementEnd(m)) return;
  wordArgument(m);  // the speaker cannot hold a tone here; the argument is still checked
}

void execDefseg(Machine& m) {
  text::expectCode(m, tok::kEq);
  m.run.defseg = wordArgument(m);
}

void execPoke(Machine& m) {
  const std::uint16_t offset = wordArgument(m);
  text::expectCode(m, tok::kComma);
  const std::uint16_t value = wordArgument(m);
  if (value > 0xFF) raise(Msg::IllegalParameter);
  pokeByte(m, offset, static_cast<std::uint8_t>(value));
}

void execPokew(Machine& m) {
  const std::uint16_t offset = wordArgument(m);
  text::expectCode(m, tok::kComma);
  const std::uint16_t value = wordArgument(m);
  pokeByte(m, offset, static_cast<std::uint8_t>(value));
  pokeByte(m, static_cast<std::uint16_t>(offset + 1), static_cast<std::uint8_t>(value >> 8));
}

void execPokes(Machine& m) {
  const std::uint16_t offset = wordArgument(m);
  text::expectCode(m, tok::kComma);
  numbers::evaluate(m);
  const numbers::ConstValueRef v = numbers::topValue(m);
  if (v.type() != numbers::Type::String) raise(Msg::SyntaxError);
  const numbers::StringParts s = numbers::stringParts(v);
  for (std::size_t i = 0; i < s.count; ++i) pokeByte(m, static_cast<std::uint16_t>(offset + i), s.bytes[i]);
  numbers::drop(m);
}

void execOut(Machine& m) {
  wordArgument(m);
  text::expectCode(m, tok::kComma, Msg::IllegalParameter);
  wordArgument(m);  // there are no ports to reach
}

}  // namespace kestra::exec
