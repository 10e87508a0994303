// A machine laid out as at start-up with an empty program and a console that records its output,
// for the tests of the program store and the line commands: lines are typed as text, coded by the
// tokenizer and stored; commands run from the direct line.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/line_commands.h"
#include "exec/run_reset.h"
#include "exec/variables.h"
#include "machine/machine.h"
#include "machine/memory_plan.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/magnitude.h"
#include "platform/console.h"
#include "text/code.h"
#include "text/line_text.h"
#include "text/program_store.h"
#include "text/tokenizer.h"
#include "unit/test_machine.h"

namespace kestra::testing {

class StoreFixture : public ::testing::Test {
 protected:
  explicit StoreFixture(BuildConfig config = kStandard32)
      : machine_(std::make_unique<Machine>()), m(*machine_) {
    screen = setUpMachine(m, config, RecordingConsole::View::LineMode);
    exec::resetVariables(m);
    exec::resetRunState(m);
  }

  /// Codes a numbered line as typed and returns its stored-line form.
  std::vector<std::uint8_t> code(std::string_view typed) {
    std::array<std::uint8_t, text::kCodedLineBytes> buffer{};
    const text::CodedLine coded = text::codeLine(typed, buffer, m.config.wordLimit);
    EXPECT_TRUE(coded.numbered) << typed;
    return {buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(coded.size)};
  }

  /// Types numbered lines, as the command loop stores them.
  void type(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) text::storeLine(m, code(line));
  }

  /// Codes a direct line into the direct line and places the execution position after its first
  /// token (the command token: two bytes for a table C command).
  void direct(std::string_view typed) {
    std::array<std::uint8_t, text::kCodedLineBytes> buffer{};
    const text::CodedLine coded = text::codeLine(typed, buffer, m.config.wordLimit);
    ASSERT_FALSE(coded.numbered);
    const auto start = static_cast<std::uint16_t>(m.layout.directLine + 2);
    m.setDataWord(m.layout.directLine, static_cast<std::uint16_t>(coded.size));
    std::copy(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(coded.size), m.data(start));
    m.setDataWord(static_cast<std::uint16_t>(start + coded.size), 0);
    m.run.pc = static_cast<std::uint16_t>(start + (buffer[0] == text::tok::kTableC ? 2 : 1));
  }

  /// The error message a call raises, or nothing.
  template <class F>
  std::optional<Msg> errorOf(F&& f) {
    try {
      f();
    } catch (const BasicError& e) {
      return e.msg;
    }
    return std::nullopt;
  }

  /// The listing of the whole program, one line per stored line.
  std::string listing() {
    std::string all;
    for (std::uint16_t pos = m.layout.textStart; m.dataWord(pos) != 0; pos = m.dataWord(pos)) {
      all += text::listedText(m, pos);
      all += '\n';
    }
    return all;
  }

  /// Bytes of the text area in use, end marker included.
  std::vector<std::uint8_t> textBytes() {
    return {m.data(m.layout.textStart), m.data(m.store.textEnd)};
  }

  std::string takeOutput() {
    std::string s = std::move(screen->out);
    screen->out.clear();
    return s;
  }

  std::unique_ptr<Machine> machine_;
  Machine& m;
  RecordingConsole* screen = nullptr;
};

}  // namespace kestra::testing
