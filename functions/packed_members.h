// Members of packed values: the slices that left(, right(, mid( and member( take of them.
#pragma once
#include <cstdint>

#include "numbers/value.h"

namespace kestra::functions {

/// Keeps `count` members of the packed value `p` from member `first` (0-based) on, in place;
/// fewer when the value ends sooner. `first` must be at most the member count.
void keepMembers(numbers::ValueRef p, std::uint16_t first, std::uint16_t count);

/// Replaces the packed value `p` by its member `index` (1-based). Msg::IllegalParameter for 0 or
/// an index beyond the count.
void takeMember(numbers::ValueRef p, std::uint16_t index);

}  // namespace kestra::functions
