// The Kronecker symbol by the method of kro(, shared with the search of modsqrt(.
#pragma once
#include "functions/scratch_number.h"

namespace kestra::functions {

/// kro(a, b) for integers given by sign and magnitude: 1, -1 or 0. The factor (a/2) is taken only
/// for a = 1 or 5 mod 8 (and, for a negative a, |a| = 3 or 7 mod 8); any other case of an even b
/// raises Msg::IllegalParameter. The magnitudes are worked on in place.
int kronecker(ScratchNumber& a, bool aNegative, ScratchNumber& b, bool bNegative);

}  // namespace kestra::functions
