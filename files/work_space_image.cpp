#include "files/work_space_image.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

#include "exec/variables.h"
#include "machine/channels.h"
#include "machine/file_state.h"
#include "machine/machine.h"
#include "machine/printer_state.h"
#include "machine/run_state.h"
#include "machine/settings.h"
#include "machine/shell_state.h"
#include "numbers/calc_stack.h"
#include "platform/screen_model.h"
#include "text/code.h"
#include "text/code_walk.h"
#include "text/program_store.h"

namespace kestra::files {
namespace {

constexpr std::array<std::uint8_t, 8> kMagic = {'K', 'S', 'T', 'R', 'I', 'C', 'E', 0x1A};
constexpr std::uint16_t kFormatVersion = 2;
constexpr std::uint32_t kDataAreaBytes = 0x10000;
constexpr std::uint32_t kDataTailBytes = 4096;
constexpr std::uint32_t kDataHeadBytes = kDataAreaBytes - kDataTailBytes;
constexpr std::uint32_t kHeapBlockBytes = 32768;
constexpr std::size_t kChecksumBytes = 8;
/// Far above any image: the whole emulated space, the state parts and a large screen.
constexpr std::size_t kMaxImage = 4u << 20;

/// The state kept outside the emulated memory, part by part; an image is read into a copy first.
struct StateParts {
  numbers::NumberSettings settings;
  numbers::CalcStack calc;
  text::ProgramStore store;
  exec::VariableTable vars;
  exec::RunState run;
  ShellState shell;
  PrinterState printer;
  std::uint8_t outputMask;
  std::uint8_t printMask;
  std::uint8_t lprintMask;
};

template <class T>
std::span<std::uint8_t> bytesOf(T& part) {
  static_assert(std::is_trivially_copyable_v<T>, "a state part is saved as its bytes");
  return {reinterpret_cast<std::uint8_t*>(&part), sizeof part};
}

/// Calls `f` with the bytes of each state part of `s` (a Machine or StateParts), in image order.
template <class S, class F>
void forEachPart(S& s, F f) {
  f(bytesOf(s.settings));
  f(bytesOf(s.calc));
  f(bytesOf(s.store));
  f(bytesOf(s.vars));
  f(bytesOf(s.run));
  f(bytesOf(s.shell));
  f(bytesOf(s.printer));
  f(bytesOf(s.outputMask));
  f(bytesOf(s.printMask));
  f(bytesOf(s.lprintMask));
}

std::uint64_t checksum(std::span<const std::uint8_t> bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a
  for (std::uint8_t b : bytes) h = (h ^ b) * 0x100000001b3ull;
  return h;
}

class Writer {
 public:
  explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}
  void bytes(std::span<const std::uint8_t> b) { out_.insert(out_.end(), b.begin(), b.end()); }
  void number(std::uint64_t v, unsigned size) {
    for (unsigned i = 0; i < size; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void u16(std::uint16_t v) { number(v, 2); }
  void u32(std::uint32_t v) { number(v, 4); }

 private:
  std::vector<std::uint8_t>& out_;
};

/// Reads the image front to back; a read past its end leaves it failed and yields zeros.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}
  std::span<const std::uint8_t> take(std::size_t n) {
    if (failed_ || in_.size() - pos_ < n) {
      failed_ = true;
      return {};
    }
    const auto part = in_.subspan(pos_, n);
    pos_ += n;
    return part;
  }
  std::uint64_t number(unsigned size) {
    const auto b = take(size);
    std::uint64_t v = 0;
    for (unsigned i = 0; i < b.size(); ++i) v |= std::uint64_t{b[i]} << (8 * i);
    return v;
  }
  std::uint32_t u32() { return static_cast<std::uint32_t>(number(4)); }
  bool failed() const { return failed_; }
  bool atEnd() const { return pos_ == in_.size(); }

 private:
  std::span<const std::uint8_t> in_;
  std::size_t pos_ = 0;
  bool failed_ = false;
};

/// The header fields that must match the running interpreter exactly.
void writeHeader(Writer& w, Machine& m) {
  w.bytes(kMagic);
  w.u16(kFormatVersion);
  w.u16(m.config.wordLimit);
  w.u16(m.config.slotBytes());
  const MemoryPlan& p = m.plan;
  for (std::uint16_t seg : {p.dataSeg, p.routineStackSeg, p.conversionSeg, p.constantsSeg, p.emaTableSeg, p.heapSeg}) {
    w.u16(seg);
  }
  w.u32(p.heapEndSeg);
  w.u16(p.wordBound);
  const DataLayout& d = m.layout;
  for (std::uint16_t off : {d.variableTable, d.elapsedTime, d.directLine, d.textStart, d.textCapacity, d.resSlot,
                            d.inputBuffer, d.codedBuffer, d.machineStack}) {
    w.u16(off);
  }
  forEachPart(m, [&](std::span<std::uint8_t> part) { w.u32(static_cast<std::uint32_t>(part.size())); });
}

// ---- data files --------------------------------------------------------------------------------

/// Longest kept file name an image may hold.
constexpr std::size_t kMaxKeptName = 1024;

void writeName(Writer& w, const std::string& name) {
  w.u16(static_cast<std::uint16_t>(std::min(name.size(), kMaxKeptName)));
  w.bytes({reinterpret_cast<const std::uint8_t*>(name.data()), std::min(name.size(), kMaxKeptName)});
}

std::string readName(Reader& r) {
  const auto bytes = r.take(static_cast<std::size_t>(r.number(2)));
  return {bytes.begin(), bytes.end()};
}

/// Reads a flag byte: 0 or 1, anything else spoils the image.
bool readFlag(Reader& r, bool& spoiled) {
  const std::uint64_t v = r.number(1);
  spoiled |= v > 1;
  return v == 1;
}

void writeDataFile(Writer& w, const DataFile& f) {
  w.number(static_cast<std::uint8_t>(f.mode), 1);
  w.number(f.valueFile ? 1 : 0, 1);
  w.u16(f.fractionLength);
  w.u32(f.bytesRead);
  w.u16(f.lookAhead);
  writeName(w, f.name);
}

void readDataFile(Reader& r, DataFile& f, bool& spoiled) {
  const std::uint64_t mode = r.number(1);
  spoiled |= mode > static_cast<std::uint8_t>(DataFile::Mode::Output);
  f.mode = static_cast<DataFile::Mode>(mode);
  f.valueFile = readFlag(r, spoiled);
  f.fractionLength = static_cast<std::uint16_t>(r.number(2));
  f.bytesRead = r.u32();
  f.lookAhead = static_cast<std::uint16_t>(r.number(2));
  f.name = readName(r);
}

/// Everything of the data and redirect files but their host files and read buffers.
void writeFiles(Writer& w, const FileState& files) {
  for (const DataFile& f : files.numbered) writeDataFile(w, f);
  for (const ArrayFile& a : files.arrays) {
    w.number(a.isOpen() ? 1 : 0, 1);
    w.number(a.readOnly ? 1 : 0, 1);
    w.u32(a.largestIndex);
    w.u16(a.elementSize);
    w.u16(a.fractionLength);
    writeName(w, a.name);
  }
  w.number(files.printTarget, 1);
  for (const DataFile* f : {&files.printRedirect, &files.lprintRedirect, &files.inputRedirect}) writeDataFile(w, *f);
}

/// Reads what writeFiles wrote into `files` (all closed); sets `spoiled` for values no data file
/// can have.
void readFiles(Reader& r, FileState& files, std::array<bool, FileState::kArrayFiles>& arraysOpen, bool& spoiled) {
  for (DataFile& f : files.numbered) readDataFile(r, f, spoiled);
  for (std::size_t k = 0; k < FileState::kArrayFiles; ++k) {
    ArrayFile& a = files.arrays[k];
    arraysOpen[k] = readFlag(r, spoiled);
    a.readOnly = readFlag(r, spoiled);
    a.largestIndex = r.u32();
    a.elementSize = static_cast<std::uint16_t>(r.number(2));
    a.fractionLength = static_cast<std::uint16_t>(r.number(2));
    a.name = readName(r);
  }
  files.printTarget = static_cast<std::uint8_t>(r.number(1));
  spoiled |= files.printTarget >= FileState::kNumberedFiles;
  for (DataFile* f : {&files.printRedirect, &files.lprintRedirect, &files.inputRedirect}) readDataFile(r, *f, spoiled);
}

/// The redirections: each output mask holds the screen, the printer and its own file channel at
/// most, and names its file exactly while the file is open for output; an input file is open for
/// input or closed.
bool redirectionsConsistent(const StateParts& s, const FileState& files) {
  const auto fits = [](std::uint8_t mask, std::uint8_t fileChannel, const DataFile& f) {
    const std::uint8_t allowed = exec::kChannelScreen | exec::kChannelPrinter | fileChannel;
    return (mask & ~allowed) == 0 && ((mask & fileChannel) != 0) == (f.mode == DataFile::Mode::Output) &&
           (f.mode == DataFile::Mode::Closed || f.mode == DataFile::Mode::Output);
  };
  const DataFile::Mode input = files.inputRedirect.mode;
  return fits(s.printMask, exec::kChannelPrintFile, files.printRedirect) &&
         fits(s.lprintMask, exec::kChannelLprintFile, files.lprintRedirect) &&
         (input == DataFile::Mode::Closed || input == DataFile::Mode::Input);
}

// ---- the screen --------------------------------------------------------------------------------

/// The screen's geometry, cursor, window and attribute; its cells go with the memory regions.
void writeScreenState(Writer& w, const platform::ScreenImage& screen) {
  for (int v : {screen.columns, screen.rows, screen.cursorColumn, screen.cursorRow, screen.window.top,
                screen.window.end}) {
    w.u16(static_cast<std::uint16_t>(v));
  }
  w.number(screen.window.keyBar ? 1 : 0, 1);
  w.number(screen.textAttribute, 1);
}

/// Reads what writeScreenState wrote; sets `spoiled` for a geometry, window or cursor no screen
/// can have.
platform::ScreenImage readScreenState(Reader& r, bool& spoiled) {
  platform::ScreenImage screen;
  int* fields[] = {&screen.columns, &screen.rows, &screen.cursorColumn, &screen.cursorRow, &screen.window.top,
                   &screen.window.end};
  for (int* field : fields) *field = static_cast<int>(r.number(2));
  screen.window.keyBar = readFlag(r, spoiled);
  screen.textAttribute = static_cast<std::uint8_t>(r.number(1));
  using platform::ScreenModel;
  const int usable = screen.window.keyBar ? screen.rows - 1 : screen.rows;
  spoiled |= screen.columns < ScreenModel::kMinColumns || screen.columns > ScreenModel::kMaxColumns ||
             screen.rows < ScreenModel::kMinRows || screen.rows > ScreenModel::kMaxRows ||
             screen.window.top >= screen.window.end || screen.window.end > usable ||
             screen.cursorColumn >= screen.columns || screen.cursorRow >= screen.rows;
  return screen;
}

std::uint32_t dataAreaStart(const Machine& m) { return RealMemory::linear(m.plan.dataSeg, 0); }

/// Bytes of the memory above the main data area that an image holds: whole 32 KB blocks up to the
/// used end of the variable heap (the array-area top), never past the work space.
std::uint32_t heapImageBytes(const Machine& m, std::uint32_t arrayTop) {
  const std::uint32_t start = dataAreaStart(m) + kDataAreaBytes;
  const std::uint32_t used = std::max(arrayTop * exec::kParagraphBytes, start) - start;
  const std::uint32_t blocks = (used + kHeapBlockBytes - 1) / kHeapBlockBytes * kHeapBlockBytes;
  return std::min(blocks, m.plan.heapEndSeg * exec::kParagraphBytes - start);
}

// ---- consistency of a state read from an image --------------------------------------------------

/// A main data area read from an image.
struct DataArea {
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kDataAreaBytes);
  std::uint16_t word(std::uint32_t off) const {
    return static_cast<std::uint16_t>(bytes[off & 0xFFFF] | (bytes[(off + 1) & 0xFFFF] << 8));
  }
};

/// True when the byte of `field` (a flag or an enumeration, read as a byte, never as its own
/// type) is at most `largest`.
template <class Field>
bool byteAtMost(const Field& field, std::uint8_t largest) {
  static_assert(sizeof field == 1, "a one-byte field");
  std::uint8_t b = 0;
  std::memcpy(&b, &field, 1);
  return b <= largest;
}

/// Every flag of the state parts holds 0 or 1 and every enumeration one of its values: any other
/// byte is no state an interpreter can be in, and reading it as a flag is undefined.
bool flagsValid(const StateParts& s) {
  const auto flag = [](const auto& field) { return byteAtMost(field, 1); };
  bool valid = flag(s.settings.school) && flag(s.settings.usingActive) && flag(s.store.resolved) &&
               flag(s.store.directLineLinked) && flag(s.store.slotsFilled) && flag(s.store.labelsValid) &&
               flag(s.store.listingPaced) && flag(s.vars.linked) && flag(s.vars.blockRunning) &&
               flag(s.run.directExecution) && flag(s.run.insideData) && flag(s.run.resumeRequested) &&
               flag(s.shell.codingLine) && flag(s.shell.autoMode) && flag(s.shell.insertMode) &&
               flag(s.printer.lineOpen) &&
               byteAtMost(s.run.trace, static_cast<std::uint8_t>(exec::TraceMode::Step)) &&
               byteAtMost(s.run.exit, static_cast<std::uint8_t>(exec::ExitKind::Return));
  for (const exec::RoutineFrame& frame : s.run.routines) {
    valid = valid && flag(frame.valueCall) && flag(frame.withParameters);
  }
  return valid;
}

/// The program text: lines linked forward in ascending number order up to the end marker, which
/// ends just at textEnd inside the text area; every line's tokens end at its CR and every resolved
/// reference leads to a line.
bool textConsistent(const Machine& m, const StateParts& s, const DataArea& d) {
  const std::uint32_t start = m.layout.textStart;
  const std::uint32_t end = s.store.textEnd;
  if (end < start + 2 || end > start + m.layout.textCapacity) return false;
  std::int32_t previous = -1;
  for (std::uint32_t pos = start;;) {
    const std::uint16_t link = d.word(pos);
    if (link == 0) return pos + 2 == end && text::linesWalkable(d.bytes, static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(pos));
    const std::uint16_t number = d.word(pos + text::kLineNumberOffset);
    if (link <= pos + text::kCodeOffset || link >= end || number <= previous) return false;
    if (d.bytes[link - 1u] != text::kCR) return false;
    previous = number;
    pos = link;
  }
}

bool variablesConsistent(const Machine& m, const StateParts& s, const DataArea& d) {
  const exec::VariableTable& v = s.vars;
  if (v.used > exec::kVariableEntries) return false;
  if (!(m.plan.heapSeg <= v.areaNext && v.areaNext <= v.areaLimit && v.areaLimit <= v.arrayTop &&
        v.arrayTop <= m.plan.heapEndSeg)) {
    return false;
  }
  for (std::uint16_t i = 0; i < exec::kVariableEntries; ++i) {
    const std::uint32_t entry = m.layout.variableTable + std::uint32_t{exec::kEntryBytes} * i;
    const std::uint8_t code = d.bytes[entry];
    const std::uint8_t length = d.bytes[entry + exec::kEntryLengthOffset];
    if (i >= v.used) {
      if (code != 0) return false;
    } else if (!text::isVariableToken(code) || length < 2 || length > exec::kMaxNameBytes) {
      return false;
    }
  }
  return d.word(m.layout.variableTable + std::uint32_t{exec::kEntryBytes} * exec::kVariableEntries) ==
         exec::kTableEndMark;
}

bool stacksConsistent(const Machine& m, const StateParts& s) {
  const numbers::CalcStack& c = s.calc;
  const auto slotAligned = [&](std::uint16_t top) {
    return top >= c.floor && top <= c.bottom && (c.bottom - top) % c.slotBytes == 0;
  };
  if (c.slotBytes != m.config.slotBytes() || c.bottom != m.layout.resSlot ||
      c.floor != s.store.textEnd + c.slotBytes || !slotAligned(c.top) ||
      c.opDepth > numbers::kOperatorStackBytes || c.nesting > numbers::kMaxNesting) {
    return false;
  }
  const exec::RunState& r = s.run;
  return r.loopDepth <= exec::kLoopFrames && r.routineDepth <= exec::kRoutineFrames &&
         r.routineStackTop <= kRoutineStackBytes && s.store.labelCount <= text::kMaxLabels;
}

}  // namespace

