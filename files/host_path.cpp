/*
 * Resolves DOS names to host paths. anchorOf picks the starting root and host parts from the drive
 * prefix and the current directory, dosParts folds the DOS parts onto them, and resolve walks the
 * parts, looking each one up in the host directory exactly or else ignoring case. resolveDosName
 * lets the last part be missing, giving an upper-cased path with exists false; resolveDosDirectory
 * needs every part to exist and the result to be a directory.
 */
#include "files/host_path.h"

#include <vector>

#include "files/dos_name.h"
#include "files/drive_table.h"
#include "platform/host_directory.h"

namespace kestra::files {

namespace {

using platform::HostError;

constexpr unsigned char kFirstPrintable = ' ';
constexpr unsigned char kDelete = 0x7F;

// Such bytes make resolve fail with HostError::Other before any host lookup.
bool hasControlBytes(std::string_view name) {
  for (char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (b < kFirstPrintable || b == kDelete) return true;
  }
  return false;
}

std::string upperAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return r;
}

std::string joined(const std::string& dir, std::string_view part) {
  std::string r = dir;
  // No slash is doubled: joined("/", "a") is "/a".
  if (r.back() != '/') r += '/';
  r += part;
  return r;
}

/// Host parts of `path` below `root` ("/a/b" below "/" is {"a", "b"}).
std::vector<std::string> partsBelow(const std::string& path, const std::string& root) {
  std::vector<std::string> parts;
  // Skips the root and its slash: "/data/a/b" below "/data" starts at 6 and gives {"a", "b"};
  // empty parts from doubled slashes are dropped.
  const std::size_t start = root == "/" ? 1 : root.size() + 1;
  std::size_t i = start;
  while (i < path.size()) {
    std::size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    if (j > i) parts.emplace_back(path.substr(i, j - i));
    i = j + 1;
  }
  return parts;
}

struct Anchor {
  std::string root;                // the drive's host directory
  std::vector<std::string> parts;  // host parts below it where the name starts
  std::string_view rest;           // the DOS parts still to resolve
  bool ok = true;
};

/// Where a DOS name starts: the drive's root or current directory.
Anchor anchorOf(std::string_view name) {
  Anchor a;
  const CurrentDrive current = currentDrive();
  char letter = current.letter;
  a.root = current.root;
  // Accepts either case; an unmapped drive fails the whole name.
  if (name.size() >= 2 && name[1] == ':' && isDriveLetter(name[0])) {
    const auto root = driveRoot(name[0]);
    if (!root) {
      a.ok = false;
      return a;
    }
    // Clearing bit 0x20 upper-cases the letter so it can be compared with the current drive's
    // letter.
    letter = static_cast<char>(name[0] & ~0x20);
    a.root = *root;
    name.remove_prefix(2);
  }
  const bool absolute = !name.empty() && (name[0] == '\\' || name[0] == '/');
  // Only a relative name on the current drive starts at the working directory; a relative name on
  // another drive starts at that drive's root.
  if (!absolute && letter == current.letter) a.parts = partsBelow(platform::currentDirectory(), a.root);
  a.rest = name;
  return a;
}

/// The entry of `dir` named `part`: exactly, else ignoring ASCII case; empty when none.
std::string findEntry(const std::string& dir, std::string_view part) {
  HostError error = HostError::None;
  // An exact host match is taken first; otherwise the first case-insensitive match in listing
  // order wins, and lookup errors count as no match.
  if (platform::fileStatus(joined(dir, part), error)) return std::string(part);
  const auto entries = platform::listDirectory(dir, error);
  if (!entries) return {};
  for (const platform::DirEntry& e : *entries) {
    if (e.name != "." && e.name != ".." && equalIgnoringCase(e.name, part)) return e.name;
  }
  return {};
}

/// Splits the DOS parts of `rest` on both separators, dropping empty and "." parts and applying
/// ".." within `parts` (never above the root).
std::vector<std::string> dosParts(std::string_view rest, std::vector<std::string> parts, std::size_t& fixed) {
  // Leading parts up to fixed come from the host and need no lookup; host {"a","b"} with rest
  // "..\c" gives {"a","c"} and fixed 1, so only "c" is looked up.
  fixed = parts.size();  // parts taken from the host as they are
  std::size_t i = 0;
  // Using <= yields a final part even after a trailing separator; it is empty and dropped.
  while (i <= rest.size()) {
    std::size_t j = rest.find_first_of("\\/", i);
    if (j == std::string_view::npos) j = rest.size();
    const std::string_view part = rest.substr(i, j - i);
    if (part == "..") {
      // ".." at the root is ignored, so "C:\..\x" resolves from "/x".
      if (!parts.empty()) parts.pop_back();
      fixed = std::min(fixed, parts.size());
    } else if (!part.empty() && part != ".") {
      parts.emplace_back(part);
    }
    i = j + 1;
  }
  return parts;
}

HostPath resolve(std::string_view name, bool lastIsFile) {
  HostPath result;
  if (hasControlBytes(name)) {
    result.error = HostError::Other;
    return result;
  }
  const Anchor anchor = anchorOf(name);
  if (!anchor.ok) {
    result.error = HostError::Other;
    return result;
  }
  std::size_t fixed = 0;
  const std::vector<std::string> parts = dosParts(anchor.rest, anchor.parts, fixed);
  std::string path = anchor.root;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    std::string found = i < fixed ? parts[i] : findEntry(path, parts[i]);
    if (found.empty()) {
      // A missing directory part, or a missing last part when a directory is wanted, is NotFound.
      if (!last || !lastIsFile) {
        result.error = HostError::NotFound;
        return result;
      }
      // A missing file part is returned upper-cased with exists false and no error.
      result.path = joined(path, upperAscii(parts[i]));
      return result;
    }
    path = joined(path, found);
  }
  // Reached also when there are no parts at all, giving the anchor root with exists true.
  result.path = path;
  result.exists = true;
  return result;
}

}  // namespace

HostPath resolveDosName(std::string_view dosName) { return resolve(dosName, true); }

HostPath resolveDosDirectory(std::string_view dosDirectory) {
  HostPath p = resolve(dosDirectory, false);
  if (p.error == HostError::None) {
    HostError error = HostError::None;
    const auto status = platform::fileStatus(p.path, error);
    // An existing path that is no directory, or whose status cannot be read, counts as NotFound.
    if (!status || !status->directory) p.error = HostError::NotFound;
  }
  return p;
}

}  // namespace kestra::files
