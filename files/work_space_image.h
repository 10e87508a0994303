// The frozen work-space image of `freeze` and `melt`, a format of our own:
//
//   header   magic "KSTRICE" 0x1A, format version, word limit, calculation slot bytes, the memory
//            plan and the data-area layout (work-space and region sizes), and the size of every
//            state part below (so an image of another layout is refused);
//   screen   columns and rows, cursor column and row, window top and end, key-label bar flag,
//            text attribute;
//   state    the interpreter state kept outside the emulated memory, part by part (settings,
//            calculation stack, program store, variable table, run state, shell state, printer
//            writer, output mask), then the host-side state: the freeze moment, the page-store
//            flag, and the data files (mode, kind, position and kept name of each numbered and
//            array file);
//   memory   the last 4 096 bytes of the main data area, its first 61 440 bytes, the screen cells
//            (character and attribute of each, row by row; none from line mode), and the memory
//            above the main data area up to the used end of the variable heap;
//   checksum FNV-1a (64 bits) of everything before it.
//
// All numbers are little-endian. An image is taken only as a whole: melting checks the header
// against the running build and work space, the checksum, and the consistency of the program text,
// the variable table and the stacks before it changes anything.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kestra {
struct Machine;
}

namespace kestra::files {

/// The moment of freezing: day of the week (0 Sunday), hour, minute, second.
using FreezeMoment = std::array<std::uint8_t, 4>;

/// The image of the machine's whole state, frozen at `moment`.
std::vector<std::uint8_t> freezeImage(Machine& m, const FreezeMoment& moment);

/// What melting an image leaves to do: the freeze moment, and the array files to reopen.
struct Melted {
  FreezeMoment moment{};
  std::array<bool, 3> arrayFilesOpen{};
};

/// Replaces the machine's state by the one in `image` and shows its screen; nothing, with the
/// machine unchanged, when the image is damaged, comes from another build or work space, or holds
/// an inconsistent state.
/// The data files get their modes, positions and names but no host file: the caller reopens them
/// (every data file must be closed before). The dispatcher's own bookkeeping of the running
/// statement (nested dispatch loops, step prompts) is kept.
std::optional<Melted> meltImage(Machine& m, std::span<const std::uint8_t> image);

/// Writes the checksum of the bytes before the last eight into them, as freezing ends an image
/// (for tests that change an image on purpose); a shorter image is left alone.
void sealImage(std::span<std::uint8_t> image);

/// Largest image this interpreter can write (a longer file is no image of it).
std::size_t maxImageBytes(const Machine& m);

}  // namespace kestra::files
