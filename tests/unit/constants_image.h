// The constants file the build generated, for tests that need the constants segment filled as
// start-up fills it.
#pragma once
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/host_files.h"

namespace kestra::testing {

/// The bytes of ZQCONST7.DAT beside the test program (or one folder up); empty when not found.
inline std::vector<unsigned char> constantsImage() {
  const std::string dir = platform::executableDirectory();
  for (const std::string& path : {dir + "ZQCONST7.DAT", dir + "../ZQCONST7.DAT"}) {
    std::ifstream in(path, std::ios::binary);
    if (in) return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  return {};
}

}  // namespace kestra::testing
