#include "files/redirection.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

#include "exec/input_statements.h"
#include "files/data_file_io.h"
#include "files/dos_files.h"
#include "files/dos_name.h"
#include "files/host_errors.h"
#include "machine/channels.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "numbers/value.h"
#include "text/code.h"
#include "text/code_cursor.h"

namespace kestra::files {
namespace {

namespace tok = text::tok;

constexpr HostErrorMessages kOpenFailed{Msg::CannotOpen, Msg::CannotOpen, Msg::CannotOpen};

/// The text of the string literal whose opening quote is at `pos`, and the position after it
/// (after the closing quote, or at the CR of a literal left open).
struct Literal {
  std::string text;
  std::uint16_t after;
};
Literal literalAt(Machine& m, std::uint16_t pos) {
  std::uint16_t end = static_cast<std::uint16_t>(pos + 1);
  while (*m.data(end) != tok::kQuote && *m.data(end) != text::kCR) ++end;
  std::string text(reinterpret_cast<const char*>(m.data(pos + 1)), end - pos - 1u);
  return {std::move(text), *m.data(end) == tok::kQuote ? static_cast<std::uint16_t>(end + 1) : end};
}

/// The name with its ASCII letters upper-cased, as the redirect files keep it.
std::string upperCased(std::string name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

/// Opens (or creates) the output file `name` for appending: at its end, over a final mark 26.
void openForAppending(DataFile& f, const std::string& name) {
  probeWriteProtection(name);
  HostError error = HostError::None;
  f.host = openDosFile(name, HostFile::Access::ReadWrite, error);
  if (error == HostError::NotFound) f.host = createDosFile(name, error);
  checkHost(error, kOpenFailed);
  checkHost(seekToAppend(f.host), kOpenFailed);
  f.mode = DataFile::Mode::Output;
  f.name = name;
}

/// A dest that names a file: a string literal followed by `+` and another dest is taken as it
/// stands (an expression would swallow the `+`); anything else is evaluated.
std::string fileDestination(Machine& m) {
  if (text::atCode(m, tok::kQuote)) {
    Literal literal = literalAt(m, m.run.pc);
    const std::uint8_t* after = m.data(literal.after);
    if (after[0] == tok::kPlus && (after[1] == tok::kPrint || after[1] == tok::kLprint)) {
      m.run.pc = literal.after;
      return takeDosName(literal.text).text;
    }
  }
  numbers::evaluate(m);
  const numbers::ConstValueRef v = numbers::topValue(m);
  if (v.type() != numbers::Type::String) raise(Msg::SyntaxError);
  const numbers::StringParts s = numbers::stringParts(v);
  std::string name = takeDosName({reinterpret_cast<const char*>(s.bytes), s.count}).text;
  numbers::drop(m);
  return name;
}

/// The list of `print =` or `lprint =`: builds the new mask and opens the file. The statement's
/// mask is its default until the whole list has been taken; a list refused on the way leaves its
/// file closed.
void redirectOutput(Machine& m, DataFile& file, std::uint8_t& mask, std::uint8_t fileChannel, std::uint8_t defaultMask) {
  FileState::close(file);
  file.name.clear();
  mask = defaultMask;
  std::uint8_t chosen = 0;
  try {
    while (!text::atStatementEnd(m)) {
      if (text::takeCode(m, tok::kPrint)) {
        chosen |= exec::kChannelScreen;
      } else if (text::takeCode(m, tok::kLprint)) {
        chosen |= exec::kChannelPrinter;
      } else {
        if (chosen & fileChannel) raise(Msg::SyntaxError);
        openForAppending(file, upperCased(fileDestination(m)));
        chosen |= fileChannel;
      }
      if (!text::takeCode(m, tok::kPlus)) break;
    }
  } catch (const BasicError&) {
    FileState::close(file);
    file.name.clear();
    throw;
  }
  mask = chosen;
}

}  // namespace

void redirectPrint(Machine& m) {
  redirectOutput(m, m.files.printRedirect, m.printMask, exec::kChannelPrintFile, exec::kChannelScreen);
}

void redirectLprint(Machine& m) {
  redirectOutput(m, m.files.lprintRedirect, m.lprintMask, exec::kChannelLprintFile, exec::kChannelPrinter);
}

void redirectInput(Machine& m) {
  DataFile& f = m.files.inputRedirect;
  FileState::close(f);
  f.name.clear();
  if (text::takeCode(m, tok::kInput)) return;
  if (!text::atCode(m, tok::kQuote)) raise(Msg::SyntaxError);
  const Literal literal = literalAt(m, m.run.pc);
  m.run.pc = literal.after;
  const std::string name = upperCased(takeDosName(literal.text).text);
  HostError error = HostError::None;
  f.host = openDosFile(name, HostFile::Access::Read, error);
  checkHost(error, kOpenFailed);
  f.mode = DataFile::Mode::Input;
  f.bytesRead = 0;
  f.name = name;
}

bool inputRedirected(const Machine& m) { return m.files.inputRedirect.mode == DataFile::Mode::Input; }

std::string readRedirectLine(Machine& m) {
  DataFile& f = m.files.inputRedirect;
  std::string line;
  while (line.size() < exec::kAnswerLimit) {
    std::uint8_t b = 0;
    if (readData(f, std::span(&b, 1)) == 0) raise(Msg::NoData);
    if (b == text::kCR || b == kEndOfFileMark) break;
    if (b != kLF) line.push_back(static_cast<char>(b));
  }
  return line;
}

void closeRedirections(Machine& m) {
  m.files.closeRedirections();
  m.printMask = exec::kChannelScreen;
  m.lprintMask = exec::kChannelPrinter;
}

}  // namespace kestra::files
