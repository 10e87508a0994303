/*
 * Matches DOS patterns against names, ignoring ASCII case. wildcardMatch handles a trailing "." or
 * ".*" itself, around a plain glob.
 */
#include "files/wildcard.h"

namespace kestra::files {

namespace {

char foldCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

/// Plain glob with `*` and `?`, iterative with one backtrack point.
bool glob(std::string_view p, std::string_view s) {
  // `star` keeps the last `*` seen and `mark` the name position it reaches; on a mismatch the star
  // takes one more character and matching starts again after it.
  std::size_t i = 0, j = 0, star = std::string_view::npos, mark = 0;
  while (j < s.size()) {
    if (i < p.size() && (p[i] == '?' || foldCase(p[i]) == foldCase(s[j]))) {
      ++i;
      ++j;
    } else if (i < p.size() && p[i] == '*') {
      star = i++;
      mark = j;
    } else if (star != std::string_view::npos) {
      i = star + 1;
      j = ++mark;
    } else {
      return false;
    }
  }
  while (i < p.size() && p[i] == '*') ++i;
  return i == p.size();
}

// The search starts at index 1, so a leading dot, as in ".profile", is not an extension.
bool hasExtension(std::string_view name) { return name.find('.', 1) != std::string_view::npos; }

}  // namespace

bool wildcardMatch(std::string_view pattern, std::string_view name) {
  if (!pattern.empty() && pattern.back() == '.') {
    pattern.remove_suffix(1);
    return !hasExtension(name) && glob(pattern, name);
  }
  // Example: "*.*" fails on "README", which has no dot, and then the pattern without ".*" ("*")
  // matches it.
  if (glob(pattern, name)) return true;
  return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" && !hasExtension(name) &&
         glob(pattern.substr(0, pattern.size() - 2), name);
}

}  // namespace kestra::files
