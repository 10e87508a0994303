// A machine laid out as at start-up with an empty program, a console that records output, and
// helpers that write coded lines into its program text and direct line or run typed lines, for the
// tests of variables, arrays and assignment.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "exec/dispatcher.h"
#include "exec/linking.h"
#include "exec/variables.h"
#include "machine/machine.h"
#include "machine/memory_plan.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "numbers/magnitude.h"
#include "platform/console.h"
#include "text/code.h"
#include "text/program_store.h"
#include "text/tokenizer.h"
#include "unit/test_machine.h"

namespace kestra::testing::vars {

using testing::Code;
using testing::RecordingConsole;
using testing::cat;
using testing::num;

/// A variable reference as the tokenizer codes it: type byte, length, name (a one-byte name is
/// padded with a zero byte).
inline Code ref(std::uint8_t code, std::string_view name) {
  Code c{code, static_cast<std::uint8_t>(name.size() < 2 ? 2 : name.size())};
  c.insert(c.end(), name.begin(), name.end());
  if (name.size() < 2) c.push_back(0);
  return c;
}

/// The error a line raised, or kNone.
using MaybeError = std::optional<Msg>;
inline constexpr MaybeError kNone = std::nullopt;

class VariableFixture : public ::testing::Test {
 protected:
  explicit VariableFixture(BuildConfig config = kStandard32, std::uint32_t workBytes = kDefaultWorkSpaceBytes)
      : machine_(std::make_unique<Machine>()), m(*machine_) {
    console_ = setUpMachine(m, config, RecordingConsole::View::LineMode, workBytes);
    exec::resetVariables(m);
  }

  /// Replaces the program text by numbered lines 10, 20, ... holding `lines` (code without CR).
  void setProgram(std::initializer_list<Code> lines) {
    std::uint16_t pos = m.layout.textStart;
    std::uint16_t number = 10;
    for (const auto& code : lines) {
      const auto next = static_cast<std::uint16_t>(pos + text::kCodeOffset + code.size() + 1);
      m.setDataWord(pos, next);
      m.setDataWord(static_cast<std::uint16_t>(pos + text::kLineNumberOffset), number);
      *m.data(static_cast<std::uint16_t>(pos + text::kIndentOffset)) = text::kMinIndent;
      std::copy(code.begin(), code.end(), m.data(static_cast<std::uint16_t>(pos + text::kCodeOffset)));
      *m.data(static_cast<std::uint16_t>(next - 1)) = text::kCR;
      pos = next;
      number = static_cast<std::uint16_t>(number + 10);
    }
    m.setDataWord(pos, 0);
    m.store.textEnd = static_cast<std::uint16_t>(pos + 2);
    m.recomputeCalcFloor();
  }

  /// Writes `code` and its CR into the direct line; returns the position of its first byte.
  std::uint16_t setDirectLine(const Code& code) {
    const auto start = static_cast<std::uint16_t>(m.layout.directLine + 2);
    m.setDataWord(m.layout.directLine, static_cast<std::uint16_t>(code.size() + 1));
    std::copy(code.begin(), code.end(), m.data(start));
    *m.data(static_cast<std::uint16_t>(start + code.size())) = text::kCR;
    m.setDataWord(static_cast<std::uint16_t>(start + code.size() + 1), 0);
    return start;
  }

  /// Code bytes of program line `index` (0-based), CR excluded.
  Code programLine(int index) {
    std::uint16_t pos = m.layout.textStart;
    for (int i = 0; i < index; ++i) pos = m.dataWord(pos);
    const auto start = static_cast<std::uint16_t>(pos + text::kCodeOffset);
    const auto end = static_cast<std::uint16_t>(m.dataWord(pos) - 1);
    return Code(m.data(start), m.data(end));
  }

  /// Codes `line` as typed; a numbered line is stored, any other runs as a direct line.
  void type(std::string_view line) {
    std::array<std::uint8_t, text::kCodedLineBytes> coded{};
    const text::CodedLine result = text::codeLine(line, coded, m.config.wordLimit);
    if (result.numbered) {
      text::storeLine(m, std::span<const std::uint8_t>(coded.data(), result.size));
      return;
    }
    Code code(coded.begin(), coded.begin() + static_cast<std::ptrdiff_t>(result.size - 1));
    setDirectLine(code);
    exec::prepareDirectLine(m);
    exec::runDirectLine(m);
  }

  /// The error that typing `line` raises, if any; the run state is reset afterwards as the error
  /// report does.
  MaybeError errorOf(std::string_view line) {
    try {
      type(line);
    } catch (const BasicError& e) {
      numbers::resetCalcStack(m);
      m.run.routineDepth = 0;
      m.run.loopDepth = 0;
      return e.msg;
    }
    return kNone;
  }

  /// Header and words of the value of the expression `text`.
  std::vector<std::uint16_t> valueOf(std::string_view expression) {
    std::array<std::uint8_t, text::kCodedLineBytes> coded{};
    const std::size_t size = text::codeStatementText(expression, coded, m.config.wordLimit);
    const std::uint16_t start = setDirectLine(Code(coded.begin(), coded.begin() + static_cast<std::ptrdiff_t>(size - 1)));
    exec::linkLine(m, start);
    m.run.pc = start;
    numbers::evaluate(m);
    const numbers::ConstValueRef v = numbers::topValue(m);
    std::vector<std::uint16_t> words{v.header()};
    for (std::size_t i = 0; i < v.length(); ++i) words.push_back(v.word(i));
    numbers::drop(m);
    return words;
  }

  std::string& output() { return console_->out; }

  std::unique_ptr<Machine> machine_;
  RecordingConsole* console_ = nullptr;
  Machine& m;
};

/// Header and words of an integer of at most 64 bits.
inline std::vector<std::uint16_t> integer(long long n) {
  const bool negative = n < 0;
  unsigned long long magnitude = negative ? 0ull - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
  std::vector<std::uint16_t> words{0};
  for (; magnitude != 0; magnitude >>= 16) words.push_back(static_cast<std::uint16_t>(magnitude));
  words[0] = static_cast<std::uint16_t>((words.size() - 1) | (negative ? 0x8000 : 0));
  return words;
}

}  // namespace kestra::testing::vars
