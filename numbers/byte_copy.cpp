/*
 * Forwards to std::memcpy, so the two areas must not overlap.
 */
#include "numbers/byte_copy.h"

#include <cstring>

namespace kestra::numbers {

void copyBytes(void* dst, const void* src, std::size_t bytes) { std::memcpy(dst, src, bytes); }

}  // namespace kestra::numbers
