// The terminal backend on ncursesw. One thread of its own owns the terminal: it reads and decodes
// keys into a queue and draws the shared screen model by difference at most once a frame, so a
// program that prints a lot is not slowed by the terminal and a quiet one still shows its output.
// The interpreter's thread never calls ncurses while that thread runs.
//
// Terminal modes: raw, so Ctrl-S, Ctrl-Q, Ctrl-Z, Ctrl-\, Ctrl-V and Ctrl-O reach the editor; the
// key thread turns Ctrl-C into the break request itself. The terminal is put back on every way out:
// the console's end, exit(), and the fatal and termination signals.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <fcntl.h>
#include <iconv.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <thread>

#include "platform/break_signal.h"
#include "platform/key_codes.h"
#include "platform/screen_console.h"

namespace kestra::platform {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kFrame = std::chrono::milliseconds(16);
/// The key thread looks at the terminal at least this often (resizes, the end of the session).
constexpr int kIdlePollMilliseconds = 100;
/// How long a lone ESC waits for the rest of a key sequence.
constexpr int kEscapeDelayMilliseconds = 250;
/// Codes of our own for keys that terminfo may not name; above every ncurses key code.
constexpr int kOwnKeyBase = 0x1000;

// ---- Key decoding ----

/// Sequences common terminals send for the editor's keys, added to what terminfo knows.
struct ExtraKey {
  const char* sequence;
  int key;
};
constexpr ExtraKey kExtraKeys[] = {
    {"\033[A", key::kUp},          {"\033OA", key::kUp},          {"\033[B", key::kDown},
    {"\033OB", key::kDown},        {"\033[C", key::kRight},       {"\033OC", key::kRight},
    {"\033[D", key::kLeft},        {"\033OD", key::kLeft},        {"\033[H", key::kHome},
    {"\033OH", key::kHome},        {"\033[1~", key::kHome},       {"\033[7~", key::kHome},
    {"\033[F", key::kEnd},         {"\033OF", key::kEnd},         {"\033[4~", key::kEnd},
    {"\033[8~", key::kEnd},        {"\033[2~", key::kInsert},     {"\033[3~", key::kDeleteKey},
    {"\033[5~", key::kPageUp},     {"\033[6~", key::kPageDown},   {"\033[1;5D", key::kCtrlLeft},
    {"\033[5D", key::kCtrlLeft},   {"\033Od", key::kCtrlLeft},    {"\033[1;5C", key::kCtrlRight},
    {"\033[5C", key::kCtrlRight},  {"\033Oc", key::kCtrlRight},   {"\033[1;5H", key::kCtrlHome},
    {"\033[7^", key::kCtrlHome},   {"\033OP", key::kF1},          {"\033OQ", key::kF1 + 1},
    {"\033OR", key::kF1 + 2},      {"\033OS", key::kF1 + 3},      {"\033[11~", key::kF1},
    {"\033[12~", key::kF1 + 1},    {"\033[13~", key::kF1 + 2},    {"\033[14~", key::kF1 + 3},
    {"\033[15~", key::kF1 + 4},    {"\033[17~", key::kF1 + 5},    {"\033[18~", key::kF1 + 6},
    {"\033[19~", key::kF1 + 7},    {"\033[20~", key::kF1 + 8},    {"\033[21~", key::kF1 + 9},
    {"\033[[A", key::kF1},         {"\033[[B", key::kF1 + 1},     {"\033[[C", key::kF1 + 2},
    {"\033[[D", key::kF1 + 3},     {"\033[[E", key::kF1 + 4},
};

/// ncurses key codes and what they are to the editor.
struct CursesKey {
  int curses;
  int key;
};
constexpr std::array<CursesKey, 12> kCursesKeys{{
    {KEY_UP, key::kUp},
    {KEY_DOWN, key::kDown},
    {KEY_LEFT, key::kLeft},
    {KEY_RIGHT, key::kRight},
    {KEY_HOME, key::kHome},
    {KEY_END, key::kEnd},
    {KEY_IC, key::kInsert},
    {KEY_DC, key::kDeleteKey},
    {KEY_PPAGE, key::kPageUp},
    {KEY_NPAGE, key::kPageDown},
    {KEY_BACKSPACE, key::kBackspace},
    {KEY_ENTER, key::kEnter},
}};

/// terminfo names of the Ctrl-arrow keys.
constexpr std::array<ExtraKey, 3> kNamedCtrlKeys{{
    {"kLFT5", key::kCtrlLeft},
    {"kRIT5", key::kCtrlRight},
    {"kHOM5", key::kCtrlHome},
}};

int editorKeyFor(int curses) {
  if (curses >= kOwnKeyBase) return curses - kOwnKeyBase;
  if (curses >= KEY_F(1) && curses <= KEY_F(10)) return key::kF1 + (curses - KEY_F(1));
  for (const CursesKey& k : kCursesKeys) {
    if (k.curses == curses) return k.key;
  }
  return key::kEnd;  // any other extended key acts as Ctrl-F
}

// ---- Shift-JIS ----

bool isLeadByte(std::uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool isTrailByte(std::uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }
bool isHalfWidthKana(std::uint8_t b) { return b >= 0xA1 && b <= 0xDF; }
constexpr wchar_t kHalfWidthKanaBase = 0xFF61;
constexpr wchar_t kUnknownCharacter = L'?';

/// Converts between Shift-JIS cells and the terminal's characters.
class ShiftJis {
 public:
  ShiftJis() : toWide_(iconv_open("WCHAR_T", "CP932")), fromWide_(iconv_open("CP932", "WCHAR_T")) {}
  ~ShiftJis() {
    if (toWide_ != kNone) iconv_close(toWide_);
    if (fromWide_ != kNone) iconv_close(fromWide_);
  }
  wchar_t pairToWide(std::uint8_t lead, std::uint8_t trail) {
    char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    wchar_t out = kUnknownCharacter;
    if (!convert(toWide_, in, sizeof in, reinterpret_cast<char*>(&out), sizeof out)) return kUnknownCharacter;
    return out;
  }
  /// The Shift-JIS bytes of a typed character; empty when it has none.
  std::string wideToBytes(wchar_t wc) {
    char out[4];
    const std::size_t n = convert(fromWide_, reinterpret_cast<char*>(&wc), sizeof wc, out, sizeof out);
    return std::string(out, n);
  }

 private:
  static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
  /// Bytes written, 0 when the text has no conversion.
  static std::size_t convert(iconv_t cd, char* in, std::size_t inBytes, char* out, std::size_t outBytes) {
    if (cd == kNone) return 0;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const std::size_t room = outBytes;
    if (iconv(cd, &in, &inBytes, &out, &outBytes) == static_cast<std::size_t>(-1) || inBytes != 0) return 0;
    return room - outBytes;
  }
  iconv_t toWide_;
  iconv_t fromWide_;
};

// ---- Restoring the terminal from a signal handler ----

/// What a signal handler writes to put the terminal back: prepared while the terminal is set up,
/// so the handler only calls write() and tcsetattr().
struct EmergencyRestore {
  std::atomic<bool> armed{false};
  termios modes{};
  char bytes[256]{};
  std::size_t length = 0;
};
EmergencyRestore emergency;

extern "C" void restoreAndDie(int sig) {
  if (emergency.armed.exchange(false)) {
    [[maybe_unused]] const ssize_t n = ::write(STDOUT_FILENO, emergency.bytes, emergency.length);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &emergency.modes);
  }
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

constexpr std::array<int, 7> kFatalSignals = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGABRT};

void appendCapability(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return;
  const std::size_t n = std::strlen(s);
  if (emergency.length + n >= sizeof emergency.bytes) return;
  std::memcpy(emergency.bytes + emergency.length, s, n);
  emergency.length += n;
}

// ---- The terminal ----

class CursesTerminal final : public Terminal {
 public:
  CursesTerminal(SharedScreen& screen, SCREEN* term) : screen_(screen), term_(term) {
    configure();
    start();
  }
  ~CursesTerminal() override;

