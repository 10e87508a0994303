// Freeze images as `melt` takes them, with the checksum made right so that the checks behind it
// are reached: an image is refused with the running state unchanged, or the melted state lists,
// shows its variables and (when its program stays off the host) continues.
#include <vector>

#include "files/work_space_image.h"
#include "fuzz_machine.h"
#include "text/code_walk.h"
#include "text/line_text.h"
#include "unit/test_machine.h"

namespace {

using namespace kestra;

constexpr const char* kProgram[] = {
    "10 a = 5: b# = 2^200: dim c(3): c(2) = 7: s% = -3",
    "20 stop",
    "30 print a; c(2); s%",
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::initialise();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Kept from input to input: a megabyte allocated afresh each time costs more than the melt.
  static std::vector<std::uint8_t> image, before, after;
  image.assign(data, data + size);
  files::sealImage(image);
  Machine& m = fuzz::freshMachine();
  for (const char* line : kProgram) fuzz::typeLine(m, line);
  fuzz::typeLine(m, "run");
  testing::captureState(m, before);
  if (!files::meltImage(m, image)) {
    testing::captureState(m, after);
    fuzz::require(after == before, "a refused image changed the state");
    return 0;
  }
  fuzz::require(text::programWalkable(m), "a melted program cannot be walked");
  text::forEachLine(m, [&](const text::StoredLine& line) { text::listedText(m, line.pos); });
  fuzz::typeLine(m, "list");
  fuzz::typeLine(m, "vlist");
  if (fuzz::programHostSafe(m)) fuzz::typeLine(m, "cont");
  return 0;
}
