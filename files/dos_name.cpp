/*
 * Turns a raw name string into a DosName and gives the string helpers the file code uses to split,
 * compare and extend names. takeDosName trims, cuts and classifies the text, setting the flags
 * that addExtension and makeProgramName later read.
 */
#include "files/dos_name.h"

#include "machine/messages.h"

namespace kestra::files {

namespace {

constexpr char kFullStop = '.';

// ASCII letters only; every other byte is kept.
char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool isDirectoryReference(std::string_view part) { return part == "." || part == ".."; }

/// A leading full stop that starts an extension (".zq"), not a directory reference ("..\x").
bool leadingExtension(std::string_view text) {
  if (text.empty() || text[0] != kFullStop) return false;
  // ".zq" is true; ".", "..", ".\" and ".:" are false.
  return text.size() > 1 && text[1] != kFullStop && !isPathSeparator(text[1]);
}

}  // namespace

DosName takeDosName(std::string_view bytes) {
  // The limit counts the raw bytes, leading blanks included.
  if (bytes.size() > kMaxFileName) raise(Msg::TooLongFileName);
  std::size_t i = 0;
  while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) <= ' ') ++i;
  std::string_view rest = bytes.substr(i);
  // The name ends at the first blank or double quote; what follows is dropped.
  const std::size_t end = rest.find_first_of("\" ");
  if (end != std::string_view::npos) rest = rest.substr(0, end);

  DosName name;
  // ".zq" becomes "*.zq".
  if (leadingExtension(rest)) name.text = "*";
  name.text += rest;
  const std::string_view last = lastPart(name.text);
  // "A:", "DIR\" and ".." have an empty or reference last part and are path-only, limited to 17
  // characters.
  if (last.empty() || isDirectoryReference(last)) {
    name.pathOnly = true;
    if (name.text.size() > kMaxPathOnly) raise(Msg::TooLongFileName);
    return name;
  }
  if (last.find(kFullStop) == std::string_view::npos) return name;
  // "PROG." becomes "PROG" with no extension; "A.B." becomes "A.B", which keeps one.
  if (name.text.back() == kFullStop) name.text.pop_back();  // "prog." names prog without extension
  name.hasExtension = lastPart(name.text).find(kFullStop) != std::string_view::npos;
  return name;
}

std::string_view directoryPart(std::string_view name) {
  // ':' counts as a separator, so "A:X" gives "A:".
  const std::size_t sep = name.find_last_of("\\/:");
  return sep == std::string_view::npos ? std::string_view{} : name.substr(0, sep + 1);
}

std::string_view lastPart(std::string_view name) { return name.substr(directoryPart(name).size()); }

std::string_view extensionOf(std::string_view name) {
  const std::string_view last = lastPart(name);
  // The first full stop decides, so "a.b.c" gives "b.c".
  const std::size_t dot = last.find(kFullStop);
  return dot == std::string_view::npos ? std::string_view{} : last.substr(dot + 1);
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upperAscii(a[i]) != upperAscii(b[i])) return false;
  }
  return true;
}

void addExtension(DosName& name, std::string_view extension) {
  if (name.pathOnly || name.hasExtension) return;
  name.text += kFullStop;
  name.text += extension;
  name.hasExtension = true;
}

void makeProgramName(DosName& name) {
  if (!name.hasExtension) {
    addExtension(name, "ZQ");
    return;
  }
  // A name that already has an extension must have ZQ, so "prog.zq" passes and "prog.bas" raises.
  if (!equalIgnoringCase(extensionOf(name.text), "ZQ")) raise(Msg::SyntaxError);
}

}  // namespace kestra::files
