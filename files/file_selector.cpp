/*
 * Holds the selector hook and builds the entry list it offers, by resolving a DOS directory part,
 * listing it and filtering the names.
 */
#include "files/file_selector.h"

#include "files/dos_name.h"
#include "files/host_path.h"

namespace kestra::files {

// Stays null unless a screen backend assigns it.
FileSelector fileSelector = nullptr;

namespace {

bool typable(std::string_view name) {
  for (const char c : name) {
    // A double quote, bytes below 0x20 and 0x7F are refused; bytes from 0x80 up are kept.
    if (c == '"' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  }
  return true;
}

}  // namespace

std::vector<platform::DirEntry> selectorEntries(std::string_view directory, SelectorMode mode) {
  std::vector<platform::DirEntry> chosen;
  const HostPath dir = resolveDosDirectory(directory);
  // Unresolvable or unreadable directories give an empty list, as an empty directory does.
  if (dir.error != platform::HostError::None) return chosen;
  platform::HostError error = platform::HostError::None;
  const auto entries = platform::listDirectory(dir.path, error);
  if (!entries) return chosen;
  for (const platform::DirEntry& e : *entries) {
    if (e.name == "." || e.name == ".." || !typable(e.name)) continue;
    // Programs mode drops directories and names whose extension is not ZQ in either case;
    // "A.ZQ.BAK" has extension "ZQ.BAK" and is dropped.
    if (mode == SelectorMode::Programs && (e.directory || !equalIgnoringCase(extensionOf(e.name), "ZQ"))) continue;
    chosen.push_back(e);
  }
  return chosen;
}

}  // namespace kestra::files
