#include "numbers/literals.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/magnitude.h"
#include "numbers/value.h"
#include "numbers/word_span.h"
#include "numbers/work_value.h"
#include "text/code.h"

namespace kestra::numbers {
namespace {

namespace tok = text::tok;

std::uint8_t codeByte(Machine& m, std::uint16_t pos) { return *m.data(pos); }

/// Reads the integer constant (0xF0, 0xF1 or 0xF2 form) at pc into `out`; returns its length.
std::size_t readIntegerConstant(Machine& m, magnitude::WordSpan out) {
  const std::uint8_t t = codeByte(m, m.run.pc);
  const std::uint16_t at = static_cast<std::uint16_t>(m.run.pc + 1);
  if (t == tok::kZero) {
    m.run.pc = at;
    return 0;
  }
  if (t == tok::kWordInt) {
    out[0] = loadWord(m.data(at));
    m.run.pc = static_cast<std::uint16_t>(at + 2);
    return out[0] == 0 ? 0 : 1;
  }
  if (t != tok::kLongInt) raise(Msg::SyntaxError);
  const std::uint16_t count = lengthOf(loadWord(m.data(at)));
  if (count > m.config.wordLimit) raise(Msg::Overflow);
  for (std::uint16_t i = 0; i < count; ++i) out[i] = loadWord(m.data(static_cast<std::uint16_t>(at + 2 + 2 * i)));
  m.run.pc = static_cast<std::uint16_t>(at + 2 + 2 * count);
  return magnitude::normalizedLength(out.first(count));
}

/// Fraction words of 0.f1...fk from the constant 1f1...fk: floor(F * 65536^P / 10^k), whose top
/// word is the leading 1, so the fraction is truncated. Returns the P words in `frac`.
void fractionWords(Machine& m, magnitude::WordSpan frac, std::uint16_t point) {
  std::array<std::uint16_t, kWorkWords> f{};
  std::size_t n = readIntegerConstant(m, f);
  n = magnitude::shiftUpWords(f, magnitude::ConstWordSpan(f.data(), n), point);
  while (!(n == point + 1u && f[point] == 1)) {
    if (n <= point) raise(Msg::SyntaxError);  // a fraction constant always starts with a 1
    n = magnitude::divideWord(f, magnitude::ConstWordSpan(f.data(), n), 10).length;
  }
  std::copy_n(f.begin(), point, frac.begin());
}

/// Turns the non-negative integer on top into the real with the given fraction words.
void makeReal(Machine& m, ValueRef v, magnitude::ConstWordSpan frac) {
  const std::uint16_t point = static_cast<std::uint16_t>(frac.size());
  const std::uint16_t intWords = v.length();
  if (intWords == 0) {
    const std::size_t n = magnitude::normalizedLength(frac);
    if (n == 0) return;  // 0.0 is the integer 0
    v.setHeader(makeHeader(Type::Real, static_cast<std::uint16_t>(n)));
    std::memcpy(v.payload(), frac.data(), 2 * n);
    return;
  }
  if (intWords + point > m.config.wordLimit) raise(Msg::Overflow);
  std::memmove(v.payload() + 2 * point, v.payload(), 2u * intWords);
  std::memcpy(v.payload(), frac.data(), 2u * point);
  v.setHeader(makeHeader(Type::Real, static_cast<std::uint16_t>(intWords + point)));
}

/// Makes the top value the imaginary part of a complex value with real part 0.
void makeImaginary(Machine& m, ValueRef v) {
  if (v.isZero()) return;  // a zero imaginary part leaves the real part 0 alone
  const std::size_t size = v.sizeBytes();
  if (size / 2 + 1 > m.config.wordLimit) raise(Msg::Overflow);
  std::memmove(v.payload() + 2, v.bytes(), size);
  v.setWord(0, kZeroHeader);
  v.setHeader(makeHeader(Type::Complex, static_cast<std::uint16_t>(size / 2 + 1)));
}

}  // namespace

void pushCodedInteger(Machine& m) {
  const std::uint16_t count = lengthOf(loadWord(m.data(m.run.pc)));
  if (count > m.config.wordLimit) raise(Msg::Overflow);
  ValueRef v(m.data(pushSlot(m)));
  std::memcpy(v.payload(), m.data(static_cast<std::uint16_t>(m.run.pc + 2)), 2u * count);
  const std::size_t n = magnitude::normalizedLength(wordsFor(v, count));
  v.setHeader(static_cast<std::uint16_t>(n));
  m.run.pc = static_cast<std::uint16_t>(m.run.pc + 2 + 2 * count);
}

void finishNumberLiteral(Machine& m) {
  if (codeByte(m, m.run.pc) == tok::kFractionMark) {
    const std::uint8_t next = codeByte(m, static_cast<std::uint16_t>(m.run.pc + 1));
    if (next == tok::kZero || next == tok::kWordInt || next == tok::kLongInt) {
      ++m.run.pc;
      const std::uint16_t point = m.settings.point;
      std::array<std::uint16_t, kWorkWords> frac{};
      fractionWords(m, magnitude::WordSpan(frac.data(), point), point);
      makeReal(m, topValue(m), magnitude::ConstWordSpan(frac.data(), point));
    }
  }
  if (codeByte(m, m.run.pc) == tok::kImagUnit) {
    ++m.run.pc;
    makeImaginary(m, topValue(m));
  }
}

void pushImaginaryUnit(Machine& m) {
  ValueRef v(m.data(pushSlot(m)));
  v.setHeader(makeHeader(Type::Complex, 3));
  v.setWord(0, kZeroHeader);
  v.setWord(1, makeHeader(Type::Integer, 1));
  v.setWord(2, 1);
}

}  // namespace kestra::numbers
