#include "text/listing_pace.h"

#include "machine/machine.h"
#include "platform/break_signal.h"
#include "platform/clock.h"

namespace kestra::text {

namespace {
constexpr int kCtrlC = 3;
constexpr int kCtrlS = 0x13;
// The delay count of 1 280 stands for about 5 ms per line.
constexpr std::uint32_t kDelayCountPerMillisecond = 256;
}  // namespace

Pace paceListing(Machine& m) {
  if (m.store.listingPaced) platform::sleepMilliseconds(m.store.listingDelay / kDelayCountPerMillisecond);
  int key = m.console->peekControlKey();
  if (key == kCtrlS) key = m.console->readKey(true);
  if (key == kCtrlC) return Pace::Abort;
  if (platform::breakRequested.load()) return Pace::Break;
  return Pace::Go;
}

}  // namespace kestra::text
