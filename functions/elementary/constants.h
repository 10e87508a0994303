// The mathematical constants at a given fraction length: from the words of the constants file up
// to the fraction it stores, beyond it from our own series (computed once per fraction length and
// kept), so that nothing is read outside the stored words.
#pragma once
#include <cstddef>

#include "functions/elementary/fixed_point.h"
#include "numbers/kernel_constants.h"

namespace kestra {
struct Machine;
}

namespace kestra::functions {

/// x := floor(c * 65536^f), the constant truncated to f fraction words with its integer part.
void constantAt(Machine& m, numbers::Constant c, std::size_t f, Mantissa& x);

/// `#pi`, `#e`, `#euler`: push the constant as a real at the current `point`.
void execPiConstant(Machine& m);
void execEConstant(Machine& m);
void execEulerConstant(Machine& m);

}  // namespace kestra::functions
