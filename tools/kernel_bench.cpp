// Speed of the integer kernel against GMP's mpn layer on the same operands, at 128 and 542 words.
// Each pair of benchmarks is reported as a ratio (ours / GMP) at the end of the run.
#include <benchmark/benchmark.h>
#include <gmp.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "numbers/decimal_digits.h"
#include "numbers/magnitude.h"

namespace {

namespace mag = kestra::numbers::magnitude;
using Words = std::vector<mag::Word>;

constexpr std::size_t kLimit = 542;

Words randomWords(std::size_t n, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  Words w(n);
  for (auto& x : w) x = mag::Word(rng());
  w.back() |= 0x8000;
  return w;
}

// GMP limbs from 16-bit words (64-bit limbs, little-endian host).
std::vector<mp_limb_t> limbs(const Words& w) {
  std::vector<mp_limb_t> l((w.size() + 3) / 4, 0);
  std::memcpy(l.data(), w.data(), w.size() * sizeof(mag::Word));
  return l;
}

void select(const benchmark::State& state) { mag::selectKernel(unsigned(state.range(1)), mag::kMaxWords); }

void BM_Multiply(benchmark::State& state) {
  select(state);
  const std::size_t n = std::size_t(state.range(0));
  const Words a = randomWords(n, 1), b = randomWords(n, 2);
  Words r(2 * n + 2);
  for (auto _ : state) benchmark::DoNotOptimize(mag::multiply(r, a, b));
}

void BM_Square(benchmark::State& state) {
  select(state);
  const std::size_t n = std::size_t(state.range(0));
  const Words a = randomWords(n, 1);
  Words r(2 * n + 2);
  for (auto _ : state) benchmark::DoNotOptimize(mag::square(r, a));
}

// A dividend of n words by a divisor of n / 2 words: the most work a division of n words does.
void BM_Divide(benchmark::State& state) {
  select(state);
  const std::size_t n = std::size_t(state.range(0));
  const Words a = randomWords(n, 1), d = randomWords(n / 2, 2);
  Words q(n), r(n);
  for (auto _ : state) benchmark::DoNotOptimize(mag::divide(q, r, a, d));
}

void BM_ToDecimal(benchmark::State& state) {
  select(state);
  const std::size_t n = std::size_t(state.range(0));
  const Words a = randomWords(n, 1);
  std::string text(kestra::numbers::maxDecimalDigits(n), ' ');
  for (auto _ : state) benchmark::DoNotOptimize(kestra::numbers::toDecimal(text, a));
}

void BM_FromDecimal(benchmark::State& state) {
  select(state);
  const std::size_t n = std::size_t(state.range(0));
  std::string text(kestra::numbers::maxDecimalDigits(n) - 1, '7');
  Words r(n + 2);
  for (auto _ : state) benchmark::DoNotOptimize(kestra::numbers::fromDecimal(r, text));
}

void BM_GmpMultiply(benchmark::State& state) {
  const std::size_t n = std::size_t(state.range(0));
  const auto a = limbs(randomWords(n, 1)), b = limbs(randomWords(n, 2));
  std::vector<mp_limb_t> r(a.size() + b.size());
  for (auto _ : state) {
    mpn_mul_n(r.data(), a.data(), b.data(), mp_size_t(a.size()));
    benchmark::ClobberMemory();
  }
}

void BM_GmpSquare(benchmark::State& state) {
  const std::size_t n = std::size_t(state.range(0));
  const auto a = limbs(randomWords(n, 1));
  std::vector<mp_limb_t> r(2 * a.size());
  for (auto _ : state) {
    mpn_sqr(r.data(), a.data(), mp_size_t(a.size()));
    benchmark::ClobberMemory();
  }
}

void BM_GmpDivide(benchmark::State& state) {
  const std::size_t n = std::size_t(state.range(0));
  const auto a = limbs(randomWords(n, 1)), d = limbs(randomWords(n / 2, 2));
  std::vector<mp_limb_t> q(a.size()), r(d.size());
  for (auto _ : state) {
    mpn_tdiv_qr(q.data(), r.data(), 0, a.data(), mp_size_t(a.size()), d.data(), mp_size_t(d.size()));
    benchmark::ClobberMemory();
  }
}

void BM_GmpToDecimal(benchmark::State& state) {
  const std::size_t n = std::size_t(state.range(0));
  const auto a = limbs(randomWords(n, 1));
  std::vector<mp_limb_t> work(a.size() + 1);
  std::vector<unsigned char> text(kestra::numbers::maxDecimalDigits(n) + 2);
  for (auto _ : state) {
    std::memcpy(work.data(), a.data(), a.size() * sizeof(mp_limb_t));  // mpn_get_str destroys its input
    benchmark::DoNotOptimize(mpn_get_str(text.data(), 10, work.data(), mp_size_t(a.size())));
  }
}

void BM_GmpFromDecimal(benchmark::State& state) {
  const std::size_t n = std::size_t(state.range(0));
  std::vector<unsigned char> text(kestra::numbers::maxDecimalDigits(n) - 1, 7);
  std::vector<mp_limb_t> r(n / 4 + 4);
  for (auto _ : state) benchmark::DoNotOptimize(mpn_set_str(r.data(), text.data(), text.size(), 10));
}

void ourArgs(benchmark::internal::Benchmark* b) {
  for (long words : {128L, 542L})
    for (long bits : {32L, 16L}) b->Args({words, bits});
}
void gmpArgs(benchmark::internal::Benchmark* b) {
  for (long words : {128L, 542L}) b->Args({words});
}

BENCHMARK(BM_Multiply)->Apply(ourArgs);
BENCHMARK(BM_GmpMultiply)->Apply(gmpArgs);
BENCHMARK(BM_Square)->Apply(ourArgs);
BENCHMARK(BM_GmpSquare)->Apply(gmpArgs);
BENCHMARK(BM_Divide)->Apply(ourArgs);
BENCHMARK(BM_GmpDivide)->Apply(gmpArgs);
BENCHMARK(BM_ToDecimal)->Apply(ourArgs);
BENCHMARK(BM_GmpToDecimal)->Apply(gmpArgs);
BENCHMARK(BM_FromDecimal)->Apply(ourArgs);
BENCHMARK(BM_GmpFromDecimal)->Apply(gmpArgs);

// Collects per-iteration times and prints ours / GMP for each operation, size and digit width.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // With --benchmark_repetitions the medians are compared; otherwise the single runs.
    for (const Run& run : runs) {
      const bool aggregate = run.run_type == Run::RT_Aggregate;
      if (aggregate && run.aggregate_name != "median") continue;
      if (!aggregate && run.repetitions > 1) continue;
      times_[run.run_name.str()] = run.GetAdjustedCPUTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nRatio to GMP (ours / GMP, lower is better):\n");
    for (const char* op : {"Multiply", "Square", "Divide", "ToDecimal", "FromDecimal"}) {
      for (int words : {128, 542}) {
        const auto gmp = times_.find("BM_Gmp" + std::string(op) + "/" + std::to_string(words));
        if (gmp == times_.end()) continue;
        for (int bits : {32, 16}) {
          const auto ours =
              times_.find("BM_" + std::string(op) + "/" + std::to_string(words) + "/" + std::to_string(bits));
          if (ours == times_.end()) continue;
          std::printf("  %-12s %4d words, %2d-bit digits: %6.2f\n", op, words, bits, ours->second / gmp->second);
        }
      }
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