std::size_t maxImageBytes(const Machine&) { return kMaxImage; }

std::vector<std::uint8_t> freezeImage(Machine& m, const FreezeMoment& moment) {
  std::vector<std::uint8_t> image;
  Writer w(image);
  writeHeader(w, m);
  const platform::ScreenImage screen = m.console->screenImage();
  writeScreenState(w, screen);
  // The command loop's handler is an address of this process: it is no part of the state.
  const TypedLineHandler handler = std::exchange(m.shell.processTypedLine, nullptr);
  forEachPart(m, [&](std::span<std::uint8_t> part) { w.bytes(part); });
  m.shell.processTypedLine = handler;
  w.bytes(moment);
  w.number(m.ems.prepared() ? 1 : 0, 1);
  writeFiles(w, m.files);
  const std::uint8_t* data = m.mem.at(dataAreaStart(m));
  w.bytes({data + kDataHeadBytes, kDataTailBytes});
  w.bytes({data, kDataHeadBytes});
  w.u32(static_cast<std::uint32_t>(screen.cells.size()));
  w.bytes(screen.cells);
  const std::uint32_t heapBytes = heapImageBytes(m, m.vars.arrayTop);
  w.u32(heapBytes);
  w.bytes({m.mem.at(dataAreaStart(m) + kDataAreaBytes), heapBytes});
  w.number(checksum(image), kChecksumBytes);
  return image;
}

