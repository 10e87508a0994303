// Array files as `open ... as file1` takes them: a file is refused with its message, or its
// header reads back and every element is refused or reaches the calculation in a form that
// prints; an element written back stays inside the file's own slots.
#include "fuzz_machine.h"

namespace {

using namespace kestra;

constexpr const char* kReader[] = {
    "10 open \"A\" as file1",
    "20 n = file1(-1): print n; file1(-2); file1(-3): if n > 40 then n = 40",
    "30 for i = 0 to n: print file1(i);: next",
    "40 file1(n) = file1(0): print file1(n)",
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::initialise();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::writeScratchFile("A.ZQD", {data, size});
  Machine& m = fuzz::freshMachine();
  for (const char* line : kReader) fuzz::typeLine(m, line);
  fuzz::typeLine(m, "run");
  return 0;
}
