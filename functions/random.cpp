// The random generator: rnd, irnd and the statement randomize. A multiplicative congruential
// generator, seed <- seed * 16807 mod (2^31 - 1), so a seeded run gives the same numbers on every
// program.
#include "functions/number_theory.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "platform/clock.h"
#include "text/code_cursor.h"

namespace kestra::functions {
namespace {

constexpr std::uint64_t kMultiplier = 16807;
constexpr std::uint32_t kModulus = 0x7FFFFFFF;  // 2^31 - 1
constexpr std::uint16_t kIrndMask = 0x7FFF;

std::uint32_t advance(Machine& m) {
  std::uint32_t& seed = m.settings.randomSeed;
  seed = static_cast<std::uint32_t>(seed * kMultiplier % kModulus);
  return seed;
}

}  // namespace

void execRnd(Machine& m) {
  std::uint32_t v = 2 * advance(m);
  if (v >= kModulus) ++v;
  // The real v / 2^32: v fills the two most significant of the `point` fraction words.
  const numbers::ValueRef out = numbers::valueAt(m, numbers::pushSlot(m));
  const std::uint16_t point = m.settings.point;
  for (std::uint16_t i = 0; i + 2 < point; ++i) out.setWord(i, 0);
  out.setWord(point - 2u, static_cast<std::uint16_t>(v));
  out.setWord(point - 1u, static_cast<std::uint16_t>(v >> 16));
  const std::uint16_t length = (v >> 16) != 0 ? point : static_cast<std::uint16_t>(point - 1);
  out.setHeader(v == 0 ? numbers::kZeroHeader : numbers::makeHeader(numbers::Type::Real, length));
}

void execIrnd(Machine& m) { numbers::pushWord(m, static_cast<std::uint16_t>(advance(m) & kIrndMask)); }

void execRandomize(Machine& m) {
  if (!text::atStatementEnd(m)) {
    const auto n = numbers::evaluateWord(m);
    if (!n) raise(Msg::IllegalParameter);
    m.settings.randomSeed = *n;
    return;
  }
  const platform::LocalDateTime now = platform::localDateTime();
  const auto seed = static_cast<std::uint32_t>(((now.hour / 2) * 60 + now.minute) * 60 + now.second);
  m.settings.randomSeed = seed == 0 ? 1 : seed;
}

}  // namespace kestra::functions
