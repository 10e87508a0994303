// Products of consecutive one-word factors: the factorial and its relatives.
#pragma once
#include <cstdint>

#include "functions/scratch_number.h"

namespace kestra::functions {

/// x := from * (from + 1) * ... * to (1 when from > to). Msg::Overflow past the word limit.
void multiplyRange(ScratchNumber& x, std::uint32_t from, std::uint32_t to);

}  // namespace kestra::functions
