#include "files/machine_code_load.h"

#include <cstdint>
#include <vector>

#include "exec/arrays.h"
#include "exec/variables.h"
#include "files/dos_files.h"
#include "files/host_errors.h"
#include "files/name_argument.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "text/code.h"
#include "text/code_cursor.h"

namespace kestra::files {
namespace {

/// Byte offsets in the array block: where the code goes, and the four words for it.
constexpr std::uint16_t kCodeOffset = 256;
constexpr std::uint16_t kInfoOffset = 64;
/// The end of the room that a first bound of this size or more gives.
constexpr std::uint16_t kLargeBound = 32512;
constexpr std::uint32_t kLargeRoomEnd = 65024;
constexpr std::uint32_t kElementsOffset = 32;
/// The calculation-stack pointer has no place in the emulated memory that code could reach.
constexpr std::uint16_t kNoCalcPointerAddress = 0;

}  // namespace

void execBload(Machine& m) {
  const DosName name = evaluateDosName(m);
  text::expectCode(m, text::tok::kComma);
  std::uint8_t code = 0;
  const std::uint16_t field = exec::arrayReference(m, code);
  const std::uint16_t seg = m.dataWord(field);
  if (code != text::tok::kShortArray || seg == 0) raise(Msg::UndefinedVariable);

  HostError error = HostError::None;
  HostFile file = openDosFile(name.text, HostFile::Access::Read, error);
  checkHost(error, {Msg::CannotOpen, Msg::CannotOpen, Msg::CannotOpen});
  // Only the first bound counts, as the block's end would be for a one-dimensional array.
  const std::uint16_t bound = m.mem.word(RealMemory::linear(seg, 2 * exec::kArrayBoundWord));
  const std::uint32_t end = bound < kLargeBound ? kElementsOffset + 2u * bound : kLargeRoomEnd;
  if (end <= kCodeOffset) raise(Msg::ArraySizeTooSmall);
  std::vector<std::uint8_t> bytes(end - kCodeOffset);
  const HostFile::Transfer read = file.read(bytes);
  if (read.error != HostError::None) raise(Msg::DiskError);
  if (read.bytes >= bytes.size()) raise(Msg::ArraySizeTooSmall);

  for (std::size_t i = 0; i < read.bytes; ++i) {
    m.mem.setByte(RealMemory::linear(seg, static_cast<std::uint16_t>(kCodeOffset + i)), bytes[i]);
  }
  const std::uint16_t info[] = {
      static_cast<std::uint16_t>(2 * (m.settings.wordSetting + 1)),
      static_cast<std::uint16_t>(m.config.slotBytes()),
      kNoCalcPointerAddress,
      m.settings.point,
  };
  for (std::size_t i = 0; i < std::size(info); ++i) {
    m.mem.setWord(RealMemory::linear(seg, static_cast<std::uint16_t>(kInfoOffset + 2 * i)), info[i]);
  }
}

}  // namespace kestra::files
