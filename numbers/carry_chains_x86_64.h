// The four-digit steps of carry_chains.h for x86-64. The four products of a step are independent;
// their halves are summed in one add-with-carry chain, so a carry costs one instruction per digit
// instead of a chain of two. Written out, as compilers break such chains up and spill the
// double-width products.
#pragma once
#include <cstdint>

namespace kestra::numbers::carry_x86_64 {

using Limb = std::uint64_t;

/// The 32 bytes at dst = the 32 bytes at src (four digits) * w + carry; returns the new carry.
/// All four digits of src are read before any is written, so dst may be src.
inline Limb mul4(void* dst, const void* src, Limb w, Limb carry) {
  Limb r0, r1, r2, h0, h1, h2;
  asm("movq %[w], %%rax\n\t"
      "mulq 0(%[s])\n\t"
      "movq %%rax, %[r0]\n\t"
      "movq %%rdx, %[h0]\n\t"
      "movq %[w], %%rax\n\t"
      "mulq 8(%[s])\n\t"
      "movq %%rax, %[r1]\n\t"
      "movq %%rdx, %[h1]\n\t"
      "movq %[w], %%rax\n\t"
      "mulq 16(%[s])\n\t"
      "movq %%rax, %[r2]\n\t"
      "movq %%rdx, %[h2]\n\t"
      "movq %[w], %%rax\n\t"
      "mulq 24(%[s])\n\t"
      "addq %[c], %[r0]\n\t"
      "adcq %[h0], %[r1]\n\t"
      "adcq %[h1], %[r2]\n\t"
      "adcq %[h2], %%rax\n\t"
      "adcq $0, %%rdx\n\t"  // no overflow: a high half is at most 2^64 - 2
      "movq %[r0], 0(%[d])\n\t"
      "movq %[r1], 8(%[d])\n\t"
      "movq %[r2], 16(%[d])\n\t"
      "movq %%rax, 24(%[d])\n\t"
      "movq %%rdx, %[c]"
      : [r0] "=&r"(r0), [r1] "=&r"(r1), [r2] "=&r"(r2), [h0] "=&r"(h0), [h1] "=&r"(h1), [h2] "=&r"(h2),
        [c] "+r"(carry)
      : [s] "r"(src), [d] "r"(dst), [w] "r"(w)
      : "rax", "rdx", "cc", "memory");
  return carry;
}

/// (high:low) / d for high < d: one hardware division.
inline Limb divide128(Limb high, Limb low, Limb d) {
  Limb quotient;
  Limb unused;
  asm("divq %[d]" : "=a"(quotient), "=d"(unused) : "a"(low), "d"(high), [d] "r"(d) : "cc");
  return quotient;
}

}  // namespace kestra::numbers::carry_x86_64
