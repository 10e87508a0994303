// Value records as data files hold them: a complete value, header word first. A record read from
// a file is checked for structure and normal form before it can reach a variable, and the reals
// in it are brought to the current fraction length.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace kestra::files {

/// True when `value` (header word first) is exactly one value in normal form: lengths that add
/// up, no most significant zero word, the sign bit only where it means something, rational,
/// complex, packed and polynomial parts themselves well formed, no type code that is not one.
/// A length above `wordLimit` is refused.
bool wellFormedValue(std::span<const std::uint16_t> value, std::uint16_t wordLimit);

/// The value with every real (the value itself, or the parts of a complex value) moved from
/// `fileFraction` to `currentFraction` fraction words: zero words added below, or the lowest
/// words dropped (a real left without words becomes 0, a complex value without imaginary part
/// its real part). Raises "Overflow" when a real grows past `wordLimit`.
std::vector<std::uint16_t> adjustFraction(std::span<const std::uint16_t> value, std::uint16_t fileFraction,
                                          std::uint16_t currentFraction, std::uint16_t wordLimit);

}  // namespace kestra::files
