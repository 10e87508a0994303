// What the screen console needs from a terminal: keys in the editor's codes, and a display that
// shows the shared screen model. The ncurses backend is one; the unit tests feed keys through
// another.
#pragma once
#include <memory>
#include <mutex>

#include "platform/screen_model.h"

namespace kestra::platform {

enum class CursorShape : std::uint8_t { Hidden, Normal, Insert };

/// The screen model and the cursor shape, shared between the interpreter, which changes them, and
/// a terminal that may draw them from a thread of its own: both hold `lock` meanwhile.
struct SharedScreen {
  SharedScreen(int columns, int rows) : model(columns, rows) {}
  std::mutex lock;
  ScreenModel model;
  CursorShape cursor = CursorShape::Hidden;
};

class Terminal {
 public:
  virtual ~Terminal() = default;
  /// The shared screen has changed: show it within a frame.
  virtual void screenChanged() = 0;
  /// The next key: a byte, key::kExtended plus a scan code, key::kResize, or kEndOfInput when the
  /// terminal is gone; kNoKey when `wait` is false and no key is waiting.
  virtual int nextKey(bool wait) = 0;
  /// Takes `key` from the keys typed ahead if it is among them, leaving the others.
  virtual bool takeKey(int key) = 0;
  /// Takes `key` when it is the next key typed, leaving the keys otherwise.
  virtual bool takeNextKey(int key) = 0;
  virtual void flushKeys() = 0;
  /// The terminal's size now (columns, rows).
  virtual std::pair<int, int> size() const = 0;
  /// Hands the terminal back to the shell's modes, and takes it again.
  virtual void suspend() = 0;
  virtual void resume() = 0;
};

}  // namespace kestra::platform
