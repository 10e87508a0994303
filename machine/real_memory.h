// The emulated 1 MB real-mode address space: every region of the memory plan lives in it, so that
// 16-bit positions, paragraphs, peek and poke behave as on the original machine.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

namespace kestra {

class RealMemory {
 public:
  static constexpr std::uint32_t kSize = 1u << 20;

  RealMemory() : bytes_(kSize + kGuard, 0) {}

  static constexpr std::uint32_t linear(std::uint16_t seg, std::uint16_t off) {
    return (static_cast<std::uint32_t>(seg) << 4) + off;
  }
  /// Host pointer to a linear address; the address wraps at 1 MB as on the real machine.
  std::uint8_t* at(std::uint32_t addr) { return bytes_.data() + (addr & (kSize - 1)); }
  const std::uint8_t* at(std::uint32_t addr) const { return bytes_.data() + (addr & (kSize - 1)); }
  std::uint8_t* at(std::uint16_t seg, std::uint16_t off) { return at(linear(seg, off)); }

  std::uint8_t byte(std::uint32_t addr) const { return *at(addr); }
  void setByte(std::uint32_t addr, std::uint8_t v) { *at(addr) = v; }
  /// Little-endian word; a word at the last byte of memory spills into the guard.
  std::uint16_t word(std::uint32_t addr) const {
    const std::uint8_t* p = at(addr);
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
  }
  void setWord(std::uint32_t addr, std::uint16_t v) {
    std::uint8_t* p = at(addr);
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
  }

 private:
  // Room past the 1 MB end for a whole value read or written at the last addresses.
  static constexpr std::uint32_t kGuard = 4096;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace kestra
