/*
 * Moves bytes between numbered data files and their host files. Input passes through a per-file
 * buffer that is refilled in chunks of 4096 bytes, and each read count is added to the file's byte
 * total. The look-ahead holds the next byte of a text file or the next header word of a value
 * file, so the end of data is known before an item is asked for. Output goes straight to the host
 * file, and a failed write closes the file before the error is raised.
 */
#include "files/data_file_io.h"

#include <algorithm>

#include "files/dos_files.h"
#include "files/host_errors.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "text/code.h"
#include "text/code_cursor.h"

namespace kestra::files {

namespace {

constexpr std::size_t kReadChunk = 4096;

}  // namespace

std::size_t readData(DataFile& f, std::span<std::uint8_t> out) {
  std::size_t got = 0;
  while (got < out.size()) {
    // A used-up buffer is refilled and resized to the count actually read, so bufferPos == size
    // keeps meaning "empty". A zero-byte read ends the loop early, so callers compare the result
    // with the count they asked for.
    if (f.bufferPos == f.buffer.size()) {
      f.buffer.resize(kReadChunk);
      const platform::HostFile::Transfer t = f.host.read(f.buffer);
      f.buffer.resize(t.bytes);
      f.bufferPos = 0;
      if (t.error != platform::HostError::None) raise(Msg::DiskError);
      if (t.bytes == 0) break;
    }
    const std::size_t n = std::min(out.size() - got, f.buffer.size() - f.bufferPos);
    std::copy_n(f.buffer.begin() + static_cast<std::ptrdiff_t>(f.bufferPos), n, out.begin() + static_cast<std::ptrdiff_t>(got));
    f.bufferPos += n;
    got += n;
  }
  f.bytesRead += static_cast<std::uint32_t>(got);
  return got;
}

void readLookAhead(DataFile& f) {
  std::uint8_t b[2] = {0, 0};
  const std::size_t want = f.valueFile ? 2 : 1;
  if (readData(f, std::span(b, want)) < want || (!f.valueFile && b[0] == kEndOfFileMark)) {
    f.lookAhead = DataFile::kNoMoreData;
    return;
  }
  // The two bytes form a little-endian word: bytes 3 and 1 give 259. A text file leaves b[1] at 0.
  f.lookAhead = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

void writeData(Machine& m, std::size_t n, std::span<const std::uint8_t> bytes) {
  const platform::HostFile::Transfer t = m.files.numbered[n].host.write(bytes);
  if (t.error == platform::HostError::None) return;
  m.files.closeNumbered(n);
  raise(t.error == platform::HostError::DiskFull ? Msg::DiskFull : Msg::DiskError);
}

std::size_t fileNumberLiteral(Machine& m) {
  text::expectCode(m, text::tok::kHash);
  const std::optional<std::uint16_t> n = text::takeWordLiteral(m, Msg::IllegalParameter);
  if (!n || *n >= FileState::kNumberedFiles) raise(Msg::IllegalParameter);
  return *n;
}

}  // namespace kestra::files
