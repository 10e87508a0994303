// Waiting for `pause`: a sleep that a break request cuts short.
#pragma once
#include <cstdint>

namespace kestra::platform {

/// Sleeps for `microseconds`, returning early once the break request is set.
void pauseMicroseconds(std::uint32_t microseconds);

}  // namespace kestra::platform
