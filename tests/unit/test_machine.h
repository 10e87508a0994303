// What every unit test that runs interpreter code needs: a machine laid out as at start-up with an
// empty program, a console that records what reaches the screen, and helpers to build code bytes.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "machine/memory_plan.h"
#include "numbers/calc_stack.h"
#include "numbers/magnitude.h"
#include "platform/console.h"
#include "text/code.h"
#include "text/program_store.h"

namespace kestra::testing {

using Code = std::vector<std::uint8_t>;

/// A decimal literal of one word or zero, as the tokenizer codes it.
inline Code num(std::uint16_t n) {
  if (n == 0) return {text::tok::kZero};
  return {text::tok::kWordInt, static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8)};
}

inline Code cat(std::initializer_list<Code> parts) {
  Code c;
  for (const auto& p : parts) c.insert(c.end(), p.begin(), p.end());
  return c;
}

/// Records what is written and reads nothing. Raw: every byte as written. Line mode: as stdout
/// shows it in line mode (CR only returns the column, other control codes write nothing).
class RecordingConsole : public platform::Console {
 public:
  enum class View { Raw, LineMode };
  explicit RecordingConsole(View view) : view_(view) {}

  std::string out;

  void putChar(std::uint8_t c) override {
    const bool lineEnd = c == '\r' || c == '\n';
    column_ = lineEnd ? 0 : column_ + 1;
    if (view_ == View::LineMode && c != '\n' && c < 0x20) return;
    out.push_back(static_cast<char>(c));
  }
  int column() const override { return column_; }
  int row() const override { return 0; }
  bool atLineStart() const override { return column_ == 0; }
  platform::LineRead readLine(platform::LineReader) override { return {platform::LineEnd::EndOfInput, {}}; }
  int readKey(bool) override { return platform::kEndOfInput; }
  int peekControlKey() override { return platform::kNoKey; }
  void flush() override {}
  int columns() const override { return 80; }
  int rows() const override { return 25; }
  void setTextAttribute(std::uint8_t) override {}
  void moveCursor(int column, int) override { column_ = column; }
  platform::ScreenWindow window() const override { return {0, 24, true}; }
  void setWindow(platform::ScreenWindow) override {}

 private:
  View view_;
  int column_ = 0;
};

/// Lays out `m` for `config` as start-up does (plan, word setting, kernel, empty program, empty
/// calculation stack) with a recording console; returns that console.
inline RecordingConsole* setUpMachine(Machine& m, BuildConfig config, RecordingConsole::View view,
                                      std::uint32_t workBytes = kDefaultWorkSpaceBytes) {
  m.config = config;
  m.layout = dataLayout(config);
  m.plan = *planMemory(config, workBytes);
  m.settings.wordSetting = config.wordLimit;
  auto console = std::make_unique<RecordingConsole>(view);
  RecordingConsole* recorder = console.get();
  m.console = std::move(console);
  numbers::magnitude::selectKernel(config.digitBits, config.wordLimit);
  text::resetProgramStore(m);
  numbers::resetCalcStack(m);
  return recorder;
}

/// Everything a freeze image holds, as bytes, into `s` (its room is kept): the whole emulated
/// memory and the state parts, to tell whether a refused image changed anything.
inline void captureState(Machine& m, std::vector<std::uint8_t>& s) {
  s.assign(m.mem.at(0), m.mem.at(0) + RealMemory::kSize);
  const auto add = [&](const auto& part) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&part);
    s.insert(s.end(), p, p + sizeof part);
  };
  add(m.settings);
  add(m.calc);
  add(m.store);
  add(m.vars);
  add(m.run);
  add(m.shell);
  add(m.printer);
  add(m.outputMask);
  add(m.printMask);
  add(m.lprintMask);
}

inline std::vector<std::uint8_t> stateBytes(Machine& m) {
  std::vector<std::uint8_t> s;
  captureState(m, s);
  return s;
}

}  // namespace kestra::testing
