/*
 * close resets one data file to a closed entry but keeps its name; the group closes below build on
 * it.
 */
#include "machine/file_state.h"

#include <initializer_list>

namespace kestra {

void FileState::close(DataFile& f) {
  f.host.close();
  f.mode = DataFile::Mode::Closed;
  f.valueFile = false;
  f.fractionLength = 0;
  f.lookAhead = DataFile::kNoMoreData;
  f.buffer.clear();
  f.bufferPos = 0;
}

void FileState::closeNumbered(std::size_t n) { close(numbered[n]); }

void FileState::closeRedirections() {
  for (DataFile* f : {&printRedirect, &lprintRedirect, &inputRedirect}) {
    close(*f);
    f->name.clear();
  }
}

void FileState::closeDataFiles() {
  for (std::size_t n = 0; n < kNumberedFiles; ++n) closeNumbered(n);
  // Array files only have their host file closed; their other fields are left.
  for (ArrayFile& a : arrays) a.host.close();
}

}  // namespace kestra