  /// Puts the terminal back for good; later calls do nothing.
  void shutdown() {
    if (term_ == nullptr) return;
    stop();
    endwin();
    delscreen(term_);
    term_ = nullptr;
    emergency.armed.store(false);
    for (int fd : wakePipe_) ::close(fd);
  }

  void screenChanged() override {
    if (!dirty_.exchange(true)) wake();
  }

  int nextKey(bool wait) override {
    std::unique_lock<std::mutex> hold(keysLock_);
    if (wait) {
      keysReady_.wait(hold, [&] { return !keys_.empty() || closed_; });
    }
    if (keys_.empty()) return closed_ ? kEndOfInput : kNoKey;
    const int k = keys_.front();
    keys_.pop_front();
    return k;
  }

  bool takeKey(int wanted) override {
    std::lock_guard<std::mutex> hold(keysLock_);
    for (auto it = keys_.begin(); it != keys_.end(); ++it) {
      if (*it == wanted) {
        keys_.erase(it);
        return true;
      }
    }
    return false;
  }

  bool takeNextKey(int wanted) override {
    std::lock_guard<std::mutex> hold(keysLock_);
    if (keys_.empty() || keys_.front() != wanted) return false;
    keys_.pop_front();
    return true;
  }

  void flushKeys() override {
    std::lock_guard<std::mutex> hold(keysLock_);
    keys_.clear();
  }

