// Copying of mid-sized blocks (long values between variables, slots and work areas).
#pragma once
#include <cstddef>
#include <cstdint>

namespace kestra::numbers {

/// Copies `bytes` bytes between areas that do not overlap. Kept out of line on purpose: where
/// the compiler can bound the size, it expands an inline copy into the string-move instruction,
/// whose start-up cost is several times that of the library copy at the sizes of long values.
void copyBytes(void* dst, const void* src, std::size_t bytes);

}  // namespace kestra::numbers
