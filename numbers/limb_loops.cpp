// The limb loop variants and the start-up choice among them: the assembly ones exist only in an
// x86-64 build (numbers/limb_loops_x86_64.S) and run only when cpuid reports what they need.
#include "numbers/limb_loops.h"

#include <cassert>
#include <span>

#include "numbers/plain_loops.h"
#include "platform/host_files.h"

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace kestra::numbers::limbs {
namespace {

template <Limb (*Loop)(std::span<Limb>, std::span<const Limb>, std::span<const Limb>)>
Limb plainChain(Limb* r, const Limb* a, const Limb* b, std::size_t n) {
  return Loop({r, n}, {a, n}, {b, n});
}

template <Limb (*Loop)(std::span<Limb>, std::span<const Limb>, Limb)>
Limb plainRow(Limb* r, const Limb* a, std::size_t n, Limb d) {
  return Loop({r, n}, {a, n}, d);
}

constexpr Loops kPortable = {
    &plainChain<kernel::plain::addN<Limb>>,       &plainChain<kernel::plain::subN<Limb>>,
    &plainRow<kernel::plain::mulDigit<Limb>>,     &plainRow<kernel::plain::addMulDigit<Limb>>,
    &plainRow<kernel::plain::subMulDigit<Limb>>,
};

}  // namespace

#if defined(__x86_64__)

extern "C" {
Limb kestra_limbs_add_n(Limb* r, const Limb* a, const Limb* b, std::size_t n);
Limb kestra_limbs_sub_n(Limb* r, const Limb* a, const Limb* b, std::size_t n);
Limb kestra_limbs_mul_1(Limb* r, const Limb* a, std::size_t n, Limb d);
Limb kestra_limbs_addmul_1(Limb* r, const Limb* a, std::size_t n, Limb d);
Limb kestra_limbs_submul_1(Limb* r, const Limb* a, std::size_t n, Limb d);
Limb kestra_limbs_mul_1_adx(Limb* r, const Limb* a, std::size_t n, Limb d);
Limb kestra_limbs_addmul_1_adx(Limb* r, const Limb* a, std::size_t n, Limb d);
Limb kestra_limbs_submul_1_adx(Limb* r, const Limb* a, std::size_t n, Limb d);
}

namespace {

constexpr Loops kX86_64 = {&kestra_limbs_add_n, &kestra_limbs_sub_n, &kestra_limbs_mul_1, &kestra_limbs_addmul_1,
                           &kestra_limbs_submul_1};
// The sums of two numbers gain nothing from adcx: one carry chain is all they have.
constexpr Loops kAdx = {&kestra_limbs_add_n, &kestra_limbs_sub_n, &kestra_limbs_mul_1_adx,
                        &kestra_limbs_addmul_1_adx, &kestra_limbs_submul_1_adx};

// Structured extended feature flags: cpuid leaf 7, sub-leaf 0, register ebx.
constexpr unsigned kBmi2Bit = 1u << 8;
constexpr unsigned kAdxBit = 1u << 19;

bool hasBmi2AndAdx() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return false;
  return (ebx & kBmi2Bit) != 0 && (ebx & kAdxBit) != 0;
}

const Loops* loopsOf(Variant v) {
  switch (v) {
    case Variant::Portable: return &kPortable;
    case Variant::X86_64: return &kX86_64;
    case Variant::Adx: return hasBmi2AndAdx() ? &kAdx : nullptr;
  }
  return nullptr;
}

}  // namespace

#else

namespace {

const Loops* loopsOf(Variant v) { return v == Variant::Portable ? &kPortable : nullptr; }

}  // namespace

#endif

// The plain loops until start-up has chosen, so that a static initializer elsewhere that reaches
// the kernel first gets correct results too.
constinit Loops gLoops = kPortable;

namespace {

Variant gSelected = Variant::Portable;

// Chosen while the program starts, before main.
[[maybe_unused]] const bool gChosenAtStartup = (selectVariant(startupVariant()), true);

}  // namespace

std::string_view variantName(Variant v) {
  switch (v) {
    case Variant::Portable: return "c++";
    case Variant::X86_64: return "x86-64";
    case Variant::Adx: return "adx";
  }
  return "";
}

bool canRun(Variant v) { return loopsOf(v) != nullptr; }

Variant startupVariant() {
  if (const auto setting = platform::environment(kVariantVariable)) {
    for (const Variant v : kVariants) {
      if (*setting == variantName(v) && canRun(v)) return v;
    }
  }
  Variant best = Variant::Portable;
  for (const Variant v : kVariants) {
    if (canRun(v)) best = v;
  }
  return best;
}

void selectVariant(Variant v) {
  const Loops* loops = loopsOf(v);
  assert(loops != nullptr);
  gLoops = *loops;
  gSelected = v;
}

Variant selectedVariant() { return gSelected; }

}  // namespace kestra::numbers::limbs
