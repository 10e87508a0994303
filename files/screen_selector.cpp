#include "files/screen_selector.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "files/dos_files.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "platform/break_signal.h"
#include "platform/key_codes.h"
#include "text/code.h"
#include "text/lister.h"

namespace kestra::files {
namespace {

namespace key = platform::key;

constexpr int kCellColumns = 16;
constexpr int kHighlightColumns = 14;
constexpr int kLastIgnoredScanCode = 68;  // F10: function keys do nothing here
constexpr std::size_t kContentsBytes = 1078;
constexpr std::uint16_t kCodedBelow = 0x0D00;  // a first word below this starts a coded program
constexpr const char* kNewLine = "\r\n";
constexpr const char* kProgramHelp = "<RET>:select\t<ESC>:cancel\t<SPACE>:display contents";
constexpr const char* kGeneralHelp = "<RET>:select\t<ESC>:cancel";

/// Columns the help line takes once its TABs are expanded.
int helpWidth(std::string_view help) {
  int column = 0;
  for (char c : help) column = c == '\t' ? (column / 8 + 1) * 8 : column + 1;
  return column;
}

/// A cell's text, 15 characters: a program's name without its extension in 8 columns, its
/// read-only mark and its size in hundreds of bytes; any other entry's name. Longer names are cut
/// on the screen only.
std::string cellText(const platform::DirEntry& e, SelectorMode mode) {
  char cell[kCellColumns + 1];
  if (mode == SelectorMode::AllFiles) {
    std::snprintf(cell, sizeof cell, "%-15.15s", e.name.c_str());
    return cell;
  }
  const std::string stem = e.name.substr(0, e.name.rfind('.'));
  const unsigned long long hundreds = std::min<unsigned long long>((e.size + 99) / 100, 9999);
  std::snprintf(cell, sizeof cell, "%-8.8s %c%4llu ", stem.c_str(), e.readOnly ? 'p' : ' ', hundreds);
  return cell;
}

class ScreenSelector {
 public:
  ScreenSelector(platform::Console& console, std::string_view directory, SelectorMode mode,
                 std::vector<platform::DirEntry> entries)
      : console_(console), directory_(directory), mode_(mode), entries_(std::move(entries)) {}

  Selection run() {
    draw();
    for (;;) {
      const int k = nextKey();
      if (k == platform::kEndOfInput || k == key::kEscape) return cancel();
      if (k == key::kEnter) return choose();
      if (k == key::kCtrlD) move(+1);
      else if (k == key::kCtrlS) move(-1);
      else if (k == key::kCtrlX) moveRows(+1);
      else if (k == key::kCtrlE) moveRows(-1);
      else if (k == kNextPage) turnPage(+1);
      else if (k == kPreviousPage) turnPage(-1);
      else if (k != platform::kNoKey && mode_ == SelectorMode::Programs) showContents();
    }
  }

 private:
  /// PgDn and PgUp turn the pages of a list longer than the screen holds.
  static constexpr int kNextPage = key::kPageDown;
  static constexpr int kPreviousPage = key::kPageUp;

  /// A key as the editor reads it (a typed Ctrl-C leaves as Escape does); kNoKey for a function
  /// key; PgDn and PgUp as themselves.
  int nextKey() {
    const int k = console_.readKey(true);
    if (k == key::kCtrlC) return key::kEscape;
    if (k != 0) return k;
    const int scan = console_.readKey(true);
    if (scan == platform::kEndOfInput) return scan;
    if (scan <= kLastIgnoredScanCode) return platform::kNoKey;
    const int extended = key::kExtended | scan;
    if (extended == kNextPage || extended == kPreviousPage) return extended;
    return platform::editorCodeFor(extended);
  }

  int perRow() const { return std::max(1, console_.columns() / kCellColumns); }
  int cellColumn(std::size_t i) const { return static_cast<int>(i % static_cast<std::size_t>(perRow())) * kCellColumns; }
  int cellRow(std::size_t i) const { return static_cast<int>(i / static_cast<std::size_t>(perRow())); }

  // The entries are shown a page at a time: as many as fit above the help line. `selected_`
  // counts over all entries; cells are placed by the index inside the page.
  std::size_t pageStart() const { return selected_ / pageCapacity_ * pageCapacity_; }
  std::size_t inPage() const { return selected_ - pageStart(); }

  /// Clears the screen and lists the page of the selected entry, then the help line.
  void draw() {
    console_.putChar(key::kCtrlL);
    const char* help = mode_ == SelectorMode::Programs ? kProgramHelp : kGeneralHelp;
    const int helpRows = (helpWidth(help) + console_.columns() - 1) / console_.columns();
    const platform::ScreenWindow window = console_.window();
    const int entryRows = std::max(1, window.end - window.top - helpRows - 1);
    pageCapacity_ = static_cast<std::size_t>(entryRows) * static_cast<std::size_t>(perRow());
    shown_ = std::min(entries_.size() - pageStart(), pageCapacity_);
    for (std::size_t i = pageStart(); i < pageStart() + shown_; ++i) {
      console_.putText(cellText(entries_[i], mode_));
      // The last cell of a row ends it; a width of 16n - 1 would otherwise wrap a blank onto the
      // next row.
      const bool lastOfRow = (i - pageStart() + 1) % static_cast<std::size_t>(perRow()) == 0;
      if (lastOfRow) {
        console_.putText(kNewLine);
      } else {
        console_.putChar(' ');
      }
    }
    if (console_.column() != 0) console_.putText(kNewLine);
    console_.putText(help);
    console_.putText(kNewLine);
    highlight();
  }

