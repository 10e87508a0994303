// A machine laid out as at start-up with an empty program, a console that records what is
// written, and helpers that assemble expression code by hand, for the evaluator and print tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "numbers/calc_stack.h"
#include "numbers/magnitude.h"
#include "platform/console.h"
#include "shell/machine.h"
#include "shell/memory_plan.h"
#include "text/code.h"
#include "text/program_store.h"

namespace kestra::testing {

using Code = std::vector<std::uint8_t>;

/// Records every character written; reads nothing.
class RecordingConsole : public platform::Console {
 public:
  std::string out;
  void putChar(std::uint8_t c) override {
    out.push_back(static_cast<char>(c));
    column_ = (c == '\r' || c == '\n') ? 0 : column_ + 1;
  }
  int column() const override { return column_; }
  bool atLineStart() const override { return column_ == 0; }
  std::optional<std::string> readLine() override { return std::nullopt; }
  int readKey(bool) override { return platform::kEndOfInput; }
  int peekControlKey() override { return platform::kNoKey; }
  void flush() override {}
  int columns() const override { return 80; }
  int rows() const override { return 25; }

 private:
  int column_ = 0;
};

/// A one-word or zero decimal constant.
inline Code num(std::uint16_t n) {
  if (n == 0) return {text::tok::kZero};
  return {text::tok::kWordInt, static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8)};
}
/// A multi-word constant: count word, then the words, least significant first.
inline Code longNum(const std::vector<std::uint16_t>& words) {
  Code c{text::tok::kLongInt, static_cast<std::uint8_t>(words.size()), static_cast<std::uint8_t>(words.size() >> 8)};
  for (auto w : words) {
    c.push_back(static_cast<std::uint8_t>(w));
    c.push_back(static_cast<std::uint8_t>(w >> 8));
  }
  return c;
}
/// A string constant with its quotes.
inline Code str(std::string_view s) {
  Code c{text::tok::kQuote};
  c.insert(c.end(), s.begin(), s.end());
  c.push_back(text::tok::kQuote);
  return c;
}
/// One-byte tokens and characters.
inline Code t(std::initializer_list<std::uint8_t> bytes) { return Code(bytes); }

inline Code cat(std::initializer_list<Code> parts) {
  Code c;
  for (const auto& p : parts) c.insert(c.end(), p.begin(), p.end());
  return c;
}

class EvalFixture {
 public:
  explicit EvalFixture(BuildConfig config = kStandard32) : machine_(std::make_unique<Machine>()), m(*machine_) {
    m.config = config;
    m.layout = dataLayout(config);
    m.plan = *planMemory(config, kDefaultWorkSpaceBytes);
    m.settings.wordSetting = config.wordLimit;
    auto console = std::make_unique<RecordingConsole>();
    console_ = console.get();
    m.console = std::move(console);
    numbers::magnitude::selectKernel(config.digitBits, config.wordLimit);
    text::resetProgramStore(m);
    numbers::resetCalcStack(m);
    m.setDataWord(m.layout.resSlot, 0);
  }

  /// Writes `code`, a CR and a zero word into the direct line and points pc at it.
  void setCode(const Code& code) {
    const auto start = static_cast<std::uint16_t>(m.layout.directLine + 2);
    std::copy(code.begin(), code.end(), m.data(start));
    *m.data(static_cast<std::uint16_t>(start + code.size())) = text::kCR;
    m.setDataWord(static_cast<std::uint16_t>(start + code.size() + 1), 0);
    m.run.pc = start;
  }
  std::uint8_t byteAtPc() { return *m.data(m.run.pc); }
  std::string& output() { return console_->out; }

 private:
  std::unique_ptr<Machine> machine_;
  RecordingConsole* console_;

 public:
  Machine& m;
};

}  // namespace kestra::testing
