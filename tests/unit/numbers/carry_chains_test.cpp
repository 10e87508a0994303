// The machine's four-digit steps against the plain ones, on digits that make every carry and
// borrow run: all-ones, zeros, high bits, and seeded random digits.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <random>
#include <vector>

#include "numbers/carry_chains_portable.h"
#if defined(__x86_64__)
#include "numbers/carry_chains_x86_64.h"

namespace kestra::numbers {
namespace {

using Limb = std::uint64_t;
constexpr Limb kOnes = ~Limb{0};

struct Step {
  Limb a[4];
  Limb r[4];
  Limb factor;
  Limb carryIn;
};

std::vector<Step> steps() {
  std::vector<Step> cases = {
      {{kOnes, kOnes, kOnes, kOnes}, {0, 0, 0, 0}, kOnes, kOnes - 1},
      {{kOnes, kOnes, kOnes, kOnes}, {kOnes, kOnes, kOnes, kOnes}, kOnes, 0},
      {{0, 0, 0, 0}, {1, 2, 3, 4}, kOnes, 5},
      {{1ull << 63, 0, 1ull << 63, 0}, {0, kOnes, 0, kOnes}, 2, 1},
  };
  std::mt19937_64 random(7);
  for (int i = 0; i < 500; ++i) {
    Step s{};
    for (Limb& x : s.a) x = random();
    for (Limb& x : s.r) x = random();
    s.factor = random() >> (i % 64);
    s.carryIn = random() % (s.factor | 1);  // below the factor, as in the kernel's loops
    cases.push_back(s);
  }
  return cases;
}

TEST(CarryChains, MachineStepsMatchThePlainOnes) {
  for (const Step& s : steps()) {
    Limb plain[4], machine[4];
    std::copy(std::begin(s.r), std::end(s.r), plain);
    std::copy(std::begin(s.r), std::end(s.r), machine);
    EXPECT_EQ(carry_x86_64::mul4(machine, s.a, s.factor, s.carryIn), carry_portable::mul4(plain, s.a, s.factor, s.carryIn));
    EXPECT_TRUE(std::equal(plain, plain + 4, machine));

    const Limb d = s.factor | (1ull << 63);
    const Limb high = s.a[0] % d;
    EXPECT_EQ(carry_x86_64::divide128(high, s.a[1], d), carry_portable::divide128(high, s.a[1], d));
  }
}

}  // namespace
}  // namespace kestra::numbers
#endif
