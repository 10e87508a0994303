/*
 * Maps drive letters to host directories and derives the current drive and its DOS-style current
 * directory from the process's working directory. The environment is read into a static table only
 * on the first driveRoot call that gets past the letter checks; currentDrive asks driveRoot for
 * every letter and keeps the deepest root holding the working directory, and currentDosDirectory
 * rewrites the part below it.
 */
#include "files/drive_table.h"

#include <algorithm>
#include <array>

#include "platform/host_directory.h"
#include "platform/host_files.h"

namespace kestra::files {

namespace {

constexpr int kDriveCount = 26;

char upperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string withoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

/// True when `dir` is `root` or lies below it.
bool inside(const std::string& dir, const std::string& root) {
  if (root == "/") return true;
  // The prefix must end at a separator: "/data" holds "/data" and "/data/x" but not "/database".
  return dir.compare(0, root.size(), root) == 0 && (dir.size() == root.size() || dir[root.size()] == '/');
}

}  // namespace

std::optional<std::string> driveRoot(char letter) {
  letter = upperLetter(letter);
  if (!isDriveLetter(letter)) return std::nullopt;
  if (letter == kRootDrive) return std::string("/");
  // Read once: a relative directory is taken from where the interpreter started.
  static std::array<std::optional<std::string>, kDriveCount> roots = [] {
    std::array<std::optional<std::string>, kDriveCount> r;
    for (int i = 0; i < kDriveCount; ++i) {
      const std::string variable = std::string(kDriveVariablePrefix) + static_cast<char>('A' + i);
      const std::optional<std::string> value = platform::environment(variable.c_str());
      // An unset or empty variable leaves the letter unmapped.
      if (value && !value->empty()) r[i] = withoutTrailingSlash(platform::canonicalPath(*value));
    }
    return r;
  }();
  return roots[letter - 'A'];
}

CurrentDrive currentDrive() {
  const std::string cwd = platform::currentDirectory();
  CurrentDrive best{kRootDrive, "/"};
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (letter == kRootDrive) continue;
    const std::optional<std::string> root = driveRoot(letter);
    // A containing root replaces C: and any shorter one; on equal length the earlier letter stays.
    if (root && inside(cwd, *root) && (best.root == "/" || root->size() > best.root.size())) best = {letter, *root};
  }
  return best;
}

std::string currentDosDirectory() {
  const CurrentDrive drive = currentDrive();
  const std::string cwd = platform::currentDirectory();
  // Root "/data" and working directory "/data/a/b" give "a/b", so "X:\a\b"; with cwd equal to the
  // root, min keeps substr in range and gives "X:\".
  std::string below = drive.root == "/" ? cwd.substr(1) : cwd.substr(std::min(cwd.size(), drive.root.size() + 1));
  for (char& c : below) {
    if (c == '/') c = '\\';
  }
  return std::string(1, drive.letter) + ":\\" + below;
}

}  // namespace kestra::files