void sealImage(std::span<std::uint8_t> image) {
  if (image.size() < kChecksumBytes) return;
  std::uint64_t sum = checksum(image.first(image.size() - kChecksumBytes));
  for (std::uint8_t& b : image.last(kChecksumBytes)) {
    b = static_cast<std::uint8_t>(sum);
    sum >>= 8;
  }
}

std::optional<Melted> meltImage(Machine& m, std::span<const std::uint8_t> image) {
  if (image.size() < kChecksumBytes || image.size() > kMaxImage) return std::nullopt;
  const auto body = image.first(image.size() - kChecksumBytes);
  Reader trailer(image.last(kChecksumBytes));
  if (trailer.number(kChecksumBytes) != checksum(body)) return std::nullopt;

  std::vector<std::uint8_t> expected;
  Writer header(expected);
  writeHeader(header, m);
  Reader r(body);
  const auto given = r.take(expected.size());
  if (r.failed() || !std::equal(given.begin(), given.end(), expected.begin())) return std::nullopt;
  bool spoiled = false;
  platform::ScreenImage screen = readScreenState(r, spoiled);
  StateParts s{};
  forEachPart(s, [&](std::span<std::uint8_t> part) {
    const auto b = r.take(part.size());
    std::copy(b.begin(), b.end(), part.begin());
  });
  Melted melted;
  const auto momentBytes = r.take(melted.moment.size());
  std::copy(momentBytes.begin(), momentBytes.end(), melted.moment.begin());
  if (readFlag(r, spoiled)) spoiled = true;  // expanded memory prepared: never frozen
  FileState files;
  readFiles(r, files, melted.arrayFilesOpen, spoiled);
  DataArea d;
  const auto tail = r.take(kDataTailBytes);
  const auto head = r.take(kDataHeadBytes);
  std::copy(head.begin(), head.end(), d.bytes.begin());
  std::copy(tail.begin(), tail.end(), d.bytes.begin() + kDataHeadBytes);
  const auto cells = r.take(r.u32());
  spoiled |= !cells.empty() && cells.size() != screen.cellBytes();
  const std::uint32_t heapBytes = r.u32();
  const auto heap = r.take(heapBytes);
  if (r.failed() || !r.atEnd() || spoiled || !flagsValid(s)) return std::nullopt;
  if (heapBytes != heapImageBytes(m, s.vars.arrayTop) || !textConsistent(m, s, d) ||
      !variablesConsistent(m, s, d) || !stacksConsistent(m, s) || !redirectionsConsistent(s, files)) {
    return std::nullopt;
  }

  // The statement running now (`melt` itself) unwinds through the dispatcher's bookkeeping.
  s.run.nesting = m.run.nesting;
  s.shell.processTypedLine = m.shell.processTypedLine;
  s.run.stepPrompts = m.run.stepPrompts;
  // The mark of the direct line that ran `freeze` means nothing here; the next line sets its own.
  s.calc.lineStart = {s.calc.top, s.calc.opDepth, s.calc.nesting};
  std::vector<std::span<std::uint8_t>> parts;
  forEachPart(s, [&](std::span<std::uint8_t> part) { parts.push_back(part); });
  auto next = parts.begin();
  forEachPart(m, [&](std::span<std::uint8_t> part) {
    std::copy(next->begin(), next->end(), part.begin());
    ++next;
  });
  m.files = std::move(files);
  std::copy(d.bytes.begin(), d.bytes.end(), m.mem.at(dataAreaStart(m)));
  std::copy(heap.begin(), heap.end(), m.mem.at(dataAreaStart(m) + kDataAreaBytes));
  screen.cells.assign(cells.begin(), cells.end());
  m.console->restoreScreen(screen);
  return melted;
}

}  // namespace kestra::files
