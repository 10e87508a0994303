/*
 * Drives direct mode: reads lines from the console, codes each one, and either stores a numbered
 * line in the program or copies the line into the direct-line area and runs it. Every error from
 * coding or running goes through reportError, which either resumes at the program's error handler
 * or prints the message. commandLoop decides whether the OK prompt is owed from the boolean that
 * processTypedLine and reportError return.
 */
#include "shell/command_loop.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "commands/line_commands.h"
#include "exec/dispatcher.h"
#include "exec/eval_statement.h"
#include "exec/linking.h"
#include "exec/run_reset.h"
#include "machine/channels.h"
#include "machine/machine.h"
#include "numbers/calc_stack.h"
#include "text/code.h"
#include "text/program_store.h"
#include "text/tokenizer.h"

namespace kestra {
namespace {

/// Direct lines starting with these commands run without linking the program first.
constexpr std::array<std::uint8_t, 6> kRunWithoutLinking = {
    text::tokc::kAsave, text::tokc::kNew, text::tokc::kList,
    text::tokc::kEdit,  text::tokc::kSystem, text::tokc::kDelete,
};

// Syntax and disk errors count as light only when they arise outside coding and at a statement
// that is not in the program text.
bool isLightError(const Machine& m, Msg msg) {
  const bool lightKind = msg == Msg::SyntaxError || msg == Msg::DiskError || msg == Msg::DiskFull ||
                         msg == Msg::OpenedFileExists;
  return lightKind && !m.shell.codingLine && !exec::inProgramText(m, exec::statementPosition(m, m.run.pc));
}

bool needsLinking(const std::uint8_t* code) {
  // Only a line whose first code is a table-C command can skip linking, and only for the listed
  // commands; every other line is linked first.
  if (code[0] != text::tok::kTableC) return true;
  return std::find(kRunWithoutLinking.begin(), kRunWithoutLinking.end(), code[1]) == kRunWithoutLinking.end();
}

/// Copies direct-mode code (code and CR) into the direct line: length word, code, zero word.
void copyIntoDirectLine(Machine& m, const std::uint8_t* code, std::size_t size) {
  const std::uint16_t at = m.layout.directLine;
  // Example: 10 bytes of code give the word 10 at directLine, the code at directLine+2 to +11 and
  // a zero word at +12.
  m.setDataWord(at, static_cast<std::uint16_t>(size));
  std::memcpy(m.data(static_cast<std::uint16_t>(at + 2)), code, size);
  m.setDataWord(static_cast<std::uint16_t>(at + 2 + size), 0);
  m.store.directLineLinked = false;
}

/// Runs `body`, handing each error to the report; a handler that takes an error runs on.
template <class Body>
bool runReported(Machine& m, Body body) {
  try {
    return body();
  } catch (const BasicError& error) {
    return reportError(m, error);
  }
}

bool processCodedLine(Machine& m, std::string_view line) {
  std::array<std::uint8_t, text::kCodedLineBytes> coded{};
  // The flag is raised only around codeLine so that reportError knows an error came from coding;
  // if codeLine throws, it stays set until reportError clears it.
  m.shell.codingLine = true;
  const text::CodedLine result = text::codeLine(line, coded, m.config.wordLimit);
  m.shell.codingLine = false;

  // Storing a numbered line turns trace off and drops any continuation and the error handler;
  // returning false means no prompt follows.
  if (result.numbered) {
    m.run.trace = exec::TraceMode::Off;
    exec::discardContinuation(m);
    m.run.errorHandler = 0;
    text::storeLine(m, std::span<const std::uint8_t>(coded.data(), result.size));
    return false;
  }
  m.shell.autoMode = false;
  // The size includes the closing CR, hence the minus one.
  if (result.size - 1 > text::kDirectCodeBytes) raise(Msg::LineTooLong);
  copyIntoDirectLine(m, coded.data(), result.size);
  // This mark is where a light error later restores the calculation stack to.
  m.calc.lineStart = numbers::markCalcStack(m);
  if (needsLinking(coded.data())) exec::prepareDirectLine(m);
  return exec::runDirectLine(m);
}

}  // namespace

bool processTypedLine(Machine& m, std::string_view line) {
  return runReported(m, [&] {
    // A line longer than the console's longest line is refused before coding.
    if (line.size() > m.console->longestLine()) raise(Msg::LineTooLong);
    exec::newLineIfNeeded(m);
    return processCodedLine(m, line);
  });
}

bool reportError(Machine& m, const BasicError& error) {
  for (BasicError current = error;;) {
    const bool coding = m.shell.codingLine;
    const bool light = isLightError(m, current.msg);
    m.shell.codingLine = false;
    // An error inside `eval(` code is reported at its `eval(` statement.
    const std::uint16_t pc = exec::statementPosition(m, m.run.pc);
    // An error raised while coding never counts as in the program, so it never reaches the handler
    // and never prints a line number.
    const bool inProgram = !coding && exec::inProgramText(m, pc);
    // A light error keeps the run state, but not what the failed statement left pushed.
    if (light) {
      numbers::restoreCalcStack(m, m.calc.lineStart);
    } else {
      exec::resetRunStateKeepHandler(m);
      m.files.closeDataFiles();
    }
    m.console->flush();
    m.outputMask = exec::kChannelScreen;
    // Only errors in program text go to the handler; an error the handler raises itself loops back
    // and is handled the same way.
    if (m.run.errorHandler != 0 && inProgram) {
      try {
        return exec::continueAt(m, m.run.errorHandler);
      } catch (const BasicError& next) {
        current = next;
        continue;
      }
    }
    exec::newLineIfNeeded(m);
    exec::putString(m, messageText(current.msg));
    if (inProgram) {
      exec::putString(m, " in ");
      m.run.errorLine = exec::lineNumberAt(m, pc);
      m.store.currentLine = m.run.errorLine;  // the line `edit` offers
      exec::putDecimal(m, m.run.errorLine);
    }
    exec::putSpace(m);
    exec::newLineIfNeeded(m);
    return false;
  }
}

void commandLoop(Machine& m, std::optional<std::string> firstLine) {
  bool prompt = false;
  if (firstLine) {
    // The program-start line runs as if typed; even an empty one is followed by the prompt.
    prompt = firstLine->find_first_not_of(' ') == std::string::npos || processTypedLine(m, *firstLine);
  } else {
    prompt = true;
  }
  for (;;) {
    if (prompt) {
      exec::newLineIfNeeded(m);
      exec::putString(m, "OK ");
      exec::newLine(m);
    }
    // In auto mode the next line number is offered before the line is read.
    if (m.shell.autoMode) text::offerAutoLine(m);
    const platform::LineRead line = m.console->readLine(platform::LineReader::CommandLoop);
    m.shell.insertMode = false;
    switch (line.end) {
      case platform::LineEnd::EndOfInput: return;
      case platform::LineEnd::Cancelled:
        // Cancelling in auto mode leaves auto mode and owes the prompt; otherwise no prompt is
        // owed and the console redisplays instead.
        prompt = m.shell.autoMode;
        m.shell.autoMode = false;
        if (!prompt) m.console->redisplay();
        continue;
      case platform::LineEnd::Entered: break;
    }
    // An empty entered line is neither processed nor followed by a prompt.
    if (line.text.empty()) {
      prompt = false;
      continue;
    }
    prompt = processTypedLine(m, line.text);
  }
}

}  // namespace kestra
