// The next prime of nxtprm( for arguments below 2^32.
#pragma once
#include <cstdint>

#include "functions/prime_tables.h"

namespace kestra::functions {

/// The least prime above x, found in the small-prime table for one-word x (65537 from 65521 on)
/// and by the 256-candidate window sieve for two-word x; 0 when it lies at or past 2^32.
std::uint32_t nextPrime(const PrimeTables& primes, std::uint32_t x);

/// The window sieve alone, for two-word x below 2^32 - 1: windows of 256 odd candidates from
/// 2 * floor((x + 1) / 2) + 1, each cleared of the multiples of the table's odd primes up to the
/// stopping rule; the first candidate left, or 0 past 32 bits.
std::uint32_t sieveNextPrime(const PrimeTables& primes, std::uint32_t x);

}  // namespace kestra::functions
