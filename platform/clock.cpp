#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace kestra::platform {
namespace {

constexpr double kTicksPerSecond = 65536.0 / 3600.0;

double secondsSinceMidnight() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const double fraction = duration<double>(now.time_since_epoch()).count() - static_cast<double>(t);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

}  // namespace

std::uint32_t timerTicks() { return static_cast<std::uint32_t>(secondsSinceMidnight() * kTicksPerSecond); }

void waitTicks(std::uint32_t ticks) {
  for (std::uint32_t i = 0; i < ticks; ++i) {
    const std::uint32_t start = timerTicks();
    while (timerTicks() == start) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void sleepMilliseconds(std::uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

LocalDateTime localDateTime() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
          local.tm_min,         local.tm_sec,     static_cast<int>(ms / 10)};
}

}  // namespace kestra::platform
