// The two prime tables of the constants file, read in the constants area of the emulated memory.
// Small-prime table: entry 0 (a value not above 1), then the 6542 primes below 65536, then a zero
// word. Large-prime table: the 5709 primes between 65536 and 131072, each stored as p - 65536
// rotated right by one bit, then a zero word.
#pragma once
#include <cstdint>

namespace kestra {
struct Machine;
}

namespace kestra::functions {

constexpr std::uint16_t kSmallPrimeCount = 6542;
constexpr std::uint16_t kLargePrimeCount = 5709;
constexpr std::uint16_t kLargestSmallPrime = 65521;
constexpr std::uint32_t kPrimeTablesLimit = 131072;  // every prime below it is in the tables

class PrimeTables {
 public:
  explicit PrimeTables(Machine& m);
  /// Entry k (0..kSmallPrimeCount + 1) of the small-prime table: the k-th prime for k >= 1.
  std::uint16_t small(std::uint32_t k) const;
  /// The prime of entry k (0..kLargePrimeCount - 1) of the large-prime table.
  std::uint32_t large(std::uint32_t k) const;

 private:
  const std::uint8_t* small_;
  const std::uint8_t* large_;
};

}  // namespace kestra::functions
