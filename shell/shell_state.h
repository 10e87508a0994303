// State of the command loop itself.
#pragma once

namespace kestra {

struct ShellState {
  bool codingLine = false;  // an error now arose while a typed line was being coded
  bool autoMode = false;
  bool insertMode = false;
};

}  // namespace kestra
