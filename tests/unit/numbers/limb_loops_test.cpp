// Every limb loop variant this processor runs against the C++ one, on digits that make every carry
// and borrow run, at every length around the blocks of four, in place and not; each array lies
// flush against a page the process may not touch, so a loop that reads or writes one limb past
// either end of its arrays crashes here (the sanitizers do not see into assembly).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "numbers/limb_loops.h"

namespace kestra::numbers::limbs {
namespace {

constexpr Limb kOnes = ~Limb{0};
constexpr Limb kTop = Limb{1} << 63;

// n limbs placed against an inaccessible page: the last limb ends where the page begins
// (AtEnd), or the first begins where one ends (AtStart).
class GuardedLimbs {
 public:
  enum class Side { AtStart, AtEnd };
  GuardedLimbs(std::size_t n, Side side) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t dataPages = (n * sizeof(Limb) + page - 1) / page + 1;
    size_ = (dataPages + 2) * page;
    base_ = static_cast<char*>(mmap(nullptr, size_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    EXPECT_NE(base_, MAP_FAILED);
    char* data = base_ + page;
    mprotect(data, dataPages * page, PROT_READ | PROT_WRITE);
    limbs_ = reinterpret_cast<Limb*>(side == Side::AtStart ? data : data + dataPages * page - n * sizeof(Limb));
    n_ = n;
  }
  ~GuardedLimbs() { munmap(base_, size_); }
  GuardedLimbs(const GuardedLimbs&) = delete;
  GuardedLimbs& operator=(const GuardedLimbs&) = delete;

  Limb* data() { return limbs_; }
  std::span<Limb> span() { return {limbs_, n_}; }
  void fill(const std::vector<Limb>& v) { std::copy(v.begin(), v.end(), limbs_); }

 private:
  char* base_;
  std::size_t size_;
  Limb* limbs_;
  std::size_t n_;
};

enum class Pattern { Random, Ones, Zeros, TopBits, OnesThenZero };

std::vector<Limb> makeLimbs(std::mt19937_64& rng, std::size_t n, Pattern p) {
  std::vector<Limb> v(n);
  for (std::size_t i = 0; i < n; ++i) {
    switch (p) {
      case Pattern::Random: v[i] = rng(); break;
      case Pattern::Ones: v[i] = kOnes; break;
      case Pattern::Zeros: v[i] = 0; break;
      case Pattern::TopBits: v[i] = kTop | (rng() & 1); break;
      case Pattern::OnesThenZero: v[i] = i + 1 == n ? 0 : kOnes; break;
    }
  }
  return v;
}

constexpr Pattern kPatterns[] = {Pattern::Random, Pattern::Ones, Pattern::Zeros, Pattern::TopBits,
                                 Pattern::OnesThenZero};
constexpr std::size_t kLengths[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 15, 16, 17, 31, 33, 64, 67};
constexpr Limb kFactors[] = {0, 1, 2, kOnes, kOnes - 1, kTop, kTop + 1, 0x123456789ABCDEF1};

// One loop applied the same way to the variant under test and to the C++ one.
struct Loop {
  const char* name;
  bool usesB;  // a sum of two numbers (else a row with a factor)
  bool inPlace;  // r is a
  Limb (*run)(const Loops& loops, Limb* r, const Limb* a, const Limb* b, std::size_t n, Limb d);
};

constexpr Loop kLoops[] = {
    {"addN", true, false, [](const Loops& l, Limb* r, const Limb* a, const Limb* b, std::size_t n, Limb) { return l.addN(r, a, b, n); }},
    {"addN in place", true, true, [](const Loops& l, Limb* r, const Limb*, const Limb* b, std::size_t n, Limb) { return l.addN(r, r, b, n); }},
    {"subN", true, false, [](const Loops& l, Limb* r, const Limb* a, const Limb* b, std::size_t n, Limb) { return l.subN(r, a, b, n); }},
    {"subN in place", true, true, [](const Loops& l, Limb* r, const Limb*, const Limb* b, std::size_t n, Limb) { return l.subN(r, r, b, n); }},
    {"mul1", false, false, [](const Loops& l, Limb* r, const Limb* a, const Limb*, std::size_t n, Limb d) { return l.mul1(r, a, n, d); }},
    {"mul1 in place", false, true, [](const Loops& l, Limb* r, const Limb*, const Limb*, std::size_t n, Limb d) { return l.mul1(r, r, n, d); }},
    {"addMul1", false, false, [](const Loops& l, Limb* r, const Limb* a, const Limb*, std::size_t n, Limb d) { return l.addMul1(r, a, n, d); }},
    {"subMul1", false, false, [](const Loops& l, Limb* r, const Limb* a, const Limb*, std::size_t n, Limb d) { return l.subMul1(r, a, n, d); }},
};

// The loops of one variant, read from the selection.
Loops loopsOf(Variant v) {
  const Variant before = selectedVariant();
  selectVariant(v);
  const Loops loops = gLoops;
  selectVariant(before);
  return loops;
}

TEST(LimbLoops, EveryVariantMatchesTheCxxLoopsWithinItsArrays) {
  const Loops reference = loopsOf(Variant::Portable);
  std::mt19937_64 rng(2024);
  for (const Variant v : kVariants) {
    if (v == Variant::Portable || !canRun(v)) continue;
    const Loops loops = loopsOf(v);
    for (const Loop& loop : kLoops) {
      for (const std::size_t n : kLengths) {
        for (const auto side : {GuardedLimbs::Side::AtStart, GuardedLimbs::Side::AtEnd}) {
          for (const Pattern pa : kPatterns) {
            const Pattern pb = kPatterns[rng() % std::size(kPatterns)];
            const std::vector<Limb> a = makeLimbs(rng, n, pa);
            const std::vector<Limb> b = makeLimbs(rng, n, pb);
            const std::vector<Limb> r = makeLimbs(rng, n, kPatterns[rng() % std::size(kPatterns)]);
            const Limb d = loop.usesB ? 0 : kFactors[rng() % std::size(kFactors)];
            GuardedLimbs ga(n, side), gb(n, side), gr(n, side);
            ga.fill(a);
            gb.fill(b);
            gr.fill(loop.inPlace ? a : r);
            std::vector<Limb> want = loop.inPlace ? a : r;
            const Limb wantOut = loop.run(reference, want.data(), a.data(), b.data(), n, d);
            const Limb gotOut = loop.run(loops, gr.data(), ga.data(), gb.data(), n, d);
            const std::string where = std::string(variantName(v)) + " " + loop.name + " n=" + std::to_string(n) +
                                      " pattern " + std::to_string(int(pa)) + " d=" + std::to_string(d);
            ASSERT_EQ(gotOut, wantOut) << where;
            ASSERT_TRUE(std::equal(want.begin(), want.end(), gr.span().begin())) << where;
          }
        }
      }
    }
  }
}

// KESTRA_KERNEL forces a variant the processor runs; any other setting leaves the fastest.
TEST(LimbLoops, TheSettingForcesAVariantThatRuns) {
  Variant fastest = Variant::Portable;
  for (const Variant v : kVariants) {
    if (canRun(v)) fastest = v;
  }
  struct Case {
    const char* setting;
    Variant want;
  };
  const Case cases[] = {
      {"c++", Variant::Portable},
      {"x86-64", canRun(Variant::X86_64) ? Variant::X86_64 : fastest},
      {"adx", fastest},
      {"ADX", fastest},
      {"", fastest},
      {nullptr, fastest},
  };
  for (const Case& c : cases) {
    if (c.setting == nullptr) {
      unsetenv(kVariantVariable);
    } else {
      setenv(kVariantVariable, c.setting, 1);
    }
    EXPECT_EQ(startupVariant(), c.want) << (c.setting ? c.setting : "unset");
  }
  unsetenv(kVariantVariable);
}

}  // namespace
}  // namespace kestra::numbers::limbs
