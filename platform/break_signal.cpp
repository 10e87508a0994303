/*
 * Installs a SIGINT handler that does nothing but store true into the shared break flag;
 * SA_RESTART lets interrupted system calls resume rather than fail.
 */
#include "platform/break_signal.h"

#include <csignal>

namespace kestra::platform {

std::atomic<bool> breakRequested{false};

namespace {
extern "C" void onInterrupt(int) { breakRequested.store(true, std::memory_order_relaxed); }
}  // namespace

void installBreakHandler() {
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
}

}  // namespace kestra::platform
