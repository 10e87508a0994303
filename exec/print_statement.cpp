#include "exec/print_statement.h"

#include "exec/channels.h"
#include "numbers/calc_stack.h"
#include "numbers/conversion.h"
#include "numbers/evaluator.h"
#include "numbers/type_class.h"
#include "numbers/value.h"
#include "shell/machine.h"
#include "shell/messages.h"
#include "text/code.h"

namespace kestra::exec {
namespace {

namespace tok = text::tok;
using numbers::ConstValueRef;

constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kFirstReference = tok::kShortVar;
constexpr std::uint8_t kAfterReferences = tok::kFullArray + 1;
constexpr std::uint8_t kFirstConstantToken = tok::kZero;
constexpr std::uint8_t kHash = '#';

/// Tokens that can begin a print item's expression: characters, table C functions and variable
/// references (all below 0x87), table D functions, constants, `res`, `fn`, `0x`, `#i` and signs.
constexpr bool beginsExpression(std::uint8_t t) {
  return t < kAfterReferences || t == tok::kTableD || t >= kFirstConstantToken || t == tok::kRes ||
         t == tok::kFn || t == tok::kHex || t == tok::kImagUnit || t == tok::kPlus || t == tok::kMinus;
}
static_assert(kFirstReference == 0x81);

/// An integer or real in the number format: the sign position, then the digits.
void putNumber(Machine& m, ConstValueRef v, std::uint8_t positiveSign) {
  const numbers::DecimalText text = numbers::numberToDecimal(m, v);
  const std::uint8_t sign = v.negative() ? '-' : positiveSign;
  if (sign != 0) putChar(m, sign);
  for (char c : text.view()) putChar(m, static_cast<std::uint8_t>(c));
}

void putTrailing(Machine& m) {
  if (m.settings.trailing != 0) putChar(m, m.settings.trailing);
}

bool isIntegerOne(ConstValueRef v) {
  return v.type() == numbers::Type::Integer && v.length() == 1 && v.word(0) == 1;
}

void printString(Machine& m, ConstValueRef v) {
  const numbers::StringParts s = numbers::stringParts(v);
  for (std::size_t i = 0; i < s.count; ++i) putChar(m, s.bytes[i]);
}

void printRational(Machine& m, ConstValueRef v) {
  putNumber(m, numbers::firstPart(v), m.settings.positiveSign);
  putChar(m, '/');
  putNumber(m, numbers::secondPart(v), '/');
  putTrailing(m);
}

void printComplex(Machine& m, ConstValueRef v) {
  putNumber(m, numbers::firstPart(v), m.settings.positiveSign);
  const ConstValueRef im = numbers::secondPart(v);
  if (isIntegerOne(im)) {
    putChar(m, im.negative() ? '-' : '+');
  } else {
    putNumber(m, im, '+');
  }
  putString(m, "#i");
  putTrailing(m);
}

/// Elements are printed from a copy pushed on the calculation stack, as any value is.
void printPacked(Machine& m, ConstValueRef v) {
  putChar(m, '(');
  const std::uint16_t count = numbers::packedCount(v);
  ConstValueRef element = numbers::packedFirst(v);
  for (std::uint16_t i = 0; i < count; ++i, element = element.next()) {
    if (i > 0) putChar(m, ',');
    numbers::pushValue(m, element);
    printValue(m);
    numbers::drop(m);
  }
  putChar(m, ')');
}

void printAt(Machine& m, ConstValueRef v) {
  switch (numbers::classOf(v.header())) {
    case numbers::kI:
    case numbers::kR:
      putNumber(m, v, m.settings.positiveSign);
      putTrailing(m);
      break;
    case numbers::kS:
      printString(m, v);
      break;
    case numbers::kQ:
      printRational(m, v);
      break;
    case numbers::kC:
      printComplex(m, v);
      break;
    case numbers::kP:
      printPacked(m, v);
      break;
    default:
      raise(Msg::IllegalParameter);
  }
}

std::uint8_t peek(Machine& m) { return *m.data(m.run.pc); }

}  // namespace

void printValue(Machine& m) { printAt(m, numbers::topValue(m)); }

void resetPrintDefaults(Machine& m) {
  m.settings.positiveSign = ' ';
  m.settings.trailing = ' ';
}

void execPrint(Machine& m) {
  const std::uint8_t first = peek(m);
  if (first == kHash || first == tok::kEq) raise(Msg::SyntaxError);
  bool newLinePending = true;
  for (;;) {
    const std::uint8_t t = peek(m);
    if (t == text::kCR || t == tok::kColon || !beginsExpression(t)) break;
    numbers::evaluate(m);
    printValue(m);
    numbers::drop(m);
    newLinePending = true;
    const std::uint8_t separator = peek(m);
    if (separator == tok::kSemicolon) {
      ++m.run.pc;
      newLinePending = false;
    } else if (separator == tok::kComma) {
      ++m.run.pc;
      putChar(m, kTab);
      newLinePending = false;
    } else {
      break;
    }
  }
  if (newLinePending) newLine(m);
}

}  // namespace kestra::exec
