#include "machine/file_state.h"

namespace kestra {

void FileState::closeNumbered(std::size_t n) {
  DataFile& f = numbered[n];
  f.host.close();
  f.mode = DataFile::Mode::Closed;
  f.valueFile = false;
  f.fractionLength = 0;
  f.lookAhead = DataFile::kNoMoreData;
  f.buffer.clear();
  f.bufferPos = 0;
}

void FileState::closeDataFiles() {
  for (std::size_t n = 0; n < kNumberedFiles; ++n) closeNumbered(n);
  for (ArrayFile& a : arrays) a.host.close();
}

}  // namespace kestra
