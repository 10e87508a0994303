// Writes ZQCONST7.DAT: pi, e, ln 2, atan(1/2), atan(1/4) and Euler's constant to 550 fraction
// words, and the two prime tables, computed here from first principles with the interpreter's own
// integer kernel.
//
// Every constant is computed in fixed point with kGuardWords more fraction words than are stored,
// then truncated. The series below lose at most a few thousand units of the last guard word, so
// the stored words are exact unless the guard words of the true value lie within that error of a
// word boundary; the generator checks that they do not, and fails the build if they ever did.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "numbers/magnitude.h"
#include "shell/messages.h"

namespace {

namespace mag = kestra::numbers::magnitude;
using Words = std::vector<mag::Word>;

constexpr std::size_t kStoredFractionWords = 550;
constexpr std::size_t kGuardWords = 4;
constexpr std::size_t kFractionWords = kStoredFractionWords + kGuardWords;
constexpr std::size_t kConstantWords = kStoredFractionWords + 1;  // fraction words and integer word
// Distance, in units of the last guard word, that the truncated value must keep from a boundary.
constexpr std::uint64_t kSafetyMargin = std::uint64_t(1) << 32;

// File layout, in bytes.
constexpr std::size_t kConstantBytes = kConstantWords * 2;
constexpr std::size_t kSmallPrimesAt = 0x1E22;
constexpr std::size_t kSmallPrimesEndAt = 0x5140;
constexpr std::size_t kLargePrimesAt = 0x5142;
constexpr std::size_t kLargePrimesEndAt = 0x7DDC;
constexpr std::size_t kFileBytes = kLargePrimesEndAt + 2;
constexpr std::size_t kSmallPrimeCount = 6542;
constexpr std::size_t kLargePrimeCount = 5709;

// --- Fixed-point helpers over the kernel -------------------------------------------------------

Words add(const Words& a, const Words& b) {
  Words r(std::max(a.size(), b.size()) + 1);
  r.resize(mag::add(r, a, b));
  return r;
}

Words subtract(const Words& a, const Words& b) {
  Words r(a.size());
  r.resize(mag::subtract(r, a, b));
  return r;
}

Words divideWord(const Words& a, mag::Word w) {
  Words r(a.size());
  r.resize(mag::divideWord(r, a, w).length);
  return r;
}

Words multiplyWord(const Words& a, mag::Word w) {
  Words r(a.size() + 1);
  r.resize(mag::multiplyWord(r, a, w));
  return r;
}

Words shiftUpWords(const Words& a, std::size_t k) {
  Words r(a.size() + k);
  r.resize(mag::shiftUpWords(r, a, k));
  return r;
}

Words shiftUpBits(const Words& a, std::size_t bits) {
  Words r(a.size() + bits / 16 + 1);
  r.resize(mag::shiftUpBits(r, a, bits));
  return r;
}

Words quotient(const Words& n, const Words& d) {
  Words q(n.size() + 1);
  Words r(d.size());
  q.resize(mag::divide(q, r, n, d).quotient);
  return q;
}

/// 1 in fixed point.
Words one() { return shiftUpWords({1}, kFractionWords); }

/// A value with a sign, for the series whose terms change sign.
struct Signed {
  Words magnitude;
  bool negative = false;
};

void addTo(Signed& x, const Signed& y) {
  if (x.negative == y.negative) {
    x.magnitude = add(x.magnitude, y.magnitude);
    return;
  }
  Words r(std::max(x.magnitude.size(), y.magnitude.size()));
  const mag::Difference d = mag::difference(r, x.magnitude, y.magnitude);
  r.resize(d.length);
  x.negative = d.length != 0 && (d.negative ? y.negative : x.negative);
  x.magnitude = std::move(r);
}

// --- The constants ----------------------------------------------------------------------------

/// atan(1/k) = sum (-1)^i / ((2i + 1) k^(2i + 1)), for k^2 below 65536.
Words atanInverse(mag::Word k) {
  const auto k2 = mag::Word(k * k);
  Words power = divideWord(one(), k);
  Words plus, minus;
  for (mag::Word i = 0; !power.empty(); ++i) {
    const Words term = divideWord(power, mag::Word(2 * i + 1));
    Words& side = i % 2 == 0 ? plus : minus;
    side = add(side, term);
    power = divideWord(power, k2);
  }
  return subtract(plus, minus);
}

/// pi = 16 atan(1/5) - 4 atan(1/239) (Machin).
Words pi() { return subtract(multiplyWord(atanInverse(5), 16), multiplyWord(atanInverse(239), 4)); }

/// e = sum 1/k!.
Words e() {
  Words term = one();
  Words sum = term;
  for (mag::Word k = 1; !term.empty(); ++k) {
    term = divideWord(term, k);
    sum = add(sum, term);
  }
  return sum;
}

/// ln 2 = 2 atanh(1/3) = 2 sum 1 / ((2i + 1) 3^(2i + 1)).
Words ln2() {
  Words power = divideWord(one(), 3);
  Words sum;
  for (mag::Word i = 0; !power.empty(); ++i) {
    sum = add(sum, divideWord(power, mag::Word(2 * i + 1)));
    power = divideWord(power, 9);
  }
  return multiplyWord(sum, 2);
}

/// Euler's constant by Brent and McMillan's algorithm B1 with n = 2^11:
/// B_0 = 1, A_0 = -ln n; B_k = B_(k-1) n^2 / k^2, A_k = (A_(k-1) n^2 / k + B_k) / k;
/// gamma = sum A_k / sum B_k, with an error below pi e^(-4n) = 2^-11800, far below the guard words.
Words eulerGamma(const Words& ln2Value) {
  constexpr unsigned kLogN = 11;
  constexpr unsigned kLogN2 = 2 * kLogN;
  Signed a{multiplyWord(ln2Value, kLogN), true};
  Words b = one();
  Signed u = a;
  Words v = b;
  for (mag::Word k = 1; !b.empty() || !a.magnitude.empty(); ++k) {
    b = divideWord(divideWord(shiftUpBits(b, kLogN2), k), k);
    a.magnitude = divideWord(shiftUpBits(a.magnitude, kLogN2), k);
    addTo(a, Signed{b, false});
    a.magnitude = divideWord(a.magnitude, k);
    if (a.magnitude.empty()) a.negative = false;
    addTo(u, a);
    v = add(v, b);
  }
  if (u.negative) {
    std::fprintf(stderr, "make_constants: Euler's constant came out negative\n");
    std::exit(1);
  }
  return quotient(shiftUpWords(u.magnitude, kFractionWords), v);
}

/// The stored form: fraction words 0..549 (least significant first) and the integer word 550,
/// truncated from the guarded value, after checking that the truncation is safe.
Words storedForm(const Words& value, const char* name) {
  Words padded = value;
  padded.resize(kFractionWords + 1, 0);
  if (value.size() > kFractionWords + 1) {
    std::fprintf(stderr, "make_constants: %s has more than one integer word\n", name);
    std::exit(1);
  }
  std::uint64_t guard = 0;
  for (std::size_t i = kGuardWords; i-- > 0;) guard = (guard << 16) | padded[i];
  if (guard < kSafetyMargin || guard > ~kSafetyMargin) {
    std::fprintf(stderr, "make_constants: %s lies too close to a word boundary; add guard words\n", name);
    std::exit(1);
  }
  return Words(padded.begin() + kGuardWords, padded.end());
}

// --- Prime tables -----------------------------------------------------------------------------

std::vector<std::uint32_t> primesBelow(std::uint32_t limit) {
  std::vector<bool> composite(limit, false);
  std::vector<std::uint32_t> primes;
  for (std::uint32_t p = 2; p < limit; ++p) {
    if (composite[p]) continue;
    primes.push_back(p);
    for (std::uint64_t m = std::uint64_t(p) * p; m < limit; m += p) composite[m] = true;
  }
  return primes;
}

// --- The file ---------------------------------------------------------------------------------

void putWord(std::vector<unsigned char>& image, std::size_t at, std::uint16_t w) {
  image[at] = static_cast<unsigned char>(w & 0xFF);
  image[at + 1] = static_cast<unsigned char>(w >> 8);
}

std::vector<unsigned char> buildImage() {
  std::vector<unsigned char> image(kFileBytes, 0);
  const Words ln2Value = ln2();
  struct Slot {
    std::size_t index;
    const char* name;
    Words value;
  };
  // Slot 2 (0x089C) is not read by the interpreter and stays zero.
  const Slot slots[] = {
      {0, "pi", pi()},
      {1, "e", e()},
      {3, "ln 2", ln2Value},
      {4, "atan(1/2)", atanInverse(2)},
      {5, "atan(1/4)", atanInverse(4)},
      {6, "Euler's constant", eulerGamma(ln2Value)},
  };
  for (const Slot& slot : slots) {
    const Words stored = storedForm(slot.value, slot.name);
    for (std::size_t i = 0; i < kConstantWords; ++i) putWord(image, slot.index * kConstantBytes + 2 * i, stored[i]);
  }

  const auto primes = primesBelow(131072);
  std::size_t small = 0;
  std::size_t large = 0;
  putWord(image, kSmallPrimesAt, 1);  // entry 0: a value not greater than 1
  for (const std::uint32_t p : primes) {
    if (p < 65536) {
      putWord(image, kSmallPrimesAt + 2 * (++small), static_cast<std::uint16_t>(p));
    } else {
      // p - 65536 is odd; rotated right by one bit it is 32768 + (p - 65537) / 2.
      const std::uint32_t x = p - 65536;
      putWord(image, kLargePrimesAt + 2 * large++, static_cast<std::uint16_t>((x >> 1) | ((x & 1) << 15)));
    }
  }
  if (small != kSmallPrimeCount || large != kLargePrimeCount ||
      kSmallPrimesAt + 2 * (small + 1) != kSmallPrimesEndAt || kLargePrimesAt + 2 * large != kLargePrimesEndAt) {
    std::fprintf(stderr, "make_constants: prime tables do not fit their layout\n");
    std::exit(1);
  }
  return image;  // both end markers are the zero words already there
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_constants OUTPUT\n");
    return 2;
  }
  mag::selectKernel(32, mag::kMaxWords);
  std::vector<unsigned char> image;
  try {
    image = buildImage();
  } catch (const kestra::BasicError& error) {
    std::fprintf(stderr, "make_constants: %s\n", std::string(kestra::messageText(error.msg)).c_str());
    return 1;
  }
  std::FILE* f = std::fopen(argv[1], "wb");
  if (f == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  const bool written = std::fwrite(image.data(), 1, image.size(), f) == image.size();
  return std::fclose(f) == 0 && written ? 0 : 1;
}
