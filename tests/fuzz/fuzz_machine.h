// What every fuzz target shares: a machine laid out as at start-up (constants loaded, empty
// program), a scratch directory as the current directory, a watchdog that breaks a run that goes
// on too long, and the guard that keeps fuzzed lines away from statements that reach the host.
//
// Host safety: a fuzzed line may name any file. The process works in a fresh scratch directory;
// run as root it gives up its rights for those of `nobody` first, so no file outside what that
// user may write can be changed. The shell and child programs are replaced by refusals in every
// target (fuzz_host_refusals.cpp), and lines holding the statements that write host files, print
// or run commands are passed over before they are coded into the machine.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "machine/machine.h"

namespace kestra::fuzz {

/// Prepares the process once (scratch directory, rights, watchdog, constants image).
void initialise();

/// The machine of the standard 32-bit build, put back to the state start-up leaves (output
/// recorded); it is the same machine on every call.
Machine& freshMachine();

/// Runs `line` as typed at the prompt, with the watchdog armed; an exit request (`system`, the
/// end of keyboard input) ends it as a message would. Returns what it wrote to the screen.
std::string typeLine(Machine& m, std::string_view line);

/// True when `code` (coded bytes, or any bytes that may become code) holds no token of a
/// statement that writes host files, prints, or starts programs.
bool hostSafe(std::span<const std::uint8_t> code);

/// True when every line of the program in `m` is host safe.
bool programHostSafe(Machine& m);

/// Writes `bytes` to the file `name` of the scratch directory.
void writeScratchFile(const char* name, std::span<const std::uint8_t> bytes);

/// The program text area in use, end marker included.
std::vector<std::uint8_t> textArea(Machine& m);

/// Aborts (a finding) with `what` when `ok` is false.
void require(bool ok, const char* what);

}  // namespace kestra::fuzz
