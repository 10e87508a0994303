/*
 * Carries out the statements that change stored numbers in place and the precision settings. inc
 * and dec step short words in sign-magnitude form and longer integers word by word with carry or
 * borrow. reduce reads two integers into fixed buffers, divides both by their gcd and writes them
 * back through a calculation-stack slot. word, point and school change the settings, then
 * reallocate the variables or refuse while reals are stored. List statements loop over
 * comma-separated targets, handing expanded-memory elements and blocks to their own handlers.
 */
#include "exec/simple_statements.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>

#include "ems/ema_reference.h"
#include "exec/assignment.h"
#include "exec/block_statements.h"
#include "exec/dispatcher.h"
#include "exec/ema_statements.h"
#include "exec/linking.h"
#include "exec/variables.h"
#include "machine/channels.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "machine/settings.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "numbers/magnitude.h"
#include "numbers/operators.h"
#include "numbers/value.h"
#include "platform/clock.h"
#include "text/code.h"
#include "text/skip_token.h"
#include "text/tokenizer.h"

namespace kestra::exec {
namespace {

using numbers::Type;
namespace tok = text::tok;
namespace mag = numbers::magnitude;

// A short variable is one word: the top bit is the sign and the low 15 bits the magnitude.
constexpr std::uint16_t kShortSign = 0x8000;
constexpr std::uint16_t kShortMax = 0x7FFF;
// The point setting that school mode fixes.
constexpr std::uint16_t kSchoolPoint = 5;

// Compares the raw code byte at pc without moving it.
bool atByte(Machine& m, std::uint8_t b) { return *m.data(m.run.pc) == b; }

bool takeComma(Machine& m) {
  if (!atByte(m, tok::kComma)) return false;
  ++m.run.pc;
  return true;
}

/// The next target of a statement's list: a variable or element reference, else `otherwise`.
VarRef targetOf(Machine& m, Msg otherwise) {
  // The code byte is checked before variableAddress reads the reference, so a non-variable raises
  // the statement's own message.
  if (!isReferenceCode(*m.data(m.run.pc))) raise(otherwise);
  return variableAddress(m);
}

void requireNoRoutine(const Machine& m) {
  if (m.run.routineDepth != 0) raise(Msg::CannotDo);
}

numbers::ValueRef valueAt(Machine& m, const VarRef& ref) { return numbers::ValueRef(m.mem.at(ref.linear())); }

// ---- inc and dec -----------------------------------------------------------------------------

/// Short sign-magnitude word plus or minus one.
std::uint16_t stepShort(std::uint16_t v, bool up) {
  const std::uint16_t magnitude = v & kShortMax;
  const bool negative = (v & kShortSign) != 0;
  // Zero steps to +1 or -1 whatever its stored sign bit.
  if (magnitude == 0) return up ? 1 : static_cast<std::uint16_t>(kShortSign | 1);
  // Stepping up a negative or down a positive shrinks the magnitude; reaching 0 clears the sign,
  // e.g. -1 stepped up gives 0x0000, not 0x8000.
  if (negative == up) {  // towards zero
    const auto smaller = static_cast<std::uint16_t>(magnitude - 1);
    return smaller == 0 ? 0 : static_cast<std::uint16_t>(smaller | (v & kShortSign));
  }
  // e.g. 32766 up gives 32767; 32767 up raises Overflow.
  if (magnitude == kShortMax) raise(Msg::Overflow);
  return static_cast<std::uint16_t>((magnitude + 1) | (v & kShortSign));
}

/// A long or full-length integer plus or minus one, in place, word-wise with carry or borrow.
void stepLong(Machine& m, const VarRef& ref, bool up) {
  const numbers::ValueRef v = valueAt(m, ref);
  const std::uint16_t header = v.header();
  if (numbers::typeOf(header) != Type::Integer) raise(Msg::IllegalParameter);
  const std::uint16_t length = v.length();
  // A zero value has no words: it becomes one word of 1, negative when stepping down.
  if (length == 0) {
    v.setHeader(numbers::makeHeader(Type::Integer, 1, !up));
    v.setWord(0, 1);
    return;
  }
  const bool negative = v.negative();
  // Magnitude increment: low words of 0xFFFF wrap to 0 and the carry lands in the first other
  // word; a carry out of every word adds one word if the variable's class has room.
  if (negative != up) {  // the magnitude grows
    std::uint16_t i = 0;
    while (i < length && v.word(i) == 0xFFFF) ++i;
    if (i == length) {
      if (length + 1 > capacityWords(m, classOf(ref.code))) raise(Msg::Overflow);
      v.setWord(length, 1);
      // header + 1 counts the new word in the length.
      v.setHeader(static_cast<std::uint16_t>(header + 1));
    } else {
      v.setWord(i, static_cast<std::uint16_t>(v.word(i) + 1));
    }
    for (std::uint16_t j = 0; j < i; ++j) v.setWord(j, 0);
    return;
  }
  // Magnitude decrement: low zero words borrow and become 0xFFFF until the first nonzero word is
  // reached.
  std::uint16_t i = 0;
  while (v.word(i) == 0) v.setWord(i++, 0xFFFF);
  v.setWord(i, static_cast<std::uint16_t>(v.word(i) - 1));
  // If the top word became 0 the length drops by one; a one-word value that reached 0 takes the
  // zero header.
  if (i + 1 == length && v.word(i) == 0) {
    v.setHeader(length == 1 ? numbers::kZeroHeader : static_cast<std::uint16_t>(header - 1));
  }
}

void stepTargets(Machine& m, bool up) {
  do {
    // continue in a do-while goes to the comma test, so an expanded-memory element is followed by
    // the rest of the list as usual.
    if (ems::atEmaToken(m)) {
      stepEmaElement(m, up);
      continue;
    }
    const VarRef ref = targetOf(m, Msg::SyntaxError);
    if (classOf(ref.code) == VarClass::Short) {
      m.mem.setWord(ref.linear(), stepShort(m.mem.word(ref.linear()), up));
    } else {
      stepLong(m, ref, up);
    }
  } while (takeComma(m));
}

// ---- reduce ----------------------------------------------------------------------------------

constexpr std::size_t kIntegerWords = 1024;  // above every word limit

/// A signed integer read out of a variable.
struct Integer {
  bool negative = false;
  // Count of used words; 0 means the value is zero.
  std::size_t length = 0;
  std::array<mag::Word, kIntegerWords> words{};
  mag::ConstWordSpan magnitude() const { return {words.data(), length}; }
  bool isZero() const { return length == 0; }
};

void readInteger(Machine& m, const VarRef& ref, Integer& out) {
  // A short variable becomes at most one word; a stored 0x8000 reads as zero with its sign set.
  if (classOf(ref.code) == VarClass::Short) {
    const std::uint16_t v = m.mem.word(ref.linear());
    out.negative = (v & kShortSign) != 0;
    out.words[0] = v & kShortMax;
    out.length = out.words[0] == 0 ? 0 : 1;
    return;
  }
  const numbers::ConstValueRef v(m.mem.at(ref.linear()));
  if (v.type() != Type::Integer) raise(Msg::IllegalParameter);
  out.negative = v.negative();
  out.length = v.length();
  for (std::size_t i = 0; i < out.length; ++i) out.words[i] = v.word(i);
}

/// Stores `value` by the store rule through a calculation-stack slot.
void writeInteger(Machine& m, const VarRef& ref, const Integer& value) {
  // The value is built in a fresh slot so storeValue applies the target's store rule; the slot is
  // dropped afterwards.
  const std::uint16_t slot = numbers::pushSlot(m);
  const numbers::ValueRef v(m.data(slot));
  v.setHeader(value.isZero() ? numbers::kZeroHeader
                             : numbers::makeHeader(Type::Integer, static_cast<std::uint16_t>(value.length),
                                                   value.negative));
  for (std::size_t i = 0; i < value.length; ++i) v.setWord(i, value.words[i]);
  storeValue(m, ref, slot);
  numbers::drop(m);
}

/// g := gcd(a, b) of two magnitudes (Euclid's algorithm).
void greatestCommonDivisor(const Integer& a, const Integer& b, Integer& g) {
  // Works on copies and on magnitudes only; e.g. 12 and 18: 12 mod 18 = 12, 18 mod 12 = 6, 12 mod
  // 6 = 0, so g = 6.
  Integer x = a;
  Integer y = b;
  Integer q;
  Integer r;
  while (!y.isZero()) {
    const auto lengths = mag::divide(mag::WordSpan(q.words), mag::WordSpan(r.words), x.magnitude(), y.magnitude());
    r.length = lengths.remainder;
    x = y;
    y = r;
  }
  g = x;
}

/// value := value / divisor (exact division of magnitudes; the sign stays).
void divideExactly(Integer& value, const Integer& divisor) {
  Integer q;
  Integer r;
  const auto lengths = mag::divide(mag::WordSpan(q.words), mag::WordSpan(r.words), value.magnitude(), divisor.magnitude());
  // Only the quotient is kept; the remainder is zero because the divisor is the gcd of the value.
  std::copy_n(q.words.begin(), lengths.quotient, value.words.begin());
  value.length = lengths.quotient;
}

// ---- word and point --------------------------------------------------------------------------

struct SettingArgument {
  std::uint16_t value;
  bool silent;
};

/// `*`, `-*`, or an expression: a one-word integer whose magnitude is in 2..max; a negative
/// value and `-*` silence the display. Raises Msg::IllegalParameter.
SettingArgument readSettingArgument(Machine& m, std::uint16_t max) {
  if (atByte(m, tok::kTimes)) {
    ++m.run.pc;
    return {max, false};
  }
  // `-*` is a minus token directly followed by the times token, so both bytes are passed.
  if (atByte(m, tok::kMinus) && m.data(m.run.pc)[1] == tok::kTimes) {
    m.run.pc = static_cast<std::uint16_t>(m.run.pc + 2);
    return {max, true};
  }
  numbers::evaluate(m);
  const numbers::ConstValueRef v = numbers::topValue(m);
  // Only an integer of at most one word passes; e.g. -3 gives value 3 with the display silenced.
  if (v.type() != Type::Integer || v.length() > 1) raise(Msg::IllegalParameter);
  const std::uint16_t magnitude = v.length() == 0 ? 0 : v.word(0);
  const bool negative = v.negative();
  numbers::drop(m);
  if (magnitude < 2 || magnitude > max) raise(Msg::IllegalParameter);
  return {magnitude, negative};
}

/// A statement that runs from the direct line, or from `eval(` text started there.
bool inDirectMode(const Machine& m) {
  // The direct line lies below the program text; text at or past textEnd counts as direct only
  // when started from the direct line.
  return m.run.pc < m.layout.textStart || (m.run.pc >= m.store.textEnd && m.run.directExecution);
}

}  // namespace

// Counts days modulo 7 from a table of month offsets; January and February count in the previous
// year so the leap day falls at the year's end; month must be 1..12.
std::uint8_t dayOfWeek(int year, int month, int day) {
  static constexpr int kMonthOffset[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 3) --year;
  return static_cast<std::uint8_t>((year + year / 4 - year / 100 + year / 400 + kMonthOffset[month - 1] + day) % 7);
}

void execSwap(Machine& m) {
  if (ems::atEmaToken(m)) return swapEmaElements(m);
  if (atByte(m, tok::kBlock)) return swapBlocks(m);
  const VarRef a = targetOf(m, Msg::IllegalParameter);
  if (!takeComma(m)) raise(Msg::SyntaxError);
  if (ems::atEmaToken(m)) raise(Msg::TypeMismatch);
  const VarRef b = targetOf(m, Msg::IllegalParameter);
  // Both classes must match; shorts swap one word, other classes swap bytes.
  if (classOf(a.code) != classOf(b.code)) raise(Msg::TypeMismatch);
  if (classOf(a.code) == VarClass::Short) {
    const std::uint16_t v = m.mem.word(a.linear());
    m.mem.setWord(a.linear(), m.mem.word(b.linear()));
    m.mem.setWord(b.linear(), v);
    return;
  }
  std::uint8_t* pa = m.mem.at(a.linear());
  std::uint8_t* pb = m.mem.at(b.linear());
  // The larger of the two sizes is swapped so the longer value moves whole; the same variable
  // twice is left alone.
  const std::size_t bytes = std::max(numbers::ConstValueRef(pa).sizeBytes(), numbers::ConstValueRef(pb).sizeBytes());
  if (pa != pb) std::swap_ranges(pa, pa + bytes, pb);
}

void execInc(Machine& m) { stepTargets(m, true); }
void execDec(Machine& m) { stepTargets(m, false); }

void execClr(Machine& m) {
  // `clr time` is the table-C prefix byte followed by the time token; the four bytes at
  // elapsedTime take weekday, hour, minute and second.
  if (atByte(m, tok::kTableC) && m.data(m.run.pc)[1] == text::tokc::kTime) {
    m.run.pc = static_cast<std::uint16_t>(m.run.pc + 2);
    const platform::LocalDateTime now = platform::localDateTime();
    std::uint8_t* reference = m.data(m.layout.elapsedTime);
    reference[0] = static_cast<std::uint8_t>(now.weekday);
    reference[1] = static_cast<std::uint8_t>(now.hour);
    reference[2] = static_cast<std::uint8_t>(now.minute);
    reference[3] = static_cast<std::uint8_t>(now.second);
    return;
  }
  if (atByte(m, tok::kBlock)) return clearBlock(m);
  do {
    if (ems::atEmaToken(m)) {
      clearEmaElement(m);
      continue;
    }
    const VarRef ref = targetOf(m, Msg::SyntaxError);
    m.mem.setWord(ref.linear(), 0);
  } while (takeComma(m));
}

void execNeg(Machine& m) {
  if (atByte(m, tok::kBlock)) return negateBlock(m);
  do {
    if (ems::atEmaToken(m)) {
      negateEmaElement(m);
      continue;
    }
    const VarRef ref = targetOf(m, Msg::SyntaxError);
    if (classOf(ref.code) == VarClass::Short) {
      const std::uint16_t v = m.mem.word(ref.linear());
      // A short zero keeps its clear sign bit, so neg never makes 0x8000.
      if (v != 0) m.mem.setWord(ref.linear(), static_cast<std::uint16_t>(v ^ kShortSign));
      continue;
    }
    // Other classes go through the calculation stack so negateTop handles each type and storeValue
    // applies the store rule.
    pushVariableValue(m, ref);
    numbers::negateTop(m);
    storeValue(m, ref, m.calc.top);
    numbers::drop(m);
  } while (takeComma(m));
}

void execReduce(Machine& m) {
  const VarRef vRef = targetOf(m, Msg::IllegalParameter);
  if (!takeComma(m)) raise(Msg::SyntaxError);
  const VarRef wRef = targetOf(m, Msg::IllegalParameter);
  Integer v;
  Integer w;
  Integer g;
  readInteger(m, vRef, v);
  readInteger(m, wRef, w);
  // w zero: 0/0 is left as it is; otherwise v becomes 1 and w stays 0.
  if (w.isZero()) {
    if (v.isZero()) return;
    v = Integer{};
    v.words[0] = 1;
    v.length = 1;
    writeInteger(m, vRef, v);
    return;
  }
  // The sign moves to v so w ends positive; a zero v stays unsigned. e.g. 4/-6: v -4, w 6, gcd 2,
  // giving -2/3.
  if (w.negative) {
    w.negative = false;
    v.negative = !v.negative && !v.isZero();
  }
  // w is nonzero here, so g is nonzero and both divisions are exact.
  greatestCommonDivisor(v, w, g);
  divideExactly(w, g);
  divideExactly(v, g);
  writeInteger(m, wRef, w);
  writeInteger(m, vRef, v);
}

void execWord(Machine& m) {
  requireNoRoutine(m);
  const SettingArgument arg = readSettingArgument(m, m.plan.wordBound);
  const std::uint16_t previous = m.settings.wordSetting;
  m.settings.wordSetting = arg.value;
  // The new setting is put in place first so reallocationFits measures it, and restored before the
  // error.
  if (!reallocationFits(m)) {
    m.settings.wordSetting = previous;
    raise(Msg::VariableAreaFull);
  }
  m.files.closeDataFiles();
  reallocateVariables(m);
  if (!arg.silent) {
    newLineIfNeeded(m);
    printWordsLine(m);
  }
}

void execPoint(Machine& m) {
  requireNoRoutine(m);
  // The point may reach one less than the word limit.
  const SettingArgument arg = readSettingArgument(m, static_cast<std::uint16_t>(m.config.wordLimit - 1));
  // An unchanged point returns at once, without closing files or printing.
  if (arg.value == m.settings.point) return;
  const std::uint16_t previousPoint = m.settings.point;
  const std::uint16_t previousDecimals = m.settings.displayDecimals;
  m.settings.point = arg.value;
  m.settings.displayDecimals = displayDecimalsFor(arg.value, m.settings.school);
  m.files.closeDataFiles();
  // In direct mode the variables are reallocated for the new point; in a program the change stands
  // only while no real is stored, else point and decimals are both restored.
  if (inDirectMode(m)) {
    reallocateVariables(m);
  } else if (realsStored(m)) {
    m.settings.point = previousPoint;
    m.settings.displayDecimals = previousDecimals;
    raise(Msg::FractionalNumberExists);
  }
  if (!arg.silent) printPointLine(m);
}

void execSchool(Machine& m) {
  // Stored reals are never rescaled, so a change of the fraction words under them is refused.
  if (m.settings.point != kSchoolPoint && realsStored(m)) raise(Msg::FractionalNumberExists);
  m.settings.school = true;
  m.settings.point = kSchoolPoint;
  m.settings.displayDecimals = displayDecimalsFor(kSchoolPoint, true);
}

void setDefaultWordSettings(Machine& m) {
  m.settings.school = false;
  m.settings.wordSetting = m.config.wordLimit;
  m.settings.point = numbers::kDefaultPoint;
  m.settings.displayDecimals = numbers::displayDecimalsFor(numbers::kDefaultPoint);
}

void printPointLine(Machine& m) {
  newLineIfNeeded(m);
  if (m.settings.school) {
    putString(m, "Fractionals for display ");
    // School mode shows twice the point, e.g. 10 for point 5.
    putDecimal(m, 2u * m.settings.point);
    newLineIfNeeded(m);
    return;
  }
  putString(m, "Words for fractionals ");
  putDecimal(m, m.settings.point);
  putString(m, " (Decimals for display ");
  putDecimal(m, m.settings.displayDecimals);
  putString(m, ")");
  newLine(m);
}

void printWordsLine(Machine& m) {
  putString(m, "Words for long variables ");
  putDecimal(m, m.settings.wordSetting);
  putString(m, " (Words for internal calculation ");
  putDecimal(m, m.config.wordLimit);
  putString(m, ")");
  newLine(m);
}

std::uint16_t displayDecimalsFor(std::uint16_t point, bool school) {
  const std::uint16_t decimals = numbers::displayDecimalsFor(point);
  // School mode averages the plain decimals with 2*point, rounding down; e.g. plain 24 and point 5
  // give (24+10)/2 = 17.
  return school ? static_cast<std::uint16_t>((decimals + 2u * point) / 2u) : decimals;
}

}  // namespace kestra::exec
