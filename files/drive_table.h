// The drive table: which host directory each DOS drive letter stands for. C: is the host's root
// `/`; any other letter X is the directory named by the environment variable KESTRA_DRIVE_X, and
// unmapped when that is unset or empty. The current drive is the one whose directory holds the
// process's current directory (the deepest such; C: when no other does), so changing directory
// with `dir =` changes the drive as DOS would.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace kestra::files {

constexpr char kRootDrive = 'C';
constexpr const char* kDriveVariablePrefix = "KESTRA_DRIVE_";

/// Host directory of drive `letter` (either case), without a trailing '/' except for the root;
/// nothing when the drive is not mapped.
std::optional<std::string> driveRoot(char letter);

/// The current drive letter (upper case) and its root.
struct CurrentDrive {
  char letter;
  std::string root;
};
CurrentDrive currentDrive();

/// The current directory as DOS shows it: "X:\" followed by the path below the drive's root
/// with `\` for `/`.
std::string currentDosDirectory();

/// True when `c` is a drive letter (A to Z, either case).
constexpr bool isDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace kestra::files
