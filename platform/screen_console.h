// The full-screen console: the screen editor over a screen model, shown on a terminal. Output goes
// through the model's screen writer; a line is read by letting the user edit the screen until
// Enter captures the screen line at the cursor.
#pragma once
#include <memory>
#include <string>

#include "platform/console.h"
#include "platform/terminal.h"

namespace kestra::platform {

class ScreenConsole final : public Console {
 public:
  /// `terminal` shows `screen` and was made for it.
  ScreenConsole(std::unique_ptr<SharedScreen> screen, std::unique_ptr<Terminal> terminal);
  ~ScreenConsole() override;

  void putChar(std::uint8_t c) override;
  void putText(std::string_view text) override;
  int column() const override { return model().cursorColumn(); }
  int row() const override { return model().cursorRow(); }
  bool atLineStart() const override { return model().cursorColumn() == 0; }
  LineRead readLine(LineReader reader) override;
  int readKey(bool wait) override;
  int peekControlKey() override;
  void flushKeys() override;
  void flush() override;
  int columns() const override { return model().columns(); }
  int rows() const override { return model().rows(); }

  void setTextAttribute(std::uint8_t attribute) override;
  void moveCursor(int column, int row) override;
  ScreenWindow window() const override { return model().window(); }
  void setWindow(ScreenWindow window) override;
  void invertCells(int column, int row, int count) override;
  void redisplay() override;
  ScreenImage screenImage() const override;
  void restoreScreen(const ScreenImage& image) override;
  bool interactive() const override { return true; }
  void suspend() override;
  void resume() override;

  /// The model as the interpreter last left it (tests read its cells).
  const ScreenModel& model() const { return screen_->model; }

 protected:
  void functionKeysChanged() override;

 private:
  /// Runs `change` on the model under the screen lock, then tells the terminal.
  template <class Change>
  void changeScreen(Change change);
  /// The next key for the editor: a byte of a pending function-key string, else a typed key with
  /// the extended keys turned into control codes; kEndOfInput when the terminal is gone.
  int nextEditorKey();
  int typedKey(bool wait);
  /// The pause key: a Ctrl-S typed while output goes on holds it until the next key.
  void pauseIfAsked();
  void setCursorShape(CursorShape shape);
  void resizeToTerminal();

  // Program scrolling: each lists through the screen writer and puts the cursor back.
  void previousPage();
  void backOneLine();
  void onOneLine();
  void redisplayFrom(std::uint16_t number);
  std::optional<int> numberedRow(bool lowest) const;
  int rowsFor(const std::string& text) const;
  void askForHelp();

  std::unique_ptr<SharedScreen> screen_;
  std::unique_ptr<Terminal> terminal_;
  std::string pendingKeys_;  // the rest of the function-key string being fed
  std::size_t pendingAt_ = 0;
  int pendingScanCode_ = -1;  // the second byte of an extended key read by readKey
};

}  // namespace kestra::platform
