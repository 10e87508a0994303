// DOS wildcard patterns on host names, ignoring ASCII case: `*` any run, `?` one character. A
// pattern ending in ".*" also matches names without an extension ("*.*" matches every name), and
// a pattern ending in "." matches only names without one.
#pragma once
#include <string_view>

namespace kestra::files {

bool wildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace kestra::files
