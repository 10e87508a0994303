/*
 * Provides the mathematical constants as mantissas at a chosen fraction length, and pushes pi, e
 * and Euler's gamma as reals at the current `point`. constantAt decides the source: up to the
 * stored length it reads words straight from the constants segment in machine memory; beyond that
 * it asks computedConstant. computedConstant keeps each result in a static map keyed by constant
 * and length. The push handlers read at fractionWords and write into a fresh stack slot.
 */
#include "functions/elementary/constants.h"

#include <map>
#include <utility>
#include <vector>

#include "functions/elementary/real_values.h"
#include "machine/constants_file.h"
#include "machine/machine.h"
#include "numbers/calc_stack.h"

namespace kestra::functions {
namespace {

using numbers::Constant;
namespace cf = constants_file;

/// Slot of each constant in the file (slot 2 is not used).
std::size_t slotOf(Constant c) {
  switch (c) {
    case Constant::Pi: return 0;
    case Constant::E: return 1;
    case Constant::Ln2: return 3;
    case Constant::AtanHalf: return 4;
    case Constant::AtanQuarter: return 5;
    case Constant::EulerGamma: return 6;
  }
  // Any value not listed in the switch falls to the unused slot 2.
  return 2;
}

/// The stored words from 550 - f up to the integer word.
void readStored(Machine& m, Constant c, std::size_t f, Mantissa& x) {
  // Stored fraction words run lowest first, so skipping the lowest kStoredFractionWords - f words
  // truncates to f fraction words; for f = 3 it reads 4 words, three fraction words and the
  // integer word.
  const std::size_t first = cf::kStoredFractionWords - f;
  // Each word takes two bytes, so the word offset is doubled within the constant's slot.
  const std::size_t at = slotOf(c) * cf::kConstantBytes + 2 * first;
  const std::uint8_t* p = m.mem.at(m.plan.constantsSeg, static_cast<std::uint16_t>(at));
  for (std::size_t i = 0; i <= f; ++i) x.words[i] = numbers::loadWord(p + 2 * i);
  x.length = mag::normalizedLength(mag::ConstWordSpan(x.words.data(), f + 1));
}

/// Longer fractions than the file holds, computed by the series of the constants generator.
const std::vector<std::uint16_t>& computedConstant(Constant c, std::size_t f) {
  // The returned reference stays valid across later insertions because std::map never moves its
  // nodes.
  static std::map<std::pair<Constant, std::size_t>, std::vector<std::uint16_t>> cache;
  const auto key = std::pair{c, f};
  auto found = cache.find(key);
  if (found == cache.end()) found = cache.emplace(key, numbers::computeConstant(c, f)).first;
  return found->second;
}

void pushConstant(Machine& m, Constant c) {
  Mantissa x;
  constantAt(m, c, fractionWords(m), x);
  storeReal(pushZero(m), x, false);
}

}  // namespace

void constantAt(Machine& m, Constant c, std::size_t f, Mantissa& x) {
  if (f <= cf::kStoredFractionWords) {
    readStored(m, c, f, x);
    return;
  }
  x.assign(mag::ConstWordSpan(computedConstant(c, f)));
}

void execPiConstant(Machine& m) { pushConstant(m, Constant::Pi); }
void execEConstant(Machine& m) { pushConstant(m, Constant::E); }
void execEulerConstant(Machine& m) { pushConstant(m, Constant::EulerGamma); }

}  // namespace kestra::functions
