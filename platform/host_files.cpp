/*
 * Reads small files through stdio and finds the program's folder through /proc/self/exe, the
 * installed data folder beside it, and environment values.
 */
#include "platform/host_files.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace kestra::platform {

std::optional<std::vector<unsigned char>> readFileBounded(const std::string& path, std::size_t maxBytes) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return std::nullopt;
  // The buffer starts at maxBytes and is cut down to what was read; reaching the end of the file
  // early is not an error.
  std::vector<unsigned char> bytes(maxBytes);
  const std::size_t got = std::fread(bytes.data(), 1, maxBytes, f);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return std::nullopt;
  bytes.resize(got);
  return bytes;
}

std::string executableDirectory() {
  char buf[PATH_MAX];
  // readlink adds no NUL terminator, so n is used as the length.
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string path(buf, static_cast<std::size_t>(n));
  const auto slash = path.rfind('/');
  // The trailing slash is kept: "/usr/bin/kestra" gives "/usr/bin/".
  return slash == std::string::npos ? std::string{} : path.substr(0, slash + 1);
}

std::vector<std::string> environmentEntries() {
  std::vector<std::string> entries;
  for (char** e = environ; *e != nullptr; ++e) entries.emplace_back(*e);
  return entries;
}

std::string installedDataDirectory() {
  const std::string own = executableDirectory();
  // "/usr/bin/" gives "/usr/bin/../share/kestra/".
  return own.empty() ? own : own + "../share/kestra/";
}

std::optional<std::string> environment(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr) return std::nullopt;
  return std::string(v);
}

}  // namespace kestra::platform
