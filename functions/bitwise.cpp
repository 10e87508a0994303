// The bitwise functions on non-negative integers: bitcount(, bitand(, bitor(, bitxor(, and
// bitset(, bitreset(, bitreverse( of one bit given by its index.
#include <algorithm>
#include <bit>

#include "functions/arguments.h"
#include "functions/number_theory.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/word_span.h"

namespace kestra::functions {
namespace {

using numbers::ConstValueRef;
using numbers::ValueRef;

constexpr unsigned kBitsPerWord = 16;

void requireNonNegativeInteger(ConstValueRef v) {
  requireInteger(v);
  if (v.negative()) raise(Msg::IllegalParameter);
}

/// Length of the words of `v` below `length` without the high zero words.
std::size_t trimmedLength(ConstValueRef v, std::size_t length) {
  while (length > 0 && v.word(length - 1) == 0) --length;
  return length;
}

using WordOp = std::uint16_t (*)(std::uint16_t, std::uint16_t);

/// left := left op right word by word over the longer length (`overLonger`) or the shorter.
void combine(Machine& m, WordOp op, bool overLonger) {
  const auto [left, right] = readArguments<2>(m);
  requireNonNegativeInteger(left);
  requireNonNegativeInteger(right);
  const std::size_t nl = left.length();
  const std::size_t nr = right.length();
  const std::size_t n = overLonger ? std::max(nl, nr) : std::min(nl, nr);
  for (std::size_t i = 0; i < n; ++i) {
    left.setWord(i, op(i < nl ? left.word(i) : 0, i < nr ? right.word(i) : 0));
  }
  numbers::setMagnitudeHeader(left, trimmedLength(left, n), false);
  keepFirstArgument(m, 2);
}

std::uint16_t andWords(std::uint16_t a, std::uint16_t b) { return a & b; }
std::uint16_t orWords(std::uint16_t a, std::uint16_t b) { return a | b; }
std::uint16_t xorWords(std::uint16_t a, std::uint16_t b) { return a ^ b; }

enum class BitChange { Set, Reset, Reverse };

/// bitset(n, x) and its kin: the index n is a one-word non-negative integer whose word n / 16 + 1
/// lies within the word limit.
void changeBit(Machine& m, BitChange change) {
  const auto [index, x] = readArguments<2>(m);
  requireNonNegativeInteger(x);
  requireNonNegativeInteger(index);
  if (index.length() > 1) raise(Msg::IllegalParameter);
  const std::uint16_t n = index.isZero() ? 0 : index.word(0);
  const std::size_t word = n / kBitsPerWord;
  if (word + 1 > m.config.wordLimit) raise(Msg::IllegalParameter);
  const auto mask = static_cast<std::uint16_t>(1u << (n % kBitsPerWord));
  // The result is built in the index's slot, below x, so that x can grow in place there.
  const ValueRef out = index;
  std::size_t length = x.length();
  if (word >= length && change == BitChange::Reset) {
    out.assign(x);
    keepFirstArgument(m, 2);
    return;
  }
  for (std::size_t i = 0; i < length; ++i) out.setWord(i, x.word(i));
  for (; length <= word; ++length) out.setWord(length, 0);
  const std::uint16_t w = out.word(word);
  out.setWord(word, change == BitChange::Set ? (w | mask) : change == BitChange::Reset ? (w & ~mask) : (w ^ mask));
  numbers::setMagnitudeHeader(out, trimmedLength(out, length), false);
  keepFirstArgument(m, 2);
}

}  // namespace

void execBitcount(Machine& m) {
  readLastArgument(m);
  const ConstValueRef x = numbers::topValue(m);
  requireNonNegativeInteger(x);
  unsigned count = 0;
  for (std::size_t i = 0; i < x.length(); ++i) count += static_cast<unsigned>(std::popcount(x.word(i)));
  replaceArgumentsByWord(m, 1, static_cast<std::uint16_t>(count));
}

void execBitand(Machine& m) { combine(m, &andWords, false); }
void execBitor(Machine& m) { combine(m, &orWords, true); }
void execBitxor(Machine& m) { combine(m, &xorWords, true); }
void execBitset(Machine& m) { changeBit(m, BitChange::Set); }
void execBitreset(Machine& m) { changeBit(m, BitChange::Reset); }
void execBitreverse(Machine& m) { changeBit(m, BitChange::Reverse); }

}  // namespace kestra::functions
