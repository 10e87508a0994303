#include "exec/input_statements.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "exec/dispatch_internal.h"
#include "exec/linking.h"
#include "exec/store_target.h"
#include "exec/variables.h"
#include "machine/channels.h"
#include "machine/exit.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "numbers/operand.h"
#include "numbers/value.h"
#include "platform/break_signal.h"
#include "text/code.h"
#include "text/tokenizer.h"

namespace kestra::exec {
namespace {

namespace tok = text::tok;
constexpr char kQuestion = '?';

/// Signals a keyboard answer that must be asked for again.
struct Redo {};
/// Signals a break typed while the answer was being read.
struct Interrupted {};

/// Writes the prompt (a string literal and its `;`), if there is one; returns its text.
std::string writePrompt(Machine& m) {
  std::uint16_t& pc = m.run.pc;
  std::string prompt;
  if (codeByte(m, pc) == tok::kQuote) {
    for (++pc; codeByte(m, pc) != tok::kQuote; ++pc) prompt.push_back(static_cast<char>(codeByte(m, pc)));
    ++pc;
    if (codeByte(m, pc) != tok::kSemicolon) raise(Msg::SyntaxError);
    ++pc;
    putString(m, prompt);
  }
  return prompt;
}

/// Writes "? " and reads the answer line: the text after the first `?` of the captured line (the
/// prompt and what was typed after it), leading blanks skipped.
std::string readKeyboardAnswer(Machine& m, const std::string& prompt) {
  const std::string written = prompt + "? ";
  putString(m, "? ");
  platform::LineRead line = m.console->readLine(platform::LineReader::Statement);
  platform::breakRequested.store(false, std::memory_order_relaxed);
  if (line.end == platform::LineEnd::EndOfInput) exitInterpreter(0);
  if (line.end == platform::LineEnd::Cancelled) throw Interrupted{};
  newLineIfNeeded(m);
  putChar(m, '\r');
  std::string captured = line.text.starts_with(written) ? line.text : written + line.text;
  const std::size_t mark = captured.find(kQuestion);
  if (mark == std::string::npos || captured.size() > kAnswerLimit) throw Redo{};
  std::size_t start = mark + 1;
  while (start < captured.size() && captured[start] == ' ') ++start;
  return captured.substr(start);
}

/// The prompt, then the answer from the keyboard or the redirect file.
std::string readAnswer(Machine& m, AnswerReader fromFile) {
  const std::string prompt = writePrompt(m);
  return fromFile ? fromFile(m) : readKeyboardAnswer(m, prompt);
}

/// An answer that does not fit the statement: asked for again from the keyboard, refused from a
/// file.
[[noreturn]] void refuseAnswer(AnswerReader fromFile) {
  if (fromFile) raise(Msg::IllegalParameter);
  throw Redo{};
}

/// Runs `ask` until it takes an answer; a Redo prints the retry message and asks again from the
/// prompt. A break leaves m.run.pc on the statement's token with the break request set, so that
/// the dispatcher stops the program there and `cont` asks again.
template <class Ask>
void askUntilTaken(Machine& m, Ask ask) {
  const std::uint16_t statement = m.run.pc;
  for (;;) {
    m.run.pc = statement;
    try {
      ask();
      return;
    } catch (const Redo&) {
      newLineIfNeeded(m);
      putString(m, "Input error. Redo from start.");
      newLine(m);
    } catch (const Interrupted&) {
      m.run.pc = static_cast<std::uint16_t>(statement - 1);
      platform::breakRequested.store(true, std::memory_order_relaxed);
      return;
    }
  }
}

/// Evaluates the expression at `answerPos` (coded answer) and stores it in `target`; returns the
/// position after it. The statement position is kept in m.run.pc for the report of an error.
std::uint16_t storeAnswerItem(Machine& m, std::uint16_t answerPos, const StoreTarget& target) {
  const std::uint16_t statement = m.run.pc;
  m.run.pc = answerPos;
  try {
    numbers::evaluate(m);
  } catch (const BasicError&) {
    m.run.pc = statement;
    throw;
  }
  const std::uint16_t after = m.run.pc;
  m.run.pc = statement;
  storeIntoTarget(m, target);
  return after;
}

}  // namespace

void execInput(Machine& m, AnswerReader fromFile) {
  askUntilTaken(m, [&] {
    const std::string answer = readAnswer(m, fromFile);
    if (answer.empty()) refuseAnswer(fromFile);
    const std::uint16_t coded = m.layout.codedBuffer;
    const std::uint16_t statement = m.run.pc;
    text::codeStatementText(answer, std::span(m.data(coded), text::kCodedLineBytes), m.config.wordLimit);
    linkLine(m, coded);
    m.run.pc = statement;
    std::uint16_t at = coded;
    for (;;) {
      const StoreTarget target = readStoreTarget(m);
      at = storeAnswerItem(m, at, target);
      const bool moreTargets = codeByte(m, m.run.pc) == tok::kComma;
      const bool moreItems = codeByte(m, at) == tok::kComma;
      if (moreTargets != moreItems) refuseAnswer(fromFile);
      if (!moreTargets) break;
      ++m.run.pc;
      ++at;
    }
    if (codeByte(m, at) != text::kCR) refuseAnswer(fromFile);
  });
}

void execStrinput(Machine& m, AnswerReader fromFile) {
  askUntilTaken(m, [&] {
    const std::string answer = readAnswer(m, fromFile);
    const StoreTarget target = readStoreTarget(m);
    if (answer.size() > numbers::maxStringBytes(m)) raise(Msg::Overflow);
    const std::uint16_t slot = numbers::pushSlot(m);
    const numbers::ValueRef v(m.data(slot));
    v.setHeader(numbers::stringHeader(answer.size()));
    if (answer.size() & 1) v.setWord(v.length() - 1u, 0);
    std::copy(answer.begin(), answer.end(), v.payload());
    storeIntoTarget(m, target);
  });
}

}  // namespace kestra::exec
