// The strings that F1 to F10 type: 16 bytes each, NUL-terminated.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace kestra::platform {

constexpr int kFunctionKeyCount = 10;
constexpr std::size_t kFunctionKeyBytes = 16;

using FunctionKeyString = std::array<std::uint8_t, kFunctionKeyBytes>;
using FunctionKeys = std::array<FunctionKeyString, kFunctionKeyCount>;

/// The first 15 bytes of `text`, NUL-padded; an empty text becomes a single blank.
constexpr FunctionKeyString functionKeyString(std::string_view text) {
  FunctionKeyString s{};
  if (text.empty()) text = " ";
  for (std::size_t i = 0; i < text.size() && i < kFunctionKeyBytes - 1; ++i) s[i] = static_cast<std::uint8_t>(text[i]);
  return s;
}

/// The strings at start-up. Ctrl-Y (0x19) erases the rest of the line; CR enters it at once.
constexpr FunctionKeys defaultFunctionKeys() {
  return {
      functionKeyString("load \""),
      functionKeyString("dir \"*.zq\"\x19\r"),
      functionKeyString("auto \x19"),
      functionKeyString("list \x19"),
      functionKeyString("run\x19\r"),
      functionKeyString("save \""),
      functionKeyString("xref "),
      functionKeyString("append \""),
      functionKeyString("edit\x19\r"),
      functionKeyString("cont\x19\r"),
  };
}

}  // namespace kestra::platform
