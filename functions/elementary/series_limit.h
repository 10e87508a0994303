// The counter of every series is one word: a series that would need a term past it fails.
#pragma once
#include <cstdint>

#include "machine/messages.h"

namespace kestra::functions {

constexpr std::uint32_t kLastSeriesTerm = 65535;

/// Raises Msg::SeriesNotConverge when the counter k has passed the last term.
inline void checkSeriesCounter(std::uint32_t k) {
  if (k > kLastSeriesTerm) raise(Msg::SeriesNotConverge);
}

}  // namespace kestra::functions
