// `print #`, `input #`, `restore #` and `eof(`: reading and writing numbered data files.
#include <cstring>
#include <string>
#include <vector>

#include "exec/input_statements.h"
#include "exec/print_statement.h"
#include "exec/store_target.h"
#include "exec/variables.h"
#include "files/data_file_io.h"
#include "files/data_files.h"
#include "files/dos_files.h"
#include "files/redirection.h"
#include "files/value_records.h"
#include "machine/channels.h"
#include "machine/machine.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "numbers/value.h"
#include "text/code.h"
#include "text/code_cursor.h"

namespace kestra::files {

namespace {

namespace tok = text::tok;


/// Skips a `,` or `;` after an item; false when neither stands there.
bool takeSeparator(Machine& m) { return text::takeCode(m, tok::kComma) || text::takeCode(m, tok::kSemicolon); }

// Only a file opened for input passes; a closed or output file raises "Not yet opened".
DataFile& inputFile(Machine& m, std::size_t n) {
  DataFile& f = m.files.numbered[n];
  if (f.mode != DataFile::Mode::Input) raise(Msg::NotYetOpened);
  return f;
}

// Copies two bytes per word into a fresh calculation-stack slot, so words[0] must already hold a
// header that matches the vector's size.
void pushWords(Machine& m, std::span<const std::uint16_t> words) {
  const std::uint16_t slot = numbers::pushSlot(m);
  std::memcpy(m.data(slot), words.data(), words.size() * 2);
}

/// Reads one line of a text file, from the look-ahead byte to CR LF (a lone CR ends it too) or
/// to the longest string, and pushes it as a string; a final mark 26 is dropped.
void readTextItem(Machine& m, DataFile& f) {
  // A line is cut at twice the word limit in bytes, for example 100 characters when the limit is
  // 50. The rest of the line then becomes the next item.
  const std::size_t longest = 2u * m.config.wordLimit;
  std::string line;
  std::uint8_t c = static_cast<std::uint8_t>(f.lookAhead);
  bool lookAheadTaken = false;
  for (;;) {
    // After CR one more byte is read. LF is consumed, and any other byte becomes the look-ahead
    // (mark 26 meaning no more data), so a lone CR loses nothing that follows it.
    if (c == text::kCR) {
      std::uint8_t next = 0;
      if (readData(f, std::span(&next, 1)) == 1 && next != kLF) {
        f.lookAhead = next == kEndOfFileMark ? DataFile::kNoMoreData : next;
        lookAheadTaken = true;
      }
      break;
    }
    line.push_back(static_cast<char>(c));
    if (line.size() == longest || readData(f, std::span(&c, 1)) == 0) break;
  }
  if (!line.empty() && static_cast<std::uint8_t>(line.back()) == kEndOfFileMark) line.pop_back();
  // Reached when the line ended by length, by end of data or by CR LF, so the next byte still has
  // to be fetched.
  if (!lookAheadTaken) readLookAhead(f);
  // One header word plus the characters rounded up to whole words: a 3-character line takes 1 + 2
  // words, and its last byte stays zero.
  std::vector<std::uint16_t> words(1 + (line.size() + 1) / 2, 0);
  words[0] = numbers::stringHeader(line.size());
  std::memcpy(words.data() + 1, line.data(), line.size());
  pushWords(m, words);
}

/// Reads one value record and pushes it, checked and brought to the current fraction length.
void readValueItem(Machine& m, DataFile& f) {
  // The look-ahead already holds this record's header word, so only its length words remain to be
  // read.
  const std::uint16_t header = f.lookAhead;
  const std::size_t length = numbers::lengthOf(header);
  if (length > m.config.wordLimit) raise(Msg::ReadBadData);
  std::vector<std::uint16_t> words(length + 1);
  words[0] = header;
  std::vector<std::uint8_t> bytes(length * 2);
  // A short record marks the file as ended before raising, so eof( reports 1 afterwards.
  if (readData(f, bytes) < bytes.size()) {
    f.lookAhead = DataFile::kNoMoreData;
    raise(Msg::NoData);
  }
  if (!bytes.empty()) std::memcpy(words.data() + 1, bytes.data(), bytes.size());
  // The next header is read before the check, so a bad record has already been passed when the
  // error is raised.
  readLookAhead(f);
  if (!wellFormedValue(words, m.config.wordLimit)) raise(Msg::ReadBadData);
  // Values are converted from the fraction length stored in the file header to the current point
  // setting.
  pushWords(m, adjustFraction(words, f.fractionLength, m.settings.point, m.config.wordLimit));
}

void writeValueItems(Machine& m, std::size_t n) {
  // Records are written back to back, header and words, with nothing between them; `,` and `;`
  // only separate the expressions.
  while (!text::atStatementEnd(m)) {
    numbers::evaluate(m);
    const numbers::ConstValueRef v = numbers::topValue(m);
    writeData(m, n, std::span(v.bytes(), v.sizeBytes()));
    numbers::drop(m);
    if (!takeSeparator(m)) break;
  }
  if (!text::atStatementEnd(m)) raise(Msg::SyntaxError);
}

}  // namespace

void execPrintStatement(Machine& m) {
  if (text::takeCode(m, tok::kEq)) return redirectPrint(m);
  if (!text::takeCode(m, tok::kHash)) return exec::execPrint(m);
  const std::optional<std::uint16_t> number = numbers::evaluateWord(m);
  if (!number || *number >= FileState::kNumberedFiles) raise(Msg::IllegalParameter);
  const std::size_t n = *number;
  // A bare `print #`n with no list is accepted; otherwise a comma must follow the number.
  if (!text::atStatementEnd(m)) text::expectCode(m, tok::kComma);
  const DataFile& f = m.files.numbered[n];
  if (f.mode != DataFile::Mode::Output) raise(Msg::NotYetOpened);
  if (f.valueFile) return writeValueItems(m, n);
  // The file channel replaces the output mask only for the list, and the mask is put back
  // afterwards.
  const std::uint8_t mask = m.outputMask;
  m.outputMask = exec::kChannelFile;
  m.files.printTarget = static_cast<std::uint8_t>(n);
  exec::execPrintList(m, exec::kChannelFile);
  m.outputMask = mask;
}

void execLprintStatement(Machine& m) {
  if (text::takeCode(m, tok::kEq)) return redirectLprint(m);
  exec::execLprint(m);
}

void execInputStatement(Machine& m) {
  if (text::takeCode(m, tok::kEq)) return redirectInput(m);
  // Without `#`, the ordinary input statement runs, and it is given the redirect reader only while
  // redirection is on.
  if (!text::atCode(m, tok::kHash)) return exec::execInput(m, inputRedirected(m) ? readRedirectLine : nullptr);
  DataFile& f = inputFile(m, fileNumberLiteral(m));
  text::expectCode(m, tok::kComma);
  const auto readItem = [&] {
    if (f.lookAhead == DataFile::kNoMoreData) raise(Msg::NoData);
    if (f.valueFile) {
      readValueItem(m, f);
    } else {
      readTextItem(m, f);
    }
  };
  // Each target is parsed before its item is read, so "No data" is raised after parsing and before
  // anything is assigned.
  do {
    const exec::StoreTarget target = exec::readStoreTarget(m);
    readItem();
    exec::storeIntoTarget(m, target);
  } while (takeSeparator(m));
}

void execStrinputStatement(Machine& m) {
  if (text::takeCode(m, tok::kEq)) return redirectInput(m);
  exec::execStrinput(m, inputRedirected(m) ? readRedirectLine : nullptr);
}

void execRestoreStatement(Machine& m) {
  if (!text::atCode(m, tok::kHash)) return exec::execRestoreData(m);
  DataFile& f = inputFile(m, fileNumberLiteral(m));
  // A value file restarts after its 16-byte header; the fraction length read at open is kept.
  const std::uint32_t start = f.valueFile ? kDataHeaderBytes : 0;
  if (f.host.seek(start) != platform::HostError::None) raise(Msg::DiskError);
  // Emptying the buffer makes bufferPos equal its size, so the next read refills from the new
  // position.
  f.buffer.clear();
  f.bufferPos = 0;
  f.bytesRead = start;
  readLookAhead(f);
}

void execEof(Machine& m) {
  const std::optional<std::uint16_t> n = numbers::evaluateWordToParen(m);
  numbers::drop(m);
  if (!n || *n >= FileState::kNumberedFiles) raise(Msg::IllegalParameter);
  const DataFile& f = m.files.numbered[*n];
  // eof( of a file that is not open for input is an illegal parameter rather than "Not yet
  // opened".
  if (f.mode != DataFile::Mode::Input) raise(Msg::IllegalParameter);
  numbers::pushWord(m, f.lookAhead == DataFile::kNoMoreData ? 1 : 0);
}

}  // namespace kestra::files
