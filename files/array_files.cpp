// The array files `file1` .. `file3`: a 16-byte header ("DR", the largest index, the element
// size, the fraction length) and one slot of the element size per element.
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "files/data_file_io.h"
#include "files/data_files.h"
#include "files/dos_files.h"
#include "files/host_errors.h"
#include "files/value_records.h"
#include "machine/machine.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "numbers/value.h"
#include "text/code.h"
#include "text/code_cursor.h"

namespace kestra::files {

namespace {

namespace tok = text::tok;
namespace tokc = text::tokc;

// Header layout: the mark in bytes 0-1, the largest index as two little-endian words from byte 2
// with the low word first, and the element size at byte 6.
constexpr std::array<std::uint8_t, 2> kArrayFileMark = {'D', 'R'};
constexpr std::size_t kIndexOffset = 2;
constexpr std::size_t kElementSizeOffset = 6;
// Without a word clause each slot holds 2 * (8 + 1) = 18 bytes.
constexpr std::uint16_t kDefaultWords = 8;
constexpr std::uint64_t kLargestFile = 0xFFFFFFFFu;
/// The negative indices that read the header: largest index, word size, fraction length.
constexpr std::int64_t kLargestIndexQuery = -1;
constexpr std::int64_t kWordSizeQuery = -2;
constexpr std::int64_t kFractionQuery = -3;

/// Which array file a `fileN(` / `fileN` token names (0..2), or -1.
int arrayFileOf(std::uint8_t token, bool element) {
  const std::uint8_t first = element ? tokc::kFile1Element : tokc::kFile1;
  // The three file tokens lie 2 apart from the first, so first + 2 gives 1 for file2. Tokens
  // between them or beyond them give -1.
  if (token < first || token > first + 4 || (token - first) % 2 != 0) return -1;
  return (token - first) / 2;
}

void putWord(std::span<std::uint8_t> b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
std::uint16_t getWord(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

/// The top value as an integer of at most two words (an index or a count); nothing otherwise.
std::optional<std::int64_t> topAsIndex(Machine& m) {
  const numbers::ConstValueRef v = numbers::topValue(m);
  if (v.type() != numbers::Type::Integer || v.length() > 2) return std::nullopt;
  std::int64_t x = 0;
  // Words are stored low first, so {5, 1} gives 0x10005; a value with no words gives 0.
  for (std::size_t i = v.length(); i-- > 0;) x = (x << 16) | v.word(i);
  return v.negative() ? -x : x;
}

ArrayFile& openArray(Machine& m, int k) {
  ArrayFile& a = m.files.arrays[static_cast<std::size_t>(k)];
  if (!a.isOpen()) raise(Msg::NotYetOpened);
  return a;
}

/// Evaluates the index up to `)`: an element index 0..m (or a header query when `queries`).
std::int64_t elementIndex(Machine& m, const ArrayFile& a, bool queries) {
  numbers::evaluateToParen(m);
  const std::optional<std::int64_t> i = topAsIndex(m);
  numbers::drop(m);
  if (!i) raise(Msg::IllegalArrayIndex);
  // Negative indices pass only as the three header queries, and only when reading.
  if (*i < 0 && !(queries && *i >= kFractionQuery)) raise(Msg::IllegalArrayIndex);
  if (*i > static_cast<std::int64_t>(a.largestIndex)) raise(Msg::IllegalArrayIndex);
  return *i;
}

std::uint64_t elementPosition(const ArrayFile& a, std::int64_t i) {
  // With 18-byte elements, index 3 starts at 16 + 54 = 70.
  return kDataHeaderBytes + static_cast<std::uint64_t>(i) * a.elementSize;
}

void pushWords(Machine& m, const std::vector<std::uint16_t>& words) {
  // The first word is the value's header; the words fill a fresh calculation-stack slot.
  const std::uint16_t slot = numbers::pushSlot(m);
  std::memcpy(m.data(slot), words.data(), words.size() * 2);
}

void createArrayFile(Machine& m, ArrayFile& a, const DosName& name) {
  numbers::evaluateToParen(m);
  const std::optional<std::int64_t> largest = topAsIndex(m);
  numbers::drop(m);
  if (!largest || *largest < 0) raise(Msg::IllegalParameter);
  std::uint16_t words = kDefaultWords;
  if (text::takeCode(m, tok::kWord)) {
    const std::optional<std::uint16_t> w = numbers::evaluateWord(m);
    // An explicit word count must be 1 to the word limit; the slot holds the header word plus that
    // many words.
    if (!w || *w == 0 || *w > m.config.wordLimit) raise(Msg::IllegalParameter);
    words = *w;
  }
  const std::uint16_t elementSize = static_cast<std::uint16_t>(2 * (words + 1));
  // Largest index 99 at 18 bytes gives an end of 16 + 100 * 18 = 1816. One byte written there
  // makes the file end + 1 bytes long, which must not pass 0xFFFFFFFF.
  const std::uint64_t end = kDataHeaderBytes + (static_cast<std::uint64_t>(*largest) + 1) * elementSize;
  if (end + 1 > kLargestFile) raise(Msg::IllegalParameter);
  if (dosFileExists(name.text)) raise(Msg::AlreadyExists);

  HostError error = HostError::None;
  a.host = createDosFile(name.text, error);
  checkHost(error, {Msg::CannotOpen, Msg::CannotOpen, Msg::CannotOpen});
  a.readOnly = false;
  a.largestIndex = static_cast<std::uint32_t>(*largest);
  a.elementSize = elementSize;
  // The file records the fraction length in force when it is created, and each read adjusts from
  // it to the current setting.
  a.fractionLength = m.settings.point;
  std::array<std::uint8_t, kDataHeaderBytes> header{};
  header[0] = kArrayFileMark[0];
  header[1] = kArrayFileMark[1];
  putWord(header, kIndexOffset, static_cast<std::uint16_t>(a.largestIndex));
  putWord(header, kIndexOffset + 2, static_cast<std::uint16_t>(a.largestIndex >> 16));
  putWord(header, kElementSizeOffset, elementSize);
  putWord(header, kFractionOffset, a.fractionLength);
  const std::uint8_t last = 0;
  HostError e = a.host.write(header).error;
  // Writing one byte at `end` gives the file room for every slot at once. Any failure closes the
  // host file before raising.
  if (e == HostError::None) e = a.host.seek(end);
  if (e == HostError::None) e = a.host.write(std::span(&last, 1)).error;
  if (e != HostError::None) {
    a.host.close();
    raise(e == HostError::DiskFull ? Msg::DiskFull : Msg::DiskError);
  }
}

void openExistingArrayFile(Machine& m, ArrayFile& a, const DosName& name) {
  HostError error = HostError::None;
  a.readOnly = false;
  a.host = openDosFile(name.text, HostFile::Access::ReadWrite, error);
  // A file that cannot be opened for writing is opened read-only, and each store to it raises
  // Msg::WriteProtected.
  if (error == HostError::AccessDenied) {
    a.readOnly = true;
    a.host = openDosFile(name.text, HostFile::Access::Read, error);
  }
  checkHost(error, {Msg::CannotOpen, Msg::CannotOpen, Msg::CannotOpen});
  std::array<std::uint8_t, kDataHeaderBytes> header{};
  const HostFile::Transfer t = a.host.read(header);
  a.elementSize = getWord(header, kElementSizeOffset);
  // A valid element size is even and holds a header and 1 to word-limit words, so 4 to 2 * (word
  // limit + 1) bytes.
  const bool sizeFits = a.elementSize >= 4 && a.elementSize % 2 == 0 && a.elementSize <= 2 * (m.config.wordLimit + 1);
  if (t.bytes < header.size() || header[0] != kArrayFileMark[0] || header[1] != kArrayFileMark[1] || !sizeFits) {
    a.host.close();
    raise(Msg::FileTypeMismatch);
  }
  a.largestIndex = static_cast<std::uint32_t>(getWord(header, kIndexOffset) | (getWord(header, kIndexOffset + 2) << 16));
  a.fractionLength = getWord(header, kFractionOffset);
}

void readElement(Machine& m, int k) {
  ArrayFile& a = openArray(m, k);
  const std::int64_t i = elementIndex(m, a, true);
  if (i < 0) {
    const std::uint32_t answer = i == kLargestIndexQuery ? a.largestIndex
                                 : i == kWordSizeQuery   ? a.elementSize / 2u - 1u
                                                         : a.fractionLength;
    // A query's answer is pushed as an integer: a lone 0 header for 0, or else a header of 1 or 2
    // followed by the words, low word first. With 18-byte elements, query -2 answers 8.
    const std::vector<std::uint16_t> words =
        answer == 0 ? std::vector<std::uint16_t>{0}
        : answer < 0x10000 ? std::vector<std::uint16_t>{1, static_cast<std::uint16_t>(answer)}
                           : std::vector<std::uint16_t>{2, static_cast<std::uint16_t>(answer), static_cast<std::uint16_t>(answer >> 16)};
    pushWords(m, words);
    return;
  }
  std::vector<std::uint8_t> slot(a.elementSize);
  checkHost(a.host.seek(elementPosition(a, i)), {Msg::DiskError, Msg::DiskError, Msg::DiskError});
  const HostFile::Transfer t = a.host.read(slot);
  if (t.error != HostError::None) raise(Msg::DiskError);
  std::vector<std::uint16_t> words(slot.size() / 2);
  std::memcpy(words.data(), slot.data(), words.size() * 2);
  // The header's size must fit both the bytes read and the slot, and the words must form a
  // well-formed value; otherwise Msg::ReadBadData is raised.
  const std::size_t size = numbers::sizeInWords(words[0]);
  if (t.bytes < size * 2 || size > words.size() || !wellFormedValue(std::span(words).first(size), m.config.wordLimit)) {
    raise(Msg::ReadBadData);
  }
  words.resize(size);
  // The value is cut to its own size, and its fraction is adjusted from the file's length to the
  // current point setting.
  pushWords(m, adjustFraction(words, a.fractionLength, m.settings.point, m.config.wordLimit));
}

void writeElement(Machine& m, int k) {
  ArrayFile& a = openArray(m, k);
  const std::int64_t i = elementIndex(m, a, false);
  text::expectCode(m, tok::kEq);
  numbers::evaluate(m);
  const numbers::ConstValueRef v = numbers::topValue(m);
  // Only the value's own bytes are written. The rest of the slot keeps whatever it held, which
  // reads ignore by cutting to the header's size.
  if (v.sizeBytes() > a.elementSize) raise(Msg::Overflow);
  if (a.readOnly) raise(Msg::WriteProtected);
  HostError e = a.host.seek(elementPosition(a, i));
  if (e == HostError::None) e = a.host.write(std::span(v.bytes(), v.sizeBytes())).error;
  // The value is dropped before any write error is raised.
  numbers::drop(m);
  if (e == HostError::AccessDenied) raise(Msg::WriteProtected);
  if (e != HostError::None) raise(Msg::DiskError);
}

}  // namespace

void openArrayFile(Machine& m, const DosName& given) {
  if (!text::atCode(m, tok::kTableC)) raise(Msg::SyntaxError);
  const std::uint8_t token = m.data(m.run.pc)[1];
  // The element form `fileN(` creates a new file sized by the index in brackets; the plain form
  // `fileN` opens an existing one.
  const bool create = arrayFileOf(token, true) >= 0;
  const int k = create ? arrayFileOf(token, true) : arrayFileOf(token, false);
  if (k < 0) raise(Msg::SyntaxError);
  m.run.pc = static_cast<std::uint16_t>(m.run.pc + 2);
  ArrayFile& a = m.files.arrays[static_cast<std::size_t>(k)];
  if (a.isOpen()) raise(Msg::AlreadyOpened);
  DosName name = given;
  addExtension(name, "ZQD");
  a.name = name.text;
  if (create) {
    createArrayFile(m, a, name);
  } else {
    openExistingArrayFile(m, a, name);
  }
}

bool closeArrayFileAt(Machine& m) {
  // Returns false, with m.run.pc unchanged, unless the next token is a plain array-file token.
  // Only then is the token passed and the file closed.
  if (!text::atCode(m, tok::kTableC)) return false;
  const int k = arrayFileOf(m.data(m.run.pc)[1], false);
  if (k < 0) return false;
  m.run.pc = static_cast<std::uint16_t>(m.run.pc + 2);
  m.files.arrays[static_cast<std::size_t>(k)].host.close();
  return true;
}

// The read and store forms for files 1 to 3 use slots 0 to 2.
void execFile1(Machine& m) { readElement(m, 0); }
void execFile2(Machine& m) { readElement(m, 1); }
void execFile3(Machine& m) { readElement(m, 2); }
void execFile1Store(Machine& m) { writeElement(m, 0); }
void execFile2Store(Machine& m) { writeElement(m, 1); }
void execFile3Store(Machine& m) { writeElement(m, 2); }

}  // namespace kestra::files
