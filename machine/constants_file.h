// Layout of the constants file, loaded whole at the start of the constants segment. Offsets are in
// bytes; every entry is a little-endian 16-bit word.
//   slot k at k * kConstantBytes: a constant as kStoredFractionWords fraction words, then its
//     integer word (slots 0 pi, 1 e, 3 ln 2, 4 atan 1/2, 5 atan 1/4, 6 Euler's gamma; 2 unused);
//   kSmallPrimesAt: 1, then the primes below 65536, then a zero word at kSmallPrimesEndAt;
//   kLargePrimesAt: the primes from 65536 to 131071, each p as p - 65536 rotated right by one bit,
//     then a zero word at kLargePrimesEndAt.
#pragma once
#include <cstddef>

#include "machine/memory_plan.h"

namespace kestra::constants_file {

constexpr const char* kFileName = "ZQCONST7.DAT";

constexpr std::size_t kStoredFractionWords = 550;
constexpr std::size_t kConstantWords = kStoredFractionWords + 1;
constexpr std::size_t kConstantBytes = kConstantWords * 2;

constexpr std::size_t kSmallPrimesAt = 0x1E22;
constexpr std::size_t kFirstPrimeAt = kSmallPrimesAt + 2;
constexpr std::size_t kSmallPrimesEndAt = 0x5140;
constexpr std::size_t kLargePrimesAt = 0x5142;
constexpr std::size_t kLargePrimesEndAt = 0x7DDC;
constexpr std::size_t kFileBytes = kLargePrimesEndAt + 2;

constexpr std::size_t kSmallPrimeCount = 6542;
constexpr std::size_t kLargePrimeCount = 5709;

static_assert(kSmallPrimesAt + 2 * (kSmallPrimeCount + 1) == kSmallPrimesEndAt);
static_assert(kLargePrimesAt + 2 * kLargePrimeCount == kLargePrimesEndAt);
static_assert(kFileBytes <= kConstantsBytes, "the file fits its segment");

}  // namespace kestra::constants_file