  std::pair<int, int> size() const override { return {columns_.load(), rows_.load()}; }

  void suspend() override {
    stop();
    endwin();
    emergency.armed.store(false);
  }

  void resume() override {
    doupdate();  // back to the program's modes after endwin
    emergency.armed.store(true);
    winsize ws{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
      resizeterm(ws.ws_row, ws.ws_col);
    }
    noteSize();
    redrawAll_ = true;
    start();
    screenChanged();
  }

 private:
  void configure() {
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    set_escdelay(kEscapeDelayMilliseconds);
    leaveok(stdscr, FALSE);
    for (const ExtraKey& k : kExtraKeys) define_key(k.sequence, kOwnKeyBase + k.key);
    for (const ExtraKey& k : kNamedCtrlKeys) {
      const char* s = tigetstr(k.sequence);
      if (s != nullptr && s != reinterpret_cast<const char*>(-1)) define_key(s, kOwnKeyBase + k.key);
    }
    for (int digit = 0; digit <= 9; ++digit) {
      const char sequence[] = {'\033', static_cast<char>('0' + digit), 0};
      define_key(sequence, kOwnKeyBase + key::kF1 + (digit == 0 ? 9 : digit - 1));
    }
    const char* noColor = std::getenv("NO_COLOR");
    colours_ = has_colors() && (noColor == nullptr || *noColor == 0);
    if (colours_) {
      start_color();
      use_default_colors();
    }
    noteSize();
    appendCapability("sgr0");
    appendCapability("cnorm");
    appendCapability("rmkx");
    appendCapability("rmcup");
    emergency.armed.store(true);
  }

  void noteSize() {
    columns_.store(COLS);
    rows_.store(LINES);
  }

  void start() {
    stop_.store(false);
    if (wakePipe_[0] < 0 && ::pipe2(wakePipe_.data(), O_CLOEXEC | O_NONBLOCK) != 0) wakePipe_ = {-1, -1};
    thread_ = std::thread([this] { run(); });
  }

  void stop() {
    if (!thread_.joinable()) return;
    stop_.store(true);
    wake();
    thread_.join();
  }

  void wake() {
    if (wakePipe_[1] < 0) return;
    const char b = 0;
    [[maybe_unused]] const ssize_t n = ::write(wakePipe_[1], &b, 1);
  }