  void highlight() {
    const int width = std::min(kHighlightColumns, console_.columns() - cellColumn(inPage()));
    console_.invertCells(cellColumn(inPage()), console_.window().top + cellRow(inPage()), width);
  }

  /// Selects entry `i`: the highlight moves, or the page that holds it is drawn.
  void select(std::size_t i) {
    const std::size_t page = pageStart();
    highlight();
    selected_ = i;
    if (pageStart() != page) return draw();
    highlight();
  }

  /// `i` moved by `step` (+1 or -1) in a ring of `size`.
  static std::size_t ringStep(std::size_t i, int step, std::size_t size) {
    return step > 0 ? (i + 1) % size : (i + size - 1) % size;
  }

  /// Next or previous entry, over the pages, wrapping between the last and the first.
  void move(int step) { select(ringStep(selected_, step, entries_.size())); }

  /// The cell in the same column one row down or up, wrapping between the first and last rows of
  /// the page.
  void moveRows(int step) {
    const auto row = static_cast<std::size_t>(perRow());
    const std::size_t rows = (shown_ + row - 1) / row;
    const std::size_t column = inPage() % row;
    std::size_t r = ringStep(inPage() / row, step, rows);
    // The last row may stop short of this column: skip over it in the direction of the move.
    if (r * row + column >= shown_) r = step > 0 ? 0 : r - 1;
    select(pageStart() + r * row + column);
  }

  /// The first entry of the next or previous page, wrapping between the last and the first.
  void turnPage(int step) {
    const std::size_t pages = (entries_.size() + pageCapacity_ - 1) / pageCapacity_;
    select(ringStep(selected_ / pageCapacity_, step, pages) * pageCapacity_);
  }

  Selection choose() {
    console_.putChar(key::kCtrlL);
    return {Selection::Outcome::Chosen, std::string(directory_) + entries_[selected_].name};
  }

  Selection cancel() {
    platform::breakRequested.store(false);
    return {Selection::Outcome::Cancelled, {}};
  }

  /// Shows the beginning of the highlighted file until a key is pressed: a coded program as its
  /// listing, anything else as text. A file that cannot be read shows nothing.
  void showContents() {
    HostError error = HostError::None;
    HostFile file = openDosFile(std::string(directory_) + entries_[selected_].name, HostFile::Access::Read, error);
    if (error != HostError::None) return;
    std::vector<std::uint8_t> data(kContentsBytes);
    const HostFile::Transfer read = file.read(data);
    if (read.error != HostError::None) return;
    data.resize(read.bytes);
    console_.putChar(key::kCtrlL);
    const int lastRow = console_.rows() - 3;
    const bool coded = data.size() >= 2 && (data[0] | (data[1] << 8)) < kCodedBelow;
    if (coded) {
      listCoded(data, lastRow);
    } else {
      writeText(data, lastRow);
    }
    if (nextKey() == platform::kEndOfInput) return;
    draw();
  }

  /// Lists the coded lines that lie wholly inside `data`, following the link offsets.
  void listCoded(std::span<const std::uint8_t> data, int lastRow) {
    std::size_t pos = 0;
    while (pos + 2 <= data.size() && console_.row() < lastRow) {
      const std::size_t link = data[pos] | (data[pos + 1] << 8);
      if (link <= pos + text::kCodeOffset || link > data.size()) return;
      std::string line;
      try {
        text::listStoredLine(data.subspan(pos, link - pos), line);
      } catch (const BasicError&) {
        return;  // damaged code: the listing stops there
      }
      console_.putText(line);
      console_.putText(kNewLine);
      pos = link;
    }
  }

  /// Writes the bytes as text: a lone LF ends a line as CR LF does; other control codes are left out.
  void writeText(std::span<const std::uint8_t> data, int lastRow) {
    std::uint8_t previous = 0;
    for (std::uint8_t c : data) {
      if (console_.row() >= lastRow) return;
      if (c == key::kLineFeed && previous != key::kEnter) console_.putChar(key::kEnter);
      if (c >= key::kFirstPrintable || c == key::kTab || c == key::kEnter || c == key::kLineFeed) console_.putChar(c);
      previous = c;
    }
  }

  platform::Console& console_;
  std::string_view directory_;
  SelectorMode mode_;
  std::vector<platform::DirEntry> entries_;
  std::size_t pageCapacity_ = 1;
  std::size_t shown_ = 0;  // entries on the page drawn
  std::size_t selected_ = 0;
};

}  // namespace

Selection offerFilesOnScreen(Machine& m, std::string_view directory, SelectorMode mode) {
  std::vector<platform::DirEntry> entries = selectorEntries(directory, mode);
  if (entries.empty()) return {Selection::Outcome::NoFile, {}};
  platform::Console& console = *m.console;
  const platform::ScreenWindow saved = console.window();
  console.setWindow({0, saved.end, saved.keyBar});
  const Selection s = ScreenSelector(console, directory, mode, std::move(entries)).run();
  console.setWindow(saved);
  return s;
}

}  // namespace kestra::files
