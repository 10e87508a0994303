// `reduce v, w`: the fraction v/w brought to lowest terms in the two variables.
#include <algorithm>
#include <array>

#include "exec/assignment.h"
#include "exec/simple_statements.h"
#include "exec/variables.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/gcd.h"
#include "numbers/magnitude.h"
#include "numbers/short_word.h"
#include "numbers/value.h"
#include "text/code.h"
#include "text/code_cursor.h"

namespace kestra::exec {
namespace {

using numbers::Type;
namespace tok = text::tok;
namespace mag = numbers::magnitude;

constexpr std::size_t kIntegerWords = 1024;  // above every word limit

/// A signed integer read out of a variable.
struct Integer {
  // Sign and magnitude are kept apart; length 0 means zero, whose sign is ignored.
  bool negative = false;
  std::size_t length = 0;
  std::array<mag::Word, kIntegerWords> words{};
  mag::ConstWordSpan magnitude() const { return {words.data(), length}; }
  bool isZero() const { return length == 0; }
};

void readInteger(Machine& m, const VarRef& ref, Integer& out) {
  // A short-class variable holds one word of sign and magnitude, decoded here. A zero magnitude
  // gives length 0.
  if (classOf(ref.code) == VarClass::Short) {
    const std::uint16_t v = m.mem.word(ref.linear());
    out.negative = numbers::shortNegative(v);
    out.words[0] = numbers::shortMagnitude(v);
    out.length = out.words[0] == 0 ? 0 : 1;
    return;
  }
  const numbers::ConstValueRef v(m.mem.at(ref.linear()));
  // Other variables must hold an integer; a real or any other type raises "Illegal parameter".
  if (v.type() != Type::Integer) raise(Msg::IllegalParameter);
  out.negative = v.negative();
  out.length = v.length();
  for (std::size_t i = 0; i < out.length; ++i) out.words[i] = v.word(i);
}

/// Stores `value` by the store rule through a calculation-stack slot.
void writeInteger(Machine& m, const VarRef& ref, const Integer& value) {
  const std::uint16_t slot = numbers::pushSlot(m);
  const numbers::ValueRef v(m.data(slot));
  // Zero is written with kZeroHeader, so a negative zero is never stored.
  v.setHeader(value.isZero() ? numbers::kZeroHeader
                             : numbers::makeHeader(Type::Integer, static_cast<std::uint16_t>(value.length),
                                                   value.negative));
  for (std::size_t i = 0; i < value.length; ++i) v.setWord(i, value.words[i]);
  storeValue(m, ref, slot);
  numbers::drop(m);
}

/// value := value / divisor (exact division of magnitudes; the sign stays).
void divideExactly(Integer& value, const Integer& divisor) {
  // The remainder is discarded; the division is exact because the divisor is the gcd of both
  // magnitudes.
  Integer q;
  Integer r;
  const auto lengths = mag::divide(mag::WordSpan(q.words), mag::WordSpan(r.words), value.magnitude(), divisor.magnitude());
  std::copy_n(q.words.begin(), lengths.quotient, value.words.begin());
  value.length = lengths.quotient;
}

}  // namespace

void execReduce(Machine& m) {
  const VarRef vRef = targetVariable(m, Msg::IllegalParameter);
  if (!text::takeCode(m, tok::kComma)) raise(Msg::SyntaxError);
  const VarRef wRef = targetVariable(m, Msg::IllegalParameter);
  Integer v;
  Integer w;
  Integer g;
  // Both values are read before either is written, so the same variable may be given twice.
  readInteger(m, vRef, v);
  readInteger(m, wRef, w);
  // With w zero, a nonzero v becomes a positive 1 and w stays 0. Both zero leaves the variables
  // untouched.
  if (w.isZero()) {
    if (v.isZero()) return;
    v = Integer{};
    v.words[0] = 1;
    v.length = 1;
    writeInteger(m, vRef, v);
    return;
  }
  // The denominator is made positive and its sign moved to v. For example, v = -6 and w = -4 gives
  // v = 6, w = 4; the gcd 2 then yields 3 and 2. A zero v stays non-negative.
  if (w.negative) {
    w.negative = false;
    v.negative = !v.negative && !v.isZero();
  }
  // w is nonzero here, so g is nonzero and the divisions below are defined.
  g.length = mag::gcd(mag::WordSpan(g.words), v.magnitude(), w.magnitude());
  divideExactly(w, g);
  divideExactly(v, g);
  writeInteger(m, wRef, w);
  writeInteger(m, vRef, v);
}

}  // namespace kestra::exec
