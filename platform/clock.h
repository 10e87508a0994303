// The clock: the PC timer tick count (about 18.2 ticks per second since midnight), waiting, and
// the local date and time.
#pragma once
#include <cstdint>

namespace kestra::platform {

/// Timer ticks since local midnight, as the PC BIOS counts them (65 536 ticks per 3 600 s).
std::uint32_t timerTicks();
/// Waits until the tick count has changed `ticks` times.
void waitTicks(std::uint32_t ticks);
/// Sleeps `milliseconds` (listing delay and similar pacing).
void sleepMilliseconds(std::uint32_t milliseconds);

struct LocalDateTime {
  int year, month, day, hour, minute, second, hundredths;
  int weekday;  // 0 = Sunday
};
LocalDateTime localDateTime();
/// Day of the week, 0 for Sunday, of a Gregorian date (Sakamoto's method).
std::uint8_t dayOfWeek(int year, int month, int day);

}  // namespace kestra::platform