  // The terminal's own thread: keys in, screen out.
  void run() {
    Clock::time_point lastDraw = Clock::now() - kFrame;
    std::array<pollfd, 2> fds{{{closed_ ? -1 : STDIN_FILENO, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}}};
    while (!stop_.load()) {
      int timeout = kIdlePollMilliseconds;
      if (dirty_.load() || redrawAll_) {
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(kFrame - (Clock::now() - lastDraw));
        timeout = std::max<int>(0, static_cast<int>(wait.count()));
      }
      ::poll(fds.data(), fds.size(), timeout);
      if (fds[1].revents & POLLIN) {
        char drain[64];
        while (::read(wakePipe_[0], drain, sizeof drain) > 0) {
        }
      }
      if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
        fds[0].fd = -1;
        markClosed();
      }
      readKeys();
      if ((dirty_.load() || redrawAll_) && Clock::now() - lastDraw >= kFrame) {
        draw();
        lastDraw = Clock::now();
      }
    }
    if (dirty_.load() || redrawAll_) draw();
  }

  void markClosed() {
    std::lock_guard<std::mutex> hold(keysLock_);
    closed_ = true;
    keysReady_.notify_all();
  }

  void readKeys() {
    wint_t wc;
    for (;;) {
      const int kind = wget_wch(stdscr, &wc);
      if (kind == ERR) return;
      if (kind == KEY_CODE_YES) {
        if (wc == KEY_RESIZE) {
          noteSize();
          redrawAll_ = true;
          push(key::kResize);
        } else {
          push(editorKeyFor(static_cast<int>(wc)));
        }
        continue;
      }
      if (wc == key::kCtrlC) {
        typedBreak();
      } else if (wc == key::kDelete) {
        push(key::kBackspace);  // the terminal's Backspace key
      } else if (wc < 0x80) {
        push(static_cast<int>(wc));
      } else {
        for (char b : shiftJis_.wideToBytes(static_cast<wchar_t>(wc))) push(static_cast<std::uint8_t>(b));
      }
    }
  }

  /// Ctrl-C is queued as a key in the order typed (the line editor cancels with it) and raises the
  /// break request (a running program stops). The key goes first: a line reader that clears the
  /// request at its Enter then still finds the Ctrl-C typed behind it.
  void typedBreak() {
    push(key::kCtrlC);
    breakRequested.store(true);
  }

  void push(int k) {
    std::lock_guard<std::mutex> hold(keysLock_);
    keys_.push_back(k);
    keysReady_.notify_one();
  }

  // ---- Drawing ----

  void draw() {
    std::lock_guard<std::mutex> hold(screen_.lock);
    dirty_.store(false);
    const ScreenModel& model = screen_.model;
    std::vector<bool> changed = screen_.model.takeChangedRows();
    if (redrawAll_) {
      werase(stdscr);
      changed.assign(changed.size(), true);
      redrawAll_ = false;
    }
    const int rows = std::min(model.rows(), LINES);
    for (int r = 0; r < rows; ++r) {
      if (changed[static_cast<std::size_t>(r)]) drawRow(model, r);
    }
    const int column = std::min(model.cursorColumn(), COLS - 1);
    const int row = std::min(model.cursorRow(), LINES - 1);
    wmove(stdscr, row, column);
    setCursor(screen_.cursor);
    wnoutrefresh(stdscr);
    doupdate();
  }

  void drawRow(const ScreenModel& model, int row) {
    const int columns = std::min(model.columns(), COLS);
    for (int c = 0; c < columns;) {
      const Cell cell = model.cell(c, row);
      wchar_t text[2] = {L' ', 0};
      int width = 1;
      if (cell.ch >= 0x20 && cell.ch < 0x7F) {
        text[0] = cell.ch;
      } else if (isHalfWidthKana(cell.ch)) {
        text[0] = kHalfWidthKanaBase + (cell.ch - 0xA1);
      } else if (isLeadByte(cell.ch) && c + 1 < columns && isTrailByte(model.cell(c + 1, row).ch)) {
        text[0] = shiftJis_.pairToWide(cell.ch, model.cell(c + 1, row).ch);
        width = text[0] == kUnknownCharacter ? 1 : 2;
      } else if (cell.ch != 0) {
        text[0] = kUnknownCharacter;
      }
      short pair = 0;
      const attr_t attrs = attributesFor(cell.attr, pair);
      cchar_t cc;
      setcchar(&cc, text, attrs, pair, nullptr);
      mvwadd_wch(stdscr, row, c, &cc);  // the bottom-right cell reports ERR but is drawn
      if (width == 2 && text[0] == kUnknownCharacter) width = 1;
      c += width;
    }
  }

