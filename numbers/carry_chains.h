// Four-digit steps on 64-bit digits whose carries run in one add-with-carry chain, and the
// 128-by-64-bit division: the few places where the machine's instructions beat what compilers make
// of the plain code. The machine's file is chosen here, once; every other machine gets the plain
// code, which computes the same results.
#pragma once
#include <cstdint>

#if defined(__x86_64__)
#include "numbers/carry_chains_x86_64.h"
namespace kestra::numbers {
namespace carry = carry_x86_64;
}
#else
#include "numbers/carry_chains_portable.h"
namespace kestra::numbers {
namespace carry = carry_portable;
}
#endif
