// The file selector: a list of files on the screen from which the user picks one with the arrow
// keys. It needs the screen, so the screen backend fills the hook; in line mode there is none and
// the commands behave as the selector's "cancelled" (no name given) or "no file" (a name that
// cannot be opened) would.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_directory.h"

namespace kestra {
struct Machine;
}

namespace kestra::files {

enum class SelectorMode : std::uint8_t { Programs, AllFiles };

struct Selection {
  enum class Outcome : std::uint8_t { Chosen, Cancelled, NoFile };
  Outcome outcome = Outcome::Cancelled;
  std::string name;  // Chosen: the directory part and the entry's full name
};

/// Offers the files of `directory` (a DOS directory part, possibly empty); set by the screen
/// backend, null in line mode.
using FileSelector = Selection (*)(Machine& m, std::string_view directory, SelectorMode mode);
extern FileSelector fileSelector;

/// The entries the selector lists, sorted by name: program files (*.ZQ) or every entry but "."
/// and ".."; never a name with a double quote or a control byte, which no typed line could
/// hold. Nothing when the directory cannot be read.
std::vector<platform::DirEntry> selectorEntries(std::string_view directory, SelectorMode mode);

}  // namespace kestra::files
