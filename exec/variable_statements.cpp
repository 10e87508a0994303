// The statements that change stored values in place: swap, inc, dec, clr and neg.
#include <algorithm>

#include "ems/ema_reference.h"
#include "exec/assignment.h"
#include "exec/block_statements.h"
#include "exec/ema_statements.h"
#include "exec/simple_statements.h"
#include "exec/variables.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/operators.h"
#include "numbers/short_word.h"
#include "numbers/value.h"
#include "platform/clock.h"
#include "text/code.h"
#include "text/code_cursor.h"

namespace kestra::exec {
namespace {

using numbers::Type;
namespace tok = text::tok;

numbers::ValueRef valueAt(Machine& m, const VarRef& ref) { return numbers::ValueRef(m.mem.at(ref.linear())); }

/// Short sign-magnitude word plus or minus one.
std::uint16_t stepShort(std::uint16_t v, bool up) {
  // Zero steps to +1 or -1. Stepping towards zero from magnitude 1 gives plain 0, not a signed
  // zero: -1 inc gives 0, and -3 inc gives -2. Stepping away from zero past kShortMax raises
  // Msg::Overflow.
  const std::uint16_t magnitude = numbers::shortMagnitude(v);
  const bool negative = numbers::shortNegative(v);
  if (magnitude == 0) return numbers::makeShortWord(1, !up);
  if (negative == up) {  // towards zero
    const auto smaller = static_cast<std::uint16_t>(magnitude - 1);
    return smaller == 0 ? 0 : numbers::makeShortWord(smaller, negative);
  }
  if (magnitude == numbers::kShortMax) raise(Msg::Overflow);
  return numbers::makeShortWord(static_cast<std::uint16_t>(magnitude + 1), negative);
}

/// A long or full-length integer plus or minus one, in place, word-wise with carry or borrow.
void stepLong(Machine& m, const VarRef& ref, bool up) {
  // Only integers may be stepped; any other type raises Msg::IllegalParameter.
  const numbers::ValueRef v = valueAt(m, ref);
  const std::uint16_t header = v.header();
  if (numbers::typeOf(header) != Type::Integer) raise(Msg::IllegalParameter);
  const std::uint16_t length = v.length();
  // A zero value has no words, so it becomes a one-word 1, negative when decrementing.
  if (length == 0) {
    v.setHeader(numbers::makeHeader(Type::Integer, 1, !up));
    v.setWord(0, 1);
    return;
  }
  const bool negative = v.negative();
  // Carry: words of 0xFFFF become 0 up to the first smaller word, which gains 1, so {0xFFFF, 2}
  // gives {0, 3}. When every word is 0xFFFF, a new top word of 1 is added after checking the class
  // capacity, and header + 1 records the extra word.
  if (negative != up) {  // the magnitude grows
    std::uint16_t i = 0;
    while (i < length && v.word(i) == 0xFFFF) ++i;
    if (i == length) {
      if (length + 1 > capacityWords(m, classOf(ref.code))) raise(Msg::Overflow);
      v.setWord(length, 1);
      v.setHeader(static_cast<std::uint16_t>(header + 1));
    } else {
      v.setWord(i, static_cast<std::uint16_t>(v.word(i) + 1));
    }
    for (std::uint16_t j = 0; j < i; ++j) v.setWord(j, 0);
    return;
  }
  // Borrow: the loop stops at the first nonzero word, and the zero words it passes become 0xFFFF.
  // When the top word reaches 0 the value shortens, so {0, 1} minus one gives {0xFFFF}. A one-word
  // value that reaches 0 gets the zero header.
  std::uint16_t i = 0;
  while (v.word(i) == 0) v.setWord(i++, 0xFFFF);
  v.setWord(i, static_cast<std::uint16_t>(v.word(i) - 1));
  if (i + 1 == length && v.word(i) == 0) {
    v.setHeader(length == 1 ? numbers::kZeroHeader : static_cast<std::uint16_t>(header - 1));
  }
}

// Steps each comma-separated target in turn. An EMA element goes to its own service, and the
// continue still reaches the comma test.
void stepTargets(Machine& m, bool up) {
  do {
    if (ems::atEmaToken(m)) {
      stepEmaElement(m, up);
      continue;
    }
    const VarRef ref = targetVariable(m, Msg::SyntaxError);
    if (classOf(ref.code) == VarClass::Short) {
      m.mem.setWord(ref.linear(), stepShort(m.mem.word(ref.linear()), up));
    } else {
      stepLong(m, ref, up);
    }
  } while (text::takeCode(m, tok::kComma));
}

}  // namespace

// A block or an EMA element first selects its own swap. Otherwise two variables of one storage
// class are exchanged; an EMA element in second place raises Msg::TypeMismatch.
void execSwap(Machine& m) {
  if (ems::atEmaToken(m)) return swapEmaElements(m);
  if (text::atCode(m, tok::kBlock)) return swapBlocks(m);
  const VarRef a = targetVariable(m, Msg::IllegalParameter);
  if (!text::takeCode(m, tok::kComma)) raise(Msg::SyntaxError);
  if (ems::atEmaToken(m)) raise(Msg::TypeMismatch);
  const VarRef b = targetVariable(m, Msg::IllegalParameter);
  if (classOf(a.code) != classOf(b.code)) raise(Msg::TypeMismatch);
  if (classOf(a.code) == VarClass::Short) {
    const std::uint16_t v = m.mem.word(a.linear());
    m.mem.setWord(a.linear(), m.mem.word(b.linear()));
    m.mem.setWord(b.linear(), v);
    return;
  }
  std::uint8_t* pa = m.mem.at(a.linear());
  std::uint8_t* pb = m.mem.at(b.linear());
  // Both blocks have room for the class capacity, so exchanging the larger of the two sizes moves
  // each value whole.
  const std::size_t bytes = std::max(numbers::ConstValueRef(pa).sizeBytes(), numbers::ConstValueRef(pb).sizeBytes());
  if (pa != pb) std::swap_ranges(pa, pa + bytes, pb);
}

void execInc(Machine& m) { stepTargets(m, true); }
void execDec(Machine& m) { stepTargets(m, false); }

void execClr(Machine& m) {
  // clr time stores the weekday, hour, minute and second, one byte each, in the elapsed-time
  // reference.
  if (text::takeTableC(m, text::tokc::kTime)) {
    const platform::LocalDateTime now = platform::localDateTime();
    std::uint8_t* reference = m.data(m.layout.elapsedTime);
    reference[0] = static_cast<std::uint8_t>(now.weekday);
    reference[1] = static_cast<std::uint8_t>(now.hour);
    reference[2] = static_cast<std::uint8_t>(now.minute);
    reference[3] = static_cast<std::uint8_t>(now.second);
    return;
  }
  if (text::atCode(m, tok::kBlock)) return clearBlock(m);
  do {
    if (ems::atEmaToken(m)) {
      clearEmaElement(m);
      continue;
    }
    const VarRef ref = targetVariable(m, Msg::SyntaxError);
    // Writes a 0 word at the value's start: the short word itself, or the header of a long or
    // full-length value.
    m.mem.setWord(ref.linear(), 0);
  } while (text::takeCode(m, tok::kComma));
}

void execNeg(Machine& m) {
  if (text::atCode(m, tok::kBlock)) return negateBlock(m);
  do {
    if (ems::atEmaToken(m)) {
      negateEmaElement(m);
      continue;
    }
    const VarRef ref = targetVariable(m, Msg::SyntaxError);
    if (classOf(ref.code) == VarClass::Short) {
      m.mem.setWord(ref.linear(), numbers::negatedShort(m.mem.word(ref.linear())));
      continue;
    }
    // A long or full-length value is negated on the calculation stack and stored back. The slot is
    // dropped only after storeValue has read it.
    pushVariableValue(m, ref);
    numbers::negateTop(m);
    storeValue(m, ref, m.calc.top);
    numbers::drop(m);
  } while (text::takeCode(m, tok::kComma));
}

}  // namespace kestra::exec