  /// PC text attribute: foreground in bits 0-2, intensity bit 3, background bits 4-6, blink bit 7.
  attr_t attributesFor(std::uint8_t attribute, short& pair) {
    const int fg = attribute & 0x07;
    const int bg = (attribute >> 4) & 0x07;
    attr_t attrs = A_NORMAL;
    if (attribute & 0x08) attrs |= A_BOLD;
    if (attribute & 0x80) attrs |= A_BLINK;
    pair = 0;
    constexpr int kWhite = 7;
    const bool reversed = fg == 0 && bg == kWhite;
    if (!colours_ || reversed) return bg != 0 ? attrs | A_REVERSE : attrs;
    if (fg == kWhite && bg == 0) return attrs;
    static constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                                COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
    pair = static_cast<short>(1 + fg + 8 * bg);
    if (!pairReady_[static_cast<std::size_t>(pair)]) {
      init_pair(pair, fg == kWhite ? -1 : kCursesColour[fg], bg == 0 ? -1 : kCursesColour[bg]);
      pairReady_[static_cast<std::size_t>(pair)] = true;
    }
    return attrs;
  }

  void setCursor(CursorShape shape) {
    if (shape == shownCursor_) return;
    shownCursor_ = shape;
    curs_set(shape == CursorShape::Hidden ? 0 : shape == CursorShape::Insert ? 2 : 1);
  }

  SharedScreen& screen_;
  SCREEN* term_;
  ShiftJis shiftJis_;
  bool colours_ = false;
  std::array<bool, 65> pairReady_{};
  CursorShape shownCursor_ = CursorShape::Normal;

  std::thread thread_;
  std::array<int, 2> wakePipe_{-1, -1};
  std::atomic<bool> stop_{false};
  std::atomic<bool> dirty_{true};
  std::atomic<bool> redrawAll_{true};
  std::atomic<int> columns_{0};
  std::atomic<int> rows_{0};

  std::mutex keysLock_;
  std::condition_variable keysReady_;
  std::deque<int> keys_;
  bool closed_ = false;
};

CursesTerminal* activeTerminal = nullptr;

void shutdownAtExit() {
  if (activeTerminal != nullptr) activeTerminal->shutdown();
}

CursesTerminal::~CursesTerminal() {
  shutdown();
  activeTerminal = nullptr;
}

}  // namespace

bool standardStreamsAreTerminals() { return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO); }

std::unique_ptr<Console> makeTerminalConsole() {
  std::setlocale(LC_ALL, "");
  if (::tcgetattr(STDIN_FILENO, &emergency.modes) != 0) return nullptr;
  for (int sig : kFatalSignals) {
    struct sigaction action {};
    action.sa_handler = restoreAndDie;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
  }
  SCREEN* term = newterm(nullptr, stdout, stdin);
  if (term == nullptr) {
    const char* name = std::getenv("TERM");
    std::fprintf(stderr, "kestra: cannot use the terminal \"%s\"; reading lines instead\n", name ? name : "");
    return nullptr;
  }
  auto screen = std::make_unique<SharedScreen>(COLS, LINES);
  auto terminal = std::make_unique<CursesTerminal>(*screen, term);
  activeTerminal = terminal.get();
  static const bool registered = std::atexit(shutdownAtExit) == 0;
  (void)registered;
  return std::make_unique<ScreenConsole>(std::move(screen), std::move(terminal));
}

}  // namespace kestra::platform
