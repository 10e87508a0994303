// The break request: set asynchronously by SIGINT (the break key), read by the dispatcher.
#pragma once
#include <atomic>

namespace kestra::platform {

/// Set by the break handler; the interpreter clears it when it honours or discards it.
extern std::atomic<bool> breakRequested;
/// Installs the SIGINT handler that sets `breakRequested`.
void installBreakHandler();

}  // namespace kestra::platform
