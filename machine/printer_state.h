// The printer writer's state, kept with the machine so that a frozen work space carries it.
#pragma once
#include <cstdint>

namespace kestra {

struct PrinterState {
  std::uint8_t column = 0;  // 0..255, as `locate` and TAB expansion see it
  bool lineOpen = false;    // a line has been started and not yet ended
};

}  // namespace kestra
