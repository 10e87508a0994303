/*
 * Turns a work-space size into region segments and the largest `word` setting: planMemory caps the
 * size, converts it to paragraphs and lets wordBoundFor reject sizes too small, then places each
 * region where the one before ends, with the heap taking the rest.
 */
#include "machine/memory_plan.h"

#include <algorithm>

namespace kestra {

std::optional<std::uint16_t> wordBoundFor(const BuildConfig& config, std::uint32_t paragraphs) {
  const std::uint32_t needed = fixedParagraphs(config) + reserveParagraphs(config);
  if (paragraphs < needed) return std::nullopt;
  const std::uint32_t p = paragraphs - needed;
  // With p = 3200 spare paragraphs, 8 * (3200 / 32) = 800, so the bound is 799 unless wordLimit is
  // lower.
  const std::uint32_t bound = std::min<std::uint32_t>(8 * (p / 32), config.wordLimit + 1u) - 1;
  // Zero is tested on its own because min(0, …) - 1 wraps to 0xFFFFFFFF.
  if (8 * (p / 32) == 0 || bound < 100) return std::nullopt;
  return static_cast<std::uint16_t>(bound);
}

std::optional<MemoryPlan> planMemory(const BuildConfig& config, std::uint32_t workBytes) {
  workBytes = std::min(workBytes, kMaxWorkSpaceBytes);
  const std::uint32_t paragraphs = workBytes / 16;
  const auto bound = wordBoundFor(config, paragraphs);
  if (!bound) return std::nullopt;
  constexpr std::uint16_t kTableAndReserveParagraphs = (512 + 512) / 16;
  MemoryPlan plan{};
  plan.dataSeg = kDataSegment;
  plan.routineStackSeg = static_cast<std::uint16_t>(plan.dataSeg + 0x10000 / 16);
  plan.conversionSeg = static_cast<std::uint16_t>(plan.routineStackSeg + kRoutineStackBytes / 16);
  plan.constantsSeg = static_cast<std::uint16_t>(plan.conversionSeg + (config.large() ? 6144 : 4096) / 16);
  plan.emaTableSeg = static_cast<std::uint16_t>(plan.constantsSeg + kConstantsBytes / 16);
  plan.heapSeg = static_cast<std::uint16_t>(plan.emaTableSeg + kTableAndReserveParagraphs);
  plan.heapEndSeg = plan.dataSeg + paragraphs;
  plan.wordBound = *bound;
  return plan;
}

}  // namespace kestra
