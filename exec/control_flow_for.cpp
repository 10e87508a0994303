// `for`, `next` and `cancel for`. A loop counts its passes with a 32-bit counter fixed at the start;
// `next` adds the step to the variable in place and counts down.
#include "exec/assignment.h"
#include "exec/control_flow.h"
#include "exec/dispatch_internal.h"
#include "exec/run_control.h"
#include "exec/variables.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "numbers/operators.h"
#include "numbers/short_word.h"

namespace kestra::exec {
namespace {

namespace tok = text::tok;
using numbers::ConstValueRef;

std::uint16_t referenceEnd(Machine& m, std::uint16_t pos) {
  return static_cast<std::uint16_t>(pos + 2 + codeByte(m, pos + 1));
}

/// Raises "Illegal next variable" unless the reference at `pos` names the loop's variable.
void checkNextVariable(Machine& m, std::uint16_t pos, std::uint8_t kind, std::uint16_t field) {
  if (codeByte(m, pos) != kind || codeWord(m, static_cast<std::uint16_t>(pos + 2)) != field) {
    raise(Msg::IllegalNextVariable);
  }
}

/// The step of `step s`: a nonzero integer below 32768 in magnitude, as sign-magnitude.
std::uint16_t readStep(Machine& m) {
  numbers::evaluate(m);
  const ConstValueRef s = numbers::topValue(m);
  if (s.type() != numbers::Type::Integer || s.isZero()) raise(Msg::IllegalParameter);
  if (s.length() > 1 || s.word(0) > numbers::kShortMax) raise(Msg::Overflow);
  const std::uint16_t step = numbers::makeShortWord(s.word(0), s.negative());
  numbers::drop(m);
  return step;
}

/// Passes of a loop whose bounds differ by d (the top value) with step s; 0 when it runs the
/// wrong way. Raises "Overflow" when the count does not fit in 32 bits.
std::uint32_t passCount(ConstValueRef d, std::uint16_t step, bool withStep) {
  if (d.isZero()) return 1;
  const bool stepNegative = numbers::shortNegative(step);
  if (d.negative() == stepNegative) return 0;
  const std::uint16_t stepMagnitude = numbers::shortMagnitude(step);
  const std::uint16_t words = d.length();
  if (words > (withStep ? 3 : 2) || (words == 3 && d.word(2) >= stepMagnitude)) raise(Msg::Overflow);
  std::uint64_t magnitude = 0;
  for (std::uint16_t i = words; i-- > 0;) magnitude = (magnitude << 16) | d.word(i);
  const std::uint64_t count = magnitude / stepMagnitude + 1;
  if (count > 0xFFFFFFFFu) raise(Msg::Overflow);
  return static_cast<std::uint32_t>(count);
}

/// Position of the first statement of the loop body, the `for` statement ending at `pos`; 0 when
/// the `for` ends the last line.
std::uint16_t bodyStart(Machine& m, std::uint16_t pos) {
  const std::uint8_t t = codeByte(m, pos);
  if (t == tok::kColon) return static_cast<std::uint16_t>(pos + 1);
  if (t != text::kCR) raise(Msg::SyntaxError);
  std::uint16_t next = nextLineCode(m, pos);
  if (next != 0 && codeByte(m, next) == tok::kLabel) next = static_cast<std::uint16_t>(next + codeByte(m, next + 1) + 4);
  return next;
}

/// Continues after the `next` that closes a loop which runs zero times; the scan starts at `pos`.
void skipLoop(Machine& m, std::uint16_t pos, std::uint8_t kind, std::uint16_t field) {
  unsigned depth = 0;
  for (;;) {
    const std::uint8_t t = codeByte(m, pos);
    if (t == text::kCR) {
      pos = nextLineCode(m, pos);
      if (pos == 0) raise(Msg::NoFor);
      continue;
    }
    if (t == tok::kCancel) {
      // `cancel for {, for}` is passed as a whole.
      pos = static_cast<std::uint16_t>(pos + 1);
      while (codeByte(m, pos) == tok::kFor) {
        ++pos;
        if (codeByte(m, pos) != tok::kComma || codeByte(m, pos + 1) != tok::kFor) break;
        ++pos;
      }
      continue;
    }
    if (t == tok::kFor && text::isVariableToken(codeByte(m, pos + 1))) {
      ++depth;
    } else if (t == tok::kNext) {
      if (depth == 0) break;
      --depth;
    }
    pos = skipOne(m, pos);
  }
  pos = static_cast<std::uint16_t>(pos + 1);
  if (text::isVariableToken(codeByte(m, pos))) {
    checkNextVariable(m, pos, kind, field);
    pos = referenceEnd(m, pos);
  }
  m.run.pc = pos;
}

/// Adds the sign-magnitude `step` to the short value at `field` ("Overflow" beyond 32767).
void stepShort(Machine& m, std::uint16_t field, std::uint16_t step) {
  const std::int32_t sum = numbers::shortValue(m.dataWord(field)) + numbers::shortValue(step);
  if (sum < -numbers::kShortMax || sum > numbers::kShortMax) raise(Msg::Overflow);
  m.setDataWord(field, numbers::shortWordOf(sum));
}

/// Adds the step to a long value in place: a plain integer only ("Illegal parameter"), at most
/// `capacity` words long ("Overflow", value unchanged).
void stepLong(std::uint8_t* value, std::uint16_t step, std::uint16_t capacity) {
  using numbers::loadWord;
  using numbers::storeWord;
  const std::uint16_t header = loadWord(value);
  if ((header & numbers::kTypeMask) != 0) raise(Msg::IllegalParameter);
  std::uint8_t* const words = value + 2;
  const std::uint16_t length = numbers::lengthOf(header);
  const bool negative = numbers::isNegative(header);
  const std::uint16_t magnitude = numbers::shortMagnitude(step);
  const bool stepNegative = numbers::shortNegative(step);
  if (length == 0) {
    storeWord(words, magnitude);
    storeWord(value, numbers::makeHeader(numbers::Type::Integer, 1, stepNegative));
    return;
  }
  const std::uint32_t low = loadWord(words);
  if (negative == stepNegative) {
    if (low + magnitude <= 0xFFFF) [[likely]] {
      storeWord(words, static_cast<std::uint16_t>(low + magnitude));
      return;
    }
    std::uint16_t i = 1;
    while (i < length && loadWord(words + 2 * i) == 0xFFFF) ++i;
    if (i == length && length >= capacity) raise(Msg::Overflow);
    storeWord(words, static_cast<std::uint16_t>(low + magnitude));
    for (std::uint16_t k = 1; k < i; ++k) storeWord(words + 2 * k, 0);
    if (i == length) {
      storeWord(words + 2 * i, 1);
      storeWord(value, numbers::makeHeader(numbers::Type::Integer, static_cast<std::uint16_t>(length + 1), negative));
    } else {
      storeWord(words + 2 * i, static_cast<std::uint16_t>(loadWord(words + 2 * i) + 1));
    }
    return;
  }
  // Opposite signs: subtract the step's magnitude from the value's.
  if (length == 1 && low <= magnitude) {
    if (low == magnitude) {
      storeWord(value, numbers::kZeroHeader);
    } else {
      storeWord(words, static_cast<std::uint16_t>(magnitude - low));
      storeWord(value, numbers::makeHeader(numbers::Type::Integer, 1, stepNegative));
    }
    return;
  }
  if (low >= magnitude) {
    storeWord(words, static_cast<std::uint16_t>(low - magnitude));
  } else {
    storeWord(words, static_cast<std::uint16_t>(low + 0x10000u - magnitude));
    std::uint16_t i = 1;
    while (loadWord(words + 2 * i) == 0) storeWord(words + 2 * i++, 0xFFFF);
    storeWord(words + 2 * i, static_cast<std::uint16_t>(loadWord(words + 2 * i) - 1));
  }
  std::uint16_t newLength = length;
  while (newLength > 0 && loadWord(words + 2 * (newLength - 1)) == 0) --newLength;
  storeWord(value, newLength == 0 ? numbers::kZeroHeader
                                  : numbers::makeHeader(numbers::Type::Integer, newLength, negative));
}

}  // namespace

bool execFor(Machine& m) {
  RunState& r = m.run;
  if (r.loopDepth >= kLoopFrames) raise(Msg::LoopTooComplicated);
  const std::uint8_t kind = codeByte(m, r.pc);
  if (kind != tok::kShortVar && kind != tok::kLongVar) raise(Msg::SyntaxError);
  const VarRef variable = variableAddress(m);
  if (codeByte(m, r.pc) != tok::kEq) raise(Msg::SyntaxError);
  ++r.pc;
  numbers::evaluate(m);
  storeValue(m, variable, m.calc.top);
  if (codeByte(m, r.pc) != tok::kTo) raise(Msg::SyntaxError);
  ++r.pc;
  numbers::evaluate(m);
  const std::uint16_t limitSlot = m.calc.top;
  const std::uint16_t startSlot = static_cast<std::uint16_t>(limitSlot + m.calc.slotBytes);
  if (numbers::valueAt(m, startSlot).type() != numbers::Type::Integer ||
      numbers::valueAt(m, limitSlot).type() != numbers::Type::Integer) {
    raise(Msg::IllegalParameter);
  }
  numbers::subtractTop(m);
  std::uint16_t step = 1;
  const bool withStep = codeByte(m, r.pc) == tok::kStep;
  if (withStep) {
    ++r.pc;
    step = readStep(m);
  }
  const std::uint32_t count = passCount(numbers::topValue(m), step, withStep);
  numbers::drop(m);
  if (count == 0) {
    skipLoop(m, r.pc, kind, variable.field);
    return true;
  }
  const std::uint16_t body = bodyStart(m, r.pc);
  LoopFrame& f = r.loops[r.loopDepth++];
  f = LoopFrame{kind, variable.field, step, body, count};
  if (body == 0) return execEnd(m);
  r.pc = body;
  return true;
}

bool execNext(Machine& m) {
  RunState& r = m.run;
  if (r.loopDepth == 0) raise(Msg::NoFor);
  LoopFrame& f = r.loops[r.loopDepth - 1];
  if (text::isVariableToken(codeByte(m, r.pc))) {
    checkNextVariable(m, r.pc, f.kind, f.variable);
    r.pc = referenceEnd(m, r.pc);
  }
  if (f.kind == tok::kLongVar) [[likely]] {
    // The block is looked up through the entry each time: `word` may have given it a new one.
    stepLong(m.mem.at(m.dataWord(f.variable), 0), f.step, m.settings.wordSetting);
  } else {
    stepShort(m, f.variable, f.step);
  }
  if (--f.count != 0) [[likely]] {
    r.pc = f.body;
  } else {
    --r.loopDepth;
  }
  return true;
}

void execCancel(Machine& m) {
  RunState& r = m.run;
  for (;;) {
    if (codeByte(m, r.pc) != tok::kFor) raise(Msg::SyntaxError);
    ++r.pc;
    if (r.loopDepth == 0) raise(Msg::NoFor);
    --r.loopDepth;
    if (codeByte(m, r.pc) != tok::kComma || codeByte(m, r.pc + 1) != tok::kFor) return;
    ++r.pc;
  }
}

}  // namespace kestra::exec
