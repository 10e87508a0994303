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

#include "unit/test_machine.h"

namespace kestra::testing {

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

class EvalFixture {
 public:
  explicit EvalFixture(BuildConfig config = kStandard32) : machine_(std::make_unique<Machine>()), m(*machine_) {
    console_ = setUpMachine(m, config, RecordingConsole::View::Raw);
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
