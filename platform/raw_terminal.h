// A terminal taken over by a full-screen program of ours for a while: keys one by one, no echo,
// the alternate screen; everything put back when it ends, also on a termination signal.
#pragma once
#include <string_view>

namespace kestra::platform {

/// Keys a full-screen reader tells apart; a printable byte comes as Char.
enum class KeyKind { Char, Enter, Backspace, Escape, Up, Down, PageUp, PageDown, Home, End, Resize, Interrupt, Closed };

struct Key {
  KeyKind kind;
  char ch = 0;  // for Char
};

/// True when standard input and output are both terminals.
bool onTerminal();

class RawTerminal {
 public:
  /// Puts the terminal into key-by-key mode on the alternate screen.
  RawTerminal();
  /// Puts the terminal back as it was.
  ~RawTerminal();
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

  /// Rows and columns of the terminal now.
  int rows() const;
  int columns() const;
  /// Waits for the next key; Resize when the window changed size meanwhile.
  Key readKey();
  /// Writes bytes to the terminal as they are.
  void write(std::string_view bytes);
};

}  // namespace kestra::platform
