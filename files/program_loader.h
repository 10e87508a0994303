// The program-file loader shared by `load`, `append` and `run` with a file name: finds the file
// (through the selector when no usable name is given), reads it whole, and places its program at
// a given position of the text area, from the coded form after checking it, or line by line from
// the text form.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "files/dos_name.h"
#include "machine/messages.h"

namespace kestra {
struct Machine;
}

namespace kestra::files {

enum class LoadOutcome : std::uint8_t {
  Success,     // the program stands at the start position, the text ends after it
  Cancelled,   // the selector was left: nothing changed
  NoFile,      // nothing changed
  DiskError,   // nothing changed
  NoRoom,      // nothing changed
  Damaged,     // a coded file that fails the checks: nothing changed
  BadProgram,  // a text file with a bad line: the lines before it stand as the program
};

/// Loads the program file `name` (a program-file name, or path-only for the selector) to
/// `start`, which must be the text start or the end marker's position. `prefix` ("load ", ...)
/// echoes a name chosen in the selector as a typed command would show it. Raises "Syntax error"
/// for an extension other than ZQ.
LoadOutcome loadProgramFile(Machine& m, DosName name, std::string_view prefix, std::uint16_t start);

/// Places the program held in the bytes of a program file at `start` (the loader's last step):
/// a coded image after its checks, or the lines of a text file. `bytes` may be changed.
LoadOutcome placeProgramFile(Machine& m, std::vector<std::uint8_t>& bytes, std::uint16_t start);

/// The message of a failed outcome ("Illegal program" for both bad kinds).
Msg loadFailureMessage(LoadOutcome outcome);

}  // namespace kestra::files
