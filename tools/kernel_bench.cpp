// Speed of the integer kernel against GMP's mpn layer on the same operands, as ratios.
//
// Our call and GMP's are timed alternately, in rounds of about 200 us a side, and each round gives
// one ratio (our time per call over GMP's). The median of those ratios is reported: a slow spell of
// a loaded machine falls on both sides of a round alike, so the figure holds from run to run where
// two separate timings would not.
//
//   kernel_bench [--digits 16|32] [--variant c++|x86-64|adx] [--rounds N] [--words 128,542,846]
//                [--ops multiply,square,divide,to-decimal,from-decimal]
//
// Without --variant the limb loops are those start-up chose (the fastest, or KESTRA_KERNEL's).
#include <gmp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "numbers/decimal_digits.h"
#include "numbers/limb_loops.h"
#include "numbers/magnitude.h"

namespace {

namespace mag = kestra::numbers::magnitude;
namespace limbs = kestra::numbers::limbs;
using Words = std::vector<mag::Word>;
using Limbs = std::vector<mp_limb_t>;
using Clock = std::chrono::steady_clock;

struct Options {
  unsigned digitBits = 32;
  limbs::Variant variant = limbs::selectedVariant();
  int rounds = 201;
  std::vector<std::size_t> words = {128, 542, 846};
  std::vector<std::string> ops = {"multiply", "square", "divide", "to-decimal", "from-decimal"};
};

Words randomWords(std::size_t n, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  Words w(n);
  for (auto& x : w) x = mag::Word(rng());
  w.back() |= 0x8000;
  return w;
}

// GMP limbs from 16-bit words (64-bit limbs, little-endian host).
Limbs gmpLimbs(const Words& w) {
  Limbs l((w.size() + 3) / 4, 0);
  std::memcpy(l.data(), w.data(), w.size() * sizeof(mag::Word));
  return l;
}

// One operation at one size: our call and GMP's on the same operands, buffers owned by the lambdas.
struct Contest {
  std::function<void()> ours;
  std::function<void()> gmp;
};

Contest multiplyContest(std::size_t n) {
  const Words a = randomWords(n, 1), b = randomWords(n, 2);
  const Limbs la = gmpLimbs(a), lb = gmpLimbs(b);
  return {[a, b, r = Words(2 * n + 2)]() mutable { mag::multiply(r, a, b); },
          [la, lb, r = Limbs(la.size() + lb.size())]() mutable {
            mpn_mul_n(r.data(), la.data(), lb.data(), mp_size_t(la.size()));
          }};
}

Contest squareContest(std::size_t n) {
  const Words a = randomWords(n, 1);
  const Limbs la = gmpLimbs(a);
  return {[a, r = Words(2 * n + 2)]() mutable { mag::square(r, a); },
          [la, r = Limbs(2 * la.size())]() mutable { mpn_sqr(r.data(), la.data(), mp_size_t(la.size())); }};
}

// A dividend of n words by a divisor of n / 2 words: the most work a division of n words does.
Contest divideContest(std::size_t n) {
  const Words a = randomWords(n, 1), d = randomWords(n / 2, 2);
  const Limbs la = gmpLimbs(a), ld = gmpLimbs(d);
  return {[a, d, q = Words(n), r = Words(n)]() mutable { mag::divide(q, r, a, d); },
          [la, ld, q = Limbs(la.size()), r = Limbs(ld.size())]() mutable {
            mpn_tdiv_qr(q.data(), r.data(), 0, la.data(), mp_size_t(la.size()), ld.data(), mp_size_t(ld.size()));
          }};
}

Contest toDecimalContest(std::size_t n) {
  const Words a = randomWords(n, 1);
  const Limbs la = gmpLimbs(a);
  const std::size_t room = kestra::numbers::maxDecimalDigits(n) + 2;
  return {[a, text = std::string(room, ' ')]() mutable { kestra::numbers::toDecimal(text, a); },
          [la, work = Limbs(la.size() + 1), text = std::vector<unsigned char>(room)]() mutable {
            std::memcpy(work.data(), la.data(), la.size() * sizeof(mp_limb_t));  // mpn_get_str destroys it
            mpn_get_str(text.data(), 10, work.data(), mp_size_t(la.size()));
          }};
}

// As many random decimal digits as n words hold.
Contest fromDecimalContest(std::size_t n) {
  std::mt19937_64 rng(3);
  std::string text(kestra::numbers::maxDecimalDigits(n) - 1, '0');
  for (char& c : text) c = char('0' + rng() % 10);
  text[0] = '9';
  std::vector<unsigned char> values(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) values[i] = static_cast<unsigned char>(text[i] - '0');
  return {[text, r = Words(n + 2)]() mutable { kestra::numbers::fromDecimal(r, text); },
          [values, r = Limbs(n / 4 + 4)]() mutable { mpn_set_str(r.data(), values.data(), values.size(), 10); }};
}

struct Operation {
  const char* name;
  Contest (*make)(std::size_t words);
};
constexpr Operation kOperations[] = {
    {"multiply", multiplyContest},     {"square", squareContest},
    {"divide", divideContest},         {"to-decimal", toDecimalContest},
    {"from-decimal", fromDecimalContest},
};

/// Seconds taken by `calls` calls of f.
double timeCalls(const std::function<void()>& f, long calls) {
  const auto start = Clock::now();
  for (long i = 0; i < calls; ++i) f();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

/// Calls per round so that a round of f takes about 200 us.
long callsPerRound(const std::function<void()>& f) {
  constexpr double kRoundSeconds = 200e-6;
  f();  // warm the caches and the lazily built tables
  long calls = 1;
  while (true) {
    const double t = timeCalls(f, calls);
    if (t >= kRoundSeconds) return std::max(1L, long(double(calls) * kRoundSeconds / t));
    calls *= 2;
  }
}

double quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[std::size_t(q * double(v.size() - 1) + 0.5)];
}

/// Times the two sides in alternating rounds (which side goes first alternates too) and prints
/// the median per-call times and the median, first and third quartile of the per-round ratios.
void measure(const char* name, std::size_t words, const Contest& c, int rounds) {
  const long oursCalls = callsPerRound(c.ours);
  const long gmpCalls = callsPerRound(c.gmp);
  std::vector<double> ours, gmp, ratios;
  for (int round = 0; round < rounds; ++round) {
    double o, g;
    if (round % 2 == 0) {
      o = timeCalls(c.ours, oursCalls) / double(oursCalls);
      g = timeCalls(c.gmp, gmpCalls) / double(gmpCalls);
    } else {
      g = timeCalls(c.gmp, gmpCalls) / double(gmpCalls);
      o = timeCalls(c.ours, oursCalls) / double(oursCalls);
    }
    ours.push_back(o);
    gmp.push_back(g);
    ratios.push_back(o / g);
  }
  std::printf("%-13s %5zu %10.2f %10.2f %8.3f   (%.3f .. %.3f)\n", name, words, quantile(ours, 0.5) * 1e6,
              quantile(gmp, 0.5) * 1e6, quantile(ratios, 0.5), quantile(ratios, 0.25), quantile(ratios, 0.75));
  std::fflush(stdout);
}

[[noreturn]] void usage() {
  std::fprintf(stderr,
               "usage: kernel_bench [--digits 16|32] [--variant NAME] [--rounds N] [--words N,N,...]\n"
               "                    [--ops NAME,NAME,...]\n"
               "operations: multiply square divide to-decimal from-decimal\n"
               "variants this processor runs:");
  for (const limbs::Variant v : limbs::kVariants) {
    if (limbs::canRun(v)) std::fprintf(stderr, " %s", std::string(limbs::variantName(v)).c_str());
  }
  std::fprintf(stderr, "\n");
  std::exit(2);
}

std::vector<std::string> splitCommas(std::string_view list) {
  std::vector<std::string> items;
  while (!list.empty()) {
    const std::size_t comma = std::min(list.find(','), list.size());
    items.emplace_back(list.substr(0, comma));
    list.remove_prefix(std::min(comma + 1, list.size()));
  }
  return items;
}

Options parseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (i + 1 >= argc) usage();
    const char* value = argv[++i];
    if (arg == "--digits") {
      o.digitBits = unsigned(std::atoi(value));
      if (o.digitBits != 16 && o.digitBits != 32) usage();
    } else if (arg == "--variant") {
      const auto* v = std::find_if(std::begin(limbs::kVariants), std::end(limbs::kVariants),
                                   [&](limbs::Variant x) { return limbs::variantName(x) == value; });
      if (v == std::end(limbs::kVariants) || !limbs::canRun(*v)) usage();
      o.variant = *v;
    } else if (arg == "--rounds") {
      o.rounds = std::max(1, std::atoi(value));
    } else if (arg == "--words") {
      o.words.clear();
      for (const std::string& w : splitCommas(value)) {
        const long n = std::atol(w.c_str());
        if (n < 2 || 2 * std::size_t(n) > mag::kMaxWords) usage();
        o.words.push_back(std::size_t(n));
      }
    } else if (arg == "--ops") {
      o.ops = splitCommas(value);
    } else {
      usage();
    }
  }
  return o;
}

const Operation* findOperation(std::string_view name) {
  for (const Operation& op : kOperations) {
    if (name == op.name) return &op;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parseOptions(argc, argv);
  for (const std::string& name : o.ops) {
    if (findOperation(name) == nullptr) usage();
  }
  mag::selectKernel(o.digitBits, mag::kMaxWords);
  limbs::selectVariant(o.variant);
  std::printf("%u-bit digits, %s loops, %d rounds of about 200 us a side; ratio = ours / GMP\n", o.digitBits,
              std::string(limbs::variantName(o.variant)).c_str(), o.rounds);
  std::printf("%-13s %5s %10s %10s %8s   %s\n", "operation", "words", "ours us", "GMP us", "ratio", "(quartiles)");
  for (const std::string& name : o.ops) {
    const Operation* op = findOperation(name);
    for (std::size_t words : o.words) measure(op->name, words, op->make(words), o.rounds);
  }
  return 0;
}
