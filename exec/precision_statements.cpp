// The precision settings: `word`, `point` and `school`, and the lines that show them.
#include "exec/simple_statements.h"
#include "exec/variables.h"
#include "machine/channels.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "machine/settings.h"
#include "numbers/calc_stack.h"
#include "numbers/conversion.h"
#include "numbers/evaluator.h"
#include "numbers/value.h"
#include "text/code.h"
#include "text/code_cursor.h"

namespace kestra::exec {
namespace {

using numbers::Type;
namespace tok = text::tok;

// The point value that `school` fixes; printPointLine shows twice this number as fractionals in
// school mode.
constexpr std::uint16_t kSchoolPoint = 5;

// The magnitude read for a setting, and whether the display line that follows the change is
// suppressed.
struct SettingArgument {
  std::uint16_t value;
  bool silent;
};

/// `*`, `-*`, or an expression: a one-word integer whose magnitude is in 2..max; a negative
/// value and `-*` silence the display. Raises Msg::IllegalParameter.
SettingArgument readSettingArgument(Machine& m, std::uint16_t max) {
  if (text::takeCode(m, tok::kTimes)) return {max, false};
  // `-*` gives the same maximum as `*`, but silent.
  if (text::takePair(m, tok::kMinus, tok::kTimes)) return {max, true};
  numbers::evaluate(m);
  const numbers::ConstValueRef v = numbers::topValue(m);
  if (v.type() != Type::Integer || v.length() > 1) raise(Msg::IllegalParameter);
  // An empty integer has magnitude 0, which fails the 2..max range below. For example, -3 with max
  // 10 gives {3, true}.
  const std::uint16_t magnitude = v.length() == 0 ? 0 : v.word(0);
  const bool negative = v.negative();
  numbers::drop(m);
  if (magnitude < 2 || magnitude > max) raise(Msg::IllegalParameter);
  return {magnitude, negative};
}

/// A statement that runs from the direct line, or from `eval(` text started there.
bool inDirectMode(const Machine& m) {
  // Below textStart is the direct line. At or past textEnd is text coded outside the program,
  // which counts only while directExecution is set.
  return m.run.pc < m.layout.textStart || (m.run.pc >= m.store.textEnd && m.run.directExecution);
}

}  // namespace

void execWord(Machine& m) {
  requireNoRoutine(m);
  const SettingArgument arg = readSettingArgument(m, m.plan.wordBound);
  const std::uint16_t previous = m.settings.wordSetting;
  m.settings.wordSetting = arg.value;
  // The new word setting is tried before anything is closed. On failure it is restored, so a
  // refused change leaves the state as it was.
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
  const SettingArgument arg = readSettingArgument(m, static_cast<std::uint16_t>(m.config.wordLimit - 1));
  // An unchanged point returns before data files are closed or anything is printed.
  if (arg.value == m.settings.point) return;
  const std::uint16_t previousPoint = m.settings.point;
  const std::uint16_t previousDecimals = m.settings.displayDecimals;
  m.settings.point = arg.value;
  m.settings.displayDecimals = displayDecimalsFor(arg.value, m.settings.school);
  // Data files are closed even when the change is refused below.
  m.files.closeDataFiles();
  // From the direct line, the variables are reallocated for the new point. Inside a program, the
  // change is refused when reals are stored, and both point and displayDecimals are restored
  // first.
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
    // School mode shows twice the point as its fractional count, with no "Decimals" part.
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
  // In school mode, half of (base decimals + 2·point). For a base of 20 and point 5, that is (20 +
  // 10) / 2 = 15.
  return school ? static_cast<std::uint16_t>((decimals + 2u * point) / 2u) : decimals;
}

}  // namespace kestra::exec
