// The mathematical constants of the constants file, computed from their series with the kernel.
//
// The build's generator writes them to the file at 550 fraction words; the functions that need a
// constant at a longer fraction than the file holds (the large builds allow up to 845 words) can
// compute it here instead of reading past the stored words.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestra::numbers {

enum class Constant { Pi, E, Ln2, AtanHalf, AtanQuarter, EulerGamma };

/// Longest fraction, in words, that computeConstant accepts.
constexpr std::size_t kMaxConstantFractionWords = 1024;

/// The constant truncated to `fractionWords` fraction words: the normalized magnitude of
/// floor(value * 65536^fractionWords), least significant word first (so the integer part is the
/// top word when it is not zero). Exact in every word: computed with guard words, and again with
/// more when the guard words lie too close to a word boundary. Takes up to a second for the
/// longest fractions; uses the selected kernel and leaves its selection as it was.
/// fractionWords <= kMaxConstantFractionWords (asserted).
std::vector<std::uint16_t> computeConstant(Constant constant, std::size_t fractionWords);

}  // namespace kestra::numbers
