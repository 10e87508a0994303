// The kernel's linear loops on 64-bit limbs (a row of products, the sum and the difference of two
// numbers), in the variant the processor runs best: assembly on mulx/adcx/adox when it has BMI2
// and ADX, assembly on the base x86-64 instructions otherwise, and plain C++ on every other
// machine. The variant is chosen once at start-up (limb_loops.cpp); the environment variable
// KESTRA_KERNEL forces one, so each can be measured and tested. All variants compute the same
// results.
//
// Arrays are n limbs, least significant first; r may be the same array as a (or b), and must not
// overlap them otherwise. The loops read and write those n limbs and nothing else.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kestra::numbers::limbs {

using Limb = std::uint64_t;

enum class Variant { Portable, X86_64, Adx };

/// Every variant, from the plainest to the fastest.
constexpr Variant kVariants[] = {Variant::Portable, Variant::X86_64, Variant::Adx};

/// The environment variable that forces a variant by its name.
constexpr const char* kVariantVariable = "KESTRA_KERNEL";

/// The name KESTRA_KERNEL gives a variant: "c++", "x86-64" or "adx".
std::string_view variantName(Variant v);

/// Whether this build and this processor can run the variant.
bool canRun(Variant v);

/// The variant chosen at start-up: the one KESTRA_KERNEL names when it can run, else the fastest
/// that can.
Variant startupVariant();

/// Makes the loops below run the variant, which must be one canRun accepts.
void selectVariant(Variant v);

/// The variant the loops below run.
Variant selectedVariant();

/// One variant's loops.
struct Loops {
  Limb (*addN)(Limb* r, const Limb* a, const Limb* b, std::size_t n);
  Limb (*subN)(Limb* r, const Limb* a, const Limb* b, std::size_t n);
  Limb (*mul1)(Limb* r, const Limb* a, std::size_t n, Limb d);
  Limb (*addMul1)(Limb* r, const Limb* a, std::size_t n, Limb d);
  Limb (*subMul1)(Limb* r, const Limb* a, std::size_t n, Limb d);
};

/// The selected variant's loops.
extern Loops gLoops;

/// r := a + b; returns the carry (0 or 1).
inline Limb addN(Limb* r, const Limb* a, const Limb* b, std::size_t n) { return gLoops.addN(r, a, b, n); }

/// r := a - b; returns the borrow (0 or 1).
inline Limb subN(Limb* r, const Limb* a, const Limb* b, std::size_t n) { return gLoops.subN(r, a, b, n); }

/// r := a * d; returns the high limb.
inline Limb mul1(Limb* r, const Limb* a, std::size_t n, Limb d) { return gLoops.mul1(r, a, n, d); }

/// r := r + a * d; returns the carry limb.
inline Limb addMul1(Limb* r, const Limb* a, std::size_t n, Limb d) { return gLoops.addMul1(r, a, n, d); }

/// r := r - a * d; returns the borrow limb.
inline Limb subMul1(Limb* r, const Limb* a, std::size_t n, Limb d) { return gLoops.subMul1(r, a, n, d); }

}  // namespace kestra::numbers::limbs
