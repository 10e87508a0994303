/*
 * Derives BIOS-style timer ticks, the local date and time, and weekdays from the system clock;
 * every reading goes through localNow, which pairs the local calendar fields with the sub-second
 * fraction.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace kestra::platform {
namespace {

constexpr double kTicksPerSecond = 65536.0 / 3600.0;

/// The local calendar time now and the fraction of its second.
struct LocalNow {
  std::tm local;
  double fraction;
};

LocalNow localNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  LocalNow result{};
  localtime_r(&t, &result.local);
  result.fraction = duration<double>(now.time_since_epoch()).count() - static_cast<double>(t);
  return result;
}

}  // namespace

std::uint32_t timerTicks() {
  const LocalNow now = localNow();
  const double seconds = now.local.tm_hour * 3600.0 + now.local.tm_min * 60.0 + now.local.tm_sec + now.fraction;
  // At 01:00:00.0, 3600 seconds give exactly 65536 ticks; the cast truncates to whole ticks.
  return static_cast<std::uint32_t>(seconds * kTicksPerSecond);
}

void waitTicks(std::uint32_t ticks) {
  for (std::uint32_t i = 0; i < ticks; ++i) {
    // Each pass waits for one change of the count, polling every 2 ms, so the first may end early
    // because it starts mid-tick.
    const std::uint32_t start = timerTicks();
    while (timerTicks() == start) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void sleepMilliseconds(std::uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

LocalDateTime localDateTime() {
  const LocalNow now = localNow();
  const std::tm& t = now.local;
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
          static_cast<int>(now.fraction * 100), t.tm_wday};
}

std::uint8_t dayOfWeek(int year, int month, int day) {
  static constexpr int kMonthOffset[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count as months of the previous year, so its leap day falls at that
  // year's end.
  if (month < 3) --year;
  return static_cast<std::uint8_t>((year + year / 4 - year / 100 + year / 400 + kMonthOffset[month - 1] + day) % 7);
}

}  // namespace kestra::platform
