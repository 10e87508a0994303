// A machine laid out as at start-up with an empty program, and helpers that write coded lines
// into its program text and direct line, for the tests of variables, arrays and assignment.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "exec/variables.h"
#include "numbers/calc_stack.h"
#include "numbers/magnitude.h"
#include "shell/machine.h"
#include "shell/memory_plan.h"
#include "text/code.h"
#include "text/program_store.h"

namespace kestra::testing {

using Code = std::vector<std::uint8_t>;

/// A variable reference as the tokenizer codes it: type byte, length, name (a one-byte name is
/// padded with a zero byte).
inline Code ref(std::uint8_t code, std::string_view name) {
  Code c{code, static_cast<std::uint8_t>(name.size() < 2 ? 2 : name.size())};
  c.insert(c.end(), name.begin(), name.end());
  if (name.size() < 2) c.push_back(0);
  return c;
}

/// A decimal literal of one word or zero.
inline Code num(std::uint16_t n) {
  if (n == 0) return {text::tok::kZero};
  return {text::tok::kWordInt, static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8)};
}

inline Code cat(std::initializer_list<Code> parts) {
  Code c;
  for (const auto& p : parts) c.insert(c.end(), p.begin(), p.end());
  return c;
}

class VariableFixture : public ::testing::Test {
 protected:
  explicit VariableFixture(BuildConfig config = kStandard32, std::uint32_t workBytes = kDefaultWorkSpaceBytes)
      : machine_(std::make_unique<Machine>()), m(*machine_) {
    m.config = config;
    m.layout = dataLayout(config);
    m.plan = *planMemory(config, workBytes);
    m.settings.wordSetting = config.wordLimit;
    numbers::magnitude::selectKernel(config.digitBits, config.wordLimit);
    text::resetProgramStore(m);
    numbers::resetCalcStack(m);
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
    numbers::recomputeFloor(m);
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

  std::unique_ptr<Machine> machine_;
  Machine& m;
};

}  // namespace kestra::testing
