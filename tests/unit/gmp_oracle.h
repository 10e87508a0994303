// The GMP oracle of the differential tests: an owning mpz_t and the bridges between it and our
// little-endian 16-bit words, our values and decimal text.
#pragma once
#include <gmp.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "numbers/value.h"

namespace kestra::testing {

class Mpz {
 public:
  Mpz() { mpz_init(z_); }
  explicit Mpz(long v) : Mpz() { mpz_set_si(z_, v); }
  /// The magnitude held by `words`, least significant first.
  explicit Mpz(std::span<const std::uint16_t> words) : Mpz() { setWords(words.data(), words.size()); }
  /// The integer value `v` with its sign.
  explicit Mpz(numbers::ConstValueRef v) : Mpz() {
    setWords(v.payload(), v.length());
    if (v.negative()) mpz_neg(z_, z_);
  }
  Mpz(const Mpz& o) : Mpz() { mpz_set(z_, o.z_); }
  Mpz& operator=(const Mpz& o) {
    mpz_set(z_, o.z_);
    return *this;
  }
  ~Mpz() { mpz_clear(z_); }

  mpz_ptr get() { return z_; }
  mpz_srcptr get() const { return z_; }
  bool isZero() const { return mpz_sgn(z_) == 0; }
  bool operator==(const Mpz& o) const { return mpz_cmp(z_, o.z_) == 0; }

  /// The magnitude as words, least significant first; none for zero.
  std::vector<std::uint16_t> words() const {
    std::vector<std::uint16_t> w((mpz_sizeinbase(z_, 2) + 15) / 16);
    std::size_t count = 0;
    if (mpz_sgn(z_) != 0) mpz_export(w.data(), &count, -1, sizeof(std::uint16_t), 0, 0, z_);
    w.resize(count);
    return w;
  }

  /// Decimal text, with a minus sign when negative.
  std::string decimal() const {
    std::vector<char> buf(mpz_sizeinbase(z_, 10) + 2);
    return mpz_get_str(buf.data(), 10, z_);
  }

 private:
  /// `count` little-endian 16-bit words from `words`, which need not be aligned.
  void setWords(const void* words, std::size_t count) { mpz_import(z_, count, -1, 2, -1, 0, words); }

  mpz_t z_;
};

}  // namespace kestra::testing
