/*
 * Puts the terminal into raw key-by-key input for as long as a RawTerminal exists, and turns input
 * bytes into Key values. The constructor saves the current modes in a file-level termios, clears
 * canonical input, echo, signal keys and flow control, installs the signal handlers and enters the
 * alternate screen. The destructor and the termination handler both put the terminal back through
 * restoreTerminal. SIGWINCH only sets an atomic flag, which readKey reports as Resize before it
 * waits again.
 */
#include "platform/raw_terminal.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

namespace kestra::platform {
namespace {

constexpr std::string_view kEnterScreen = "\x1b[?1049h\x1b[?25l";
constexpr std::string_view kLeaveScreen = "\x1b[?25h\x1b[?1049l";
/// How long a lone ESC waits for the rest of a key sequence.
constexpr int kEscapeWaitMs = 60;
constexpr int kDefaultRows = 24;
constexpr int kDefaultColumns = 80;

termios savedModes;
// Set by the SIGWINCH handler and cleared by readKey; atomic because a signal handler writes it.
std::atomic<bool> resized{false};

// Loops because write may take fewer bytes than asked; an error other than EINTR, or a zero-byte
// write, makes it stop silently.
void writeAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void restoreTerminal() {
  writeAll(kLeaveScreen);
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedModes);
}

// Puts the terminal back, then raises the signal again under its default action so the process
// still ends as the signal demands.
extern "C" void onTerminationSignal(int sig) {
  restoreTerminal();
  signal(sig, SIG_DFL);
  raise(sig);
}

extern "C" void onWindowChange(int) { resized = true; }

void installHandler(int sig, void (*handler)(int)) {
  struct sigaction action{};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a blocked read returns, so a resize redraws at once
  sigaction(sig, &action, nullptr);
}

/// One byte, waiting at most `waitMs` (negative: for ever); -1 for none, -2 at the end of input.
int readByte(int waitMs) {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  const int ready = poll(&p, 1, waitMs);
  // A timeout or an interrupted poll, such as one cut short by SIGWINCH, counts as no byte so the
  // caller can check the resize flag; any other error counts as end of input.
  if (ready == 0) return -1;
  if (ready < 0) return errno == EINTR ? -1 : -2;
  unsigned char c;
  const ssize_t n = ::read(STDIN_FILENO, &c, 1);
  if (n == 1) return c;
  return n < 0 && errno == EINTR ? -1 : -2;
}

/// The rest of a key sequence after ESC [ or ESC O: parameters and the final byte.
Key escapeSequence() {
  std::string params;
  for (;;) {
    const int c = readByte(kEscapeWaitMs);
    // A sequence that stops short counts as a plain Escape.
    if (c < 0) return {KeyKind::Escape};
    // A byte in 0x40..0x7E ends the sequence and all earlier bytes are parameters, e.g. ESC [ 5 ~
    // collects "5" and gives PageUp.
    if (c >= 0x40 && c <= 0x7E) {
      switch (c) {
        case 'A': return {KeyKind::Up};
        case 'B': return {KeyKind::Down};
        case 'H': return {KeyKind::Home};
        case 'F': return {KeyKind::End};
        case '~':
          if (params == "5") return {KeyKind::PageUp};
          if (params == "6") return {KeyKind::PageDown};
          if (params == "1" || params == "7") return {KeyKind::Home};
          if (params == "4" || params == "8") return {KeyKind::End};
          return {KeyKind::Char, 0};
        default: return {KeyKind::Char, 0};  // a key the reader does not use
      }
    }
    params.push_back(static_cast<char>(c));
  }
}

}  // namespace

bool onTerminal() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

RawTerminal::RawTerminal() {
  tcgetattr(STDIN_FILENO, &savedModes);
  termios raw = savedModes;
  // With ISIG cleared, Ctrl-C arrives as byte 0x03 rather than as SIGINT, and readKey reports it
  // as Interrupt.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
  // VMIN 1 with VTIME 0: a read blocks until at least one byte is there.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
  installHandler(SIGTERM, onTerminationSignal);
  installHandler(SIGHUP, onTerminationSignal);
  installHandler(SIGWINCH, onWindowChange);
  writeAll(kEnterScreen);
}

RawTerminal::~RawTerminal() {
  signal(SIGWINCH, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  signal(SIGHUP, SIG_DFL);
  restoreTerminal();
}

int RawTerminal::rows() const {
  winsize w{};
  // Falls back to 24 rows when the size query fails or reports zero.
  return ioctl(STDOUT_FILENO, TIOCGWINSZ, &w) == 0 && w.ws_row > 0 ? w.ws_row : kDefaultRows;
}

int RawTerminal::columns() const {
  winsize w{};
  return ioctl(STDOUT_FILENO, TIOCGWINSZ, &w) == 0 && w.ws_col > 0 ? w.ws_col : kDefaultColumns;
}

Key RawTerminal::readKey() {
  for (;;) {
    if (resized.exchange(false)) return {KeyKind::Resize};
    const int c = readByte(-1);
    if (c == -2) return {KeyKind::Closed};
    if (c == -1) continue;
    switch (c) {
      case '\r':
      case '\n': return {KeyKind::Enter};
      case 0x7F:
      case 0x08: return {KeyKind::Backspace};
      case 0x03: return {KeyKind::Interrupt};
      case 0x1B: {
        const int next = readByte(kEscapeWaitMs);
        if (next == '[' || next == 'O') return escapeSequence();
        return {KeyKind::Escape};
      }
      default: return {KeyKind::Char, static_cast<char>(c)};
    }
  }
}

void RawTerminal::write(std::string_view bytes) { writeAll(bytes); }

}  // namespace kestra::platform
