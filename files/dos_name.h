// The file-name rules that every file command applies to the name string a user gives: at most
// 31 bytes, leading control bytes and blanks skipped, the name ends at a blank or a double quote,
// a leading full stop stands for "*." (so ".zq" is a pattern), and a name is either a path only
// (a drive or directory, or nothing) or a file name with or without an extension. `\` and `/`
// both separate directories; the extension is looked for in the last part only, so directories
// may hold full stops.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace kestra::files {

/// Longest name string a file command accepts, and the longest path-only name.
constexpr std::size_t kMaxFileName = 31;
constexpr std::size_t kMaxPathOnly = 17;

/// A name after the rules: the text of the name buffer, without the extension a command may add.
struct DosName {
  std::string text;
  bool pathOnly = false;      // nothing, or only a drive and directories
  bool hasExtension = false;  // the last part holds a full stop
};

/// Applies the rules to the bytes of a name string. Raises "Too long file name" for more than 31
/// bytes or a path-only name of 18 characters or more.
DosName takeDosName(std::string_view bytes);

/// True for `\`, `/` (directory separators) and `:` (after a drive letter).
constexpr bool isPathSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

/// Everything up to and including the last separator (the directory part; empty when none).
std::string_view directoryPart(std::string_view name);
/// The part after the last separator.
std::string_view lastPart(std::string_view name);
/// The extension: what follows the first full stop of the last part (empty when none).
std::string_view extensionOf(std::string_view name);
/// True when the two are equal ignoring ASCII case.
bool equalIgnoringCase(std::string_view a, std::string_view b);

/// Appends "." and `extension` to a name that has none; a path-only name is left alone.
void addExtension(DosName& name, std::string_view extension);

/// A program file name: ".ZQ" is added to a name without extension; any other extension than ZQ
/// (either case) raises "Syntax error". The name must not be path-only.
void makeProgramName(DosName& name);

}  // namespace kestra::files
