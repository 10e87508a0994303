/*
 * Finds both prime tables in the constants segment once, at construction, and decodes an entry on
 * each read: a small-table entry is the stored word, and a large-table entry is the stored word
 * rotated back plus 65536.
 */
#include "functions/prime_tables.h"

#include "machine/machine.h"
#include "numbers/value.h"

namespace kestra::functions {
namespace {

// Offsets of the tables in the constants file.
constexpr std::uint16_t kSmallPrimesAt = 0x1E22;
constexpr std::uint16_t kLargePrimesAt = 0x5142;
constexpr std::uint32_t kLargePrimeBase = 65536;

}  // namespace

PrimeTables::PrimeTables(Machine& m)
    : small_(m.mem.at(m.plan.constantsSeg, kSmallPrimesAt)), large_(m.mem.at(m.plan.constantsSeg, kLargePrimesAt)) {}

std::uint16_t PrimeTables::small(std::uint32_t k) const { return numbers::loadWord(small_ + 2 * k); }

std::uint32_t PrimeTables::large(std::uint32_t k) const {
  const std::uint16_t w = numbers::loadWord(large_ + 2 * k);
  // Rotating left by one undoes the one-bit right rotation of storage; the cast keeps the result
  // within 16 bits.
  return kLargePrimeBase + static_cast<std::uint16_t>((w << 1) | (w >> 15));
}

}  // namespace kestra::functions
