// Writes ZQCONST7.DAT: pi, e, ln 2, atan(1/2), atan(1/4) and Euler's constant to 550 fraction
// words (truncated, each word exact), and the two prime tables, computed from first principles
// with the interpreter's own integer kernel (numbers/kernel_constants.h) and a sieve.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "machine/constants_file.h"
#include "machine/messages.h"
#include "numbers/kernel_constants.h"
#include "numbers/magnitude.h"

namespace {

using kestra::numbers::Constant;

using namespace kestra::constants_file;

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
  // Slot 2 (0x089C) is not read by the interpreter and stays zero.
  constexpr std::pair<std::size_t, Constant> kSlots[] = {
      {0, Constant::Pi},       {1, Constant::E},           {3, Constant::Ln2},
      {4, Constant::AtanHalf}, {5, Constant::AtanQuarter}, {6, Constant::EulerGamma},
  };
  for (const auto& [slot, constant] : kSlots) {
    std::vector<std::uint16_t> words = kestra::numbers::computeConstant(constant, kStoredFractionWords);
    words.resize(kConstantWords, 0);  // fraction words, then the integer word (0 below 1)
    for (std::size_t i = 0; i < kConstantWords; ++i) putWord(image, slot * kConstantBytes + 2 * i, words[i]);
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
  kestra::numbers::magnitude::selectKernel(32, 542);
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
