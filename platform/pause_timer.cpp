/*
 * Sleeps for the given time in slices of at most 10 ms and returns early once a break is
 * requested.
 */
#include "platform/pause_timer.h"

#include <chrono>
#include <thread>

#include "platform/break_signal.h"

namespace kestra::platform {

void pauseMicroseconds(std::uint32_t microseconds) {
  using Clock = std::chrono::steady_clock;
  constexpr auto kSlice = std::chrono::milliseconds(10);
  const auto end = Clock::now() + std::chrono::microseconds(microseconds);
  while (!breakRequested.load(std::memory_order_relaxed)) {
    const auto now = Clock::now();
    if (now >= end) return;
    // The slice limit lets a break stop the pause within about 10 ms.
    std::this_thread::sleep_for(std::min<Clock::duration>(kSlice, end - now));
  }
}

}  // namespace kestra::platform
