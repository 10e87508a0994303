// Number-theory operations on magnitudes (normalized 16-bit word spans, least significant first),
// as the functions of the interpreter need them. Conventions as in magnitude.h: each writes its
// result to `out`, which may alias an operand, and returns the result's length.
#pragma once
#include "numbers/gcd.h"
#include "numbers/magnitude.h"

namespace kestra::numbers::magnitude {

/// Lengths of a square root and its remainder.
struct RootLengths {
  std::size_t root;
  std::size_t remainder;
};
/// root := floor(sqrt(a)), rem := a - root^2. `root` needs (a.size() + 1) / 2 words, `rem`
/// a.size() words; they may not overlap a or each other.
RootLengths squareRoot(WordSpan root, WordSpan rem, ConstWordSpan a);

/// out := base^exponent mod modulus for a nonzero modulus (1 gives 0; exponent 0 gives 1 mod
/// modulus). `base` must be below the modulus. `out` needs modulus.size() words and may alias base.
std::size_t powerModulo(WordSpan out, ConstWordSpan base, ConstWordSpan exponent, ConstWordSpan modulus);

/// out := (a * b) mod modulus for a nonzero modulus; out needs modulus.size() words.
std::size_t multiplyModulo(WordSpan out, ConstWordSpan a, ConstWordSpan b, ConstWordSpan modulus);

}  // namespace kestra::numbers::magnitude
