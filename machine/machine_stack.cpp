/*
 * Keeps the pattern words of the emulated stack: fill writes them, reach overwrites those that a
 * new deepest depth covers, and virgin counts the untouched ones from the bottom up.
 */
#include "machine/machine_stack.h"

#include <algorithm>

#include "machine/memory_plan.h"

namespace kestra {
namespace {

constexpr std::uint16_t kMarkWord = 0;

std::uint16_t patternWord(const Machine& m, std::uint16_t i) {
  return static_cast<std::uint16_t>(m.layout.machineStack + 2 * i);
}

}  // namespace

void fillMachineStack(Machine& m) {
  for (std::uint16_t i = 0; i < kMachineStackFillWords; ++i) m.setDataWord(patternWord(m, i), kMachineStackPattern);
  m.shell.stackDepthReached = kStackBaseBytes;
}

std::uint16_t virginStackWords(const Machine& m) {
  std::uint16_t virgin = 0;
  while (virgin < kMachineStackFillWords && m.dataWord(patternWord(m, virgin)) == kMachineStackPattern) ++virgin;
  return virgin;
}

void reachStackDepth(Machine& m, std::uint32_t depth) {
  depth = std::min<std::uint32_t>(depth, kMachineStackBytes);
  // Word i of the stack lies 512 - 2i bytes below the top; it is reached once depth passes that.
  const std::uint32_t before = m.shell.stackDepthReached;
  for (std::uint16_t i = 0; i < kMachineStackFillWords; ++i) {
    const std::uint32_t below = kMachineStackBytes - 2u * i;
    // Only words between the previous deepest and the new depth change: going from 2 to 14 bytes
    // marks words 249 to 254.
    if (below <= depth && below > before) m.setDataWord(patternWord(m, i), kMarkWord);
  }
  m.shell.stackDepthReached = static_cast<std::uint16_t>(depth);
}

}  // namespace kestra
