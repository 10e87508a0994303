// The open data files: eleven numbered files (#0..#10), text or value files, and the three array
// files `file1` .. `file3`. The names are kept so that a frozen work space can reopen them; the
// bytes read so far so that an input file can be put back where it was.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host_file.h"

namespace kestra {

struct DataFile {
  enum class Mode : std::uint8_t { Closed, Input, Output };
  static constexpr std::uint16_t kNoMoreData = 65535;

  platform::HostFile host;
  Mode mode = Mode::Closed;
  bool valueFile = false;
  std::uint16_t fractionLength = 0;  // the value file's `point`; 0 for a text file
  std::uint32_t bytesRead = 0;       // bytes consumed by the reader, header included
  std::uint16_t lookAhead = kNoMoreData;  // next byte (text) or value header (value file)
  std::string name;
  std::vector<std::uint8_t> buffer;  // read ahead from the host, not yet consumed
  std::size_t bufferPos = 0;
};

struct ArrayFile {
  platform::HostFile host;
  bool readOnly = false;
  std::uint32_t largestIndex = 0;
  std::uint16_t elementSize = 0;  // bytes: 2 (w + 1)
  std::uint16_t fractionLength = 0;
  std::string name;

  bool isOpen() const { return host.isOpen(); }
};

struct FileState {
  static constexpr std::size_t kNumberedFiles = 11;
  static constexpr std::size_t kArrayFiles = 3;

  std::array<DataFile, kNumberedFiles> numbered;
  std::array<ArrayFile, kArrayFiles> arrays;
  std::uint8_t printTarget = 0;  // the numbered file that output channel 16 writes to
  // The redirect files of `print =` and `lprint =` (output channels 4 and 8) and of `input =`;
  // each is open exactly while its channel or the file input source is in use.
  DataFile printRedirect;
  DataFile lprintRedirect;
  DataFile inputRedirect;

  /// Closes every numbered file and array file.
  void closeDataFiles();
  /// Closes numbered file `n`.
  void closeNumbered(std::size_t n);
  /// Closes the three redirect files (forgetting their names).
  void closeRedirections();
  /// Closes `f` and resets it to a closed entry.
  static void close(DataFile& f);
};

}  // namespace kestra
