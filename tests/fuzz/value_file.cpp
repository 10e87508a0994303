// Value files (numbered data files of value records) as `input #` reads them: every record is
// refused with its message or reaches a variable in a form that prints.
#include "fuzz_machine.h"

namespace {

using namespace kestra;

constexpr const char* kReader[] = {
    "10 open \"F\" for input as #1",
    "20 for i=1 to 40: if eof(1) then end",
    "30 input #1, a: print a;: next",
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::initialise();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::writeScratchFile("F.ZQD", {data, size});
  for (const char* point : {"point 4: run", "point 1: run"}) {
    Machine& m = fuzz::freshMachine();
    for (const char* line : kReader) fuzz::typeLine(m, line);
    fuzz::typeLine(m, point);
  }
  return 0;
}
