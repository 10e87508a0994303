#include "exec/eval_statement.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string_view>

#include "exec/dispatch_internal.h"
#include "exec/dispatcher.h"
#include "exec/linking.h"
#include "exec/variables.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "numbers/value.h"
#include "text/code.h"
#include "text/skip_token.h"
#include "text/tokenizer.h"

namespace kestra::exec {
namespace {

using numbers::Type;
namespace tok = text::tok;

/// Strings that `eval(` accepts are shorter than this.
constexpr std::size_t kEvalTextLimit = 1086;

/// True for the tokens followed by a slot (two bytes) that execution may fill.
bool hasSlot(std::uint8_t b) {
  switch (b) {
    case tok::kIf:
    case tok::kElse:
    case tok::kWhile:
    case tok::kWend:
    case tok::kRepeat:
    case tok::kUntil:
    case tok::kElseifCondition:
    case tok::kJump:
    case tok::kLoop:
    case tok::kEndloop: return true;
    default: return false;
  }
}

/// Code handed to `eval(` as a coded string must be plain tokenizer output: tokens that end
/// exactly at its end, no resolved forms, no filled slots, no line end or end-of-eval byte.
void checkCodeTokens(std::span<const std::uint8_t> code) {
  std::size_t i = 0;
  while (i < code.size()) {
    const std::uint8_t b = code[i];
    if (b == text::kCR || b == tok::kEvalEnd || b == tok::kResolvedLine || b == tok::kResolvedLabel ||
        b == tok::kRem) {
      raise(Msg::SyntaxError);
    }
    const std::size_t next = text::skipTokenWithin(code, i);
    if (next > code.size()) raise(Msg::SyntaxError);
    auto slotFilled = [&](std::size_t at) {
      return at + 1 >= code.size() || code[at] != 0 || code[at + 1] != 0;
    };
    if (hasSlot(b) && slotFilled(i + 1)) raise(Msg::SyntaxError);
    if (b == tok::kElseif && (slotFilled(i + 1) || code[i + 3] != tok::kElseifCondition || slotFilled(i + 4))) {
      raise(Msg::SyntaxError);
    }
    if (b == tok::kLabel && slotFilled(i + 2u + code[i + 1])) raise(Msg::SyntaxError);
    if (b == tok::kTableC && (code[i + 1] == text::tokc::kAndBlock || code[i + 1] == text::tokc::kOrBlock) &&
        slotFilled(i + 2)) {
      raise(Msg::SyntaxError);
    }
    if (text::isVariableToken(b) && (code[i + 1] < 2 || code[i + 1] > kMaxNameBytes)) raise(Msg::SyntaxError);
    i = next;
  }
}

/// The end mark written over the CR of `eval(` code: `:` and the end-of-eval token, then a line
/// that holds only the end-of-eval token, then the end of the code. Statements that pass the rest
/// of their line (a false single-line `if`, `rem`, `data`) go on with the next line and so still
/// reach the end of the `eval(` text.
constexpr std::array<std::uint8_t, 12> kEvalEndMark = {
    tok::kColon, tok::kEvalEnd, text::kCR,  // end of the code's own line
    0, 0,                                   // link of the closing line (filled in)
    0, 0,                                   // its line number: that of the `eval(`
    text::kMinIndent, tok::kEvalEnd, text::kCR,
    0, 0,  // end of the code
};
constexpr std::size_t kClosingLink = 3;
constexpr std::size_t kClosingNumber = 5;
constexpr std::size_t kCodeEnd = 10;

/// Writes the end mark at `at`, for `eval(` code run from `statement`.
void placeEndMark(Machine& m, std::uint16_t at, std::uint16_t statement) {
  std::copy(kEvalEndMark.begin(), kEvalEndMark.end(), m.data(at));
  m.setDataWord(static_cast<std::uint16_t>(at + kClosingLink), static_cast<std::uint16_t>(at + kCodeEnd));
  const std::uint16_t number = inProgramText(m, statement) ? lineNumberAt(m, statement) : 0;
  m.setDataWord(static_cast<std::uint16_t>(at + kClosingNumber), number);
}

bool inSlot(const Machine& m, const EvalFrame& f, std::uint16_t pos) {
  return pos >= f.slot && pos - f.slot < m.config.slotBytes();
}

/// True while control can still come back into the frame's code: it runs there, a routine or loop
/// entered from there will come back, or a stop there can be continued.
bool stillEntered(const Machine& m, const EvalFrame& f) {
  const RunState& r = m.run;
  if (inSlot(m, f, r.pc) || (r.cont.pc != 0 && inSlot(m, f, r.cont.pc))) return true;
  for (std::uint8_t i = f.routineDepth; i < r.routineDepth; ++i) {
    if (inSlot(m, f, r.routines[i].returnPos)) return true;
  }
  for (std::uint8_t i = f.loopDepth; i < r.loopDepth; ++i) {
    if (inSlot(m, f, r.loops[i].body)) return true;
  }
  return false;
}

/// Drops the top frame and everything pushed since its slot.
void dropTopFrame(Machine& m) {
  RunState& r = m.run;
  const EvalFrame& f = r.evals[--r.evalDepth];
  m.calc.top = static_cast<std::uint16_t>(f.slot + m.config.slotBytes());
}

}  // namespace

std::span<const std::uint8_t> codeOfCodedString(numbers::StringParts text) {
  // A zero byte, the code, and two zero bytes that end it; the code alone is one zero byte.
  std::span<const std::uint8_t> code(text.bytes + 1, text.count - 1);
  if (!code.empty()) {
    if (code.size() < 2 || code[code.size() - 1] != 0 || code[code.size() - 2] != 0) raise(Msg::SyntaxError);
    code = code.first(code.size() - 2);
  }
  checkCodeTokens(code);
  return code;
}

void execEval(Machine& m) {
  releaseLeftEvals(m);
  numbers::evaluateToParen(m);
  const std::uint16_t slot = m.calc.top;
  const numbers::ConstValueRef s = numbers::topValue(m);
  if (s.type() != Type::String) raise(Msg::IllegalParameter);
  const numbers::StringParts text = numbers::stringParts(s);
  if (text.count >= kEvalTextLimit) raise(Msg::IllegalParameter);
  // The code (through its CR) and the end mark behind it must fit the slot.
  const std::size_t room = m.config.slotBytes() - kEvalEndMark.size() + 1u;
  std::size_t size = 0;
  if (text.count > 0 && text.bytes[0] == 0) {
    const std::span<const std::uint8_t> code = codeOfCodedString(text);
    if (code.size() + 1 > room) raise(Msg::LineTooLong);
    std::memmove(m.data(slot), code.data(), code.size());
    size = code.size() + 1;
    m.data(slot)[size - 1] = text::kCR;
  } else {
    std::array<char, kEvalTextLimit> buffer;
    std::memcpy(buffer.data(), text.bytes, text.count);
    size = text::codeStatementText(std::string_view(buffer.data(), text.count), std::span(m.data(slot), room),
                                   m.config.wordLimit);
  }
  if (*m.data(slot) == text::kCR) {
    numbers::drop(m);
    return;
  }
  linkLine(m, slot);
  placeEndMark(m, static_cast<std::uint16_t>(slot + size - 1), m.run.pc);
  RunState& r = m.run;
  if (r.evalDepth == kEvalFrames) raise(Msg::CalcStackFull);
  r.evals[r.evalDepth++] = EvalFrame{r.pc, slot, r.routineDepth, r.loopDepth};
  r.pc = slot;
}

bool execEvalEnd(Machine& m) {
  RunState& r = m.run;
  // Frames above the one whose code ends here were left for good.
  while (r.evalDepth != 0 && !inSlot(m, r.evals[r.evalDepth - 1], r.pc)) dropTopFrame(m);
  if (r.evalDepth == 0) raise(Msg::SystemError);
  r.pc = r.evals[r.evalDepth - 1].resume;
  dropTopFrame(m);
  return true;
}

void releaseLeftEvals(Machine& m) {
  RunState& r = m.run;
  while (r.evalDepth != 0 && !stillEntered(m, r.evals[r.evalDepth - 1])) dropTopFrame(m);
}

std::uint16_t statementPosition(const Machine& m, std::uint16_t pc) {
  const RunState& r = m.run;
  for (std::uint8_t i = r.evalDepth; i-- > 0;) {
    if (inSlot(m, r.evals[i], pc)) pc = r.evals[i].resume;
  }
  return pc;
}


}  // namespace kestra::exec
