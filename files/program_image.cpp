#include "files/program_image.h"

#include <array>
#include <string_view>

#include "files/dos_files.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "text/code.h"
#include "text/code_walk.h"
#include "text/line_text.h"
#include "text/skip_token.h"
#include "text/tokenizer.h"

namespace kestra::files {

namespace {

namespace tok = text::tok;

/// A stored line with no code: link, number, indent and CR.
constexpr std::size_t kEmptyStoredLine = 6;

std::uint16_t wordAt(std::span<const std::uint8_t> b, std::size_t i) {
  return static_cast<std::uint16_t>(b[i] | (b[i + 1] << 8));
}

void setWordAt(std::span<std::uint8_t> b, std::size_t i, std::size_t v) {
  b[i] = static_cast<std::uint8_t>(v);
  b[i + 1] = static_cast<std::uint8_t>(v >> 8);
}

/// True when the code from `from` walks token by token to the CR at `cr`, with no cached position.
bool lineCodeValid(std::span<const std::uint8_t> image, std::size_t from, std::size_t cr) {
  const std::span<const std::uint8_t> line = image.first(cr + 1);
  std::size_t i = from;
  try {
    while (line[i] != text::kCR) {  // the first CR token ends the line, as every walk reads it
      if (line[i] == tok::kResolvedLine || line[i] == tok::kResolvedLabel) return false;
      i = text::skipTokenWithin(line, i);
    }
  } catch (const BasicError&) {
    return false;  // bytes that are no token
  }
  return i == cr;
}

/// The lines of a text file: split at CR LF, lone CR or lone LF, up to a mark 26 (a partial line
/// before the mark is dropped; the file's end counts as a line end).
std::vector<std::string_view> textLines(std::span<const std::uint8_t> file) {
  std::size_t end = file.size();
  while (end > 0 && file[end - 1] < ' ') --end;  // trailing control bytes: line ends, a final mark
  const std::string_view text(reinterpret_cast<const char*>(file.data()), end);
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<std::uint8_t>(text[i]);
    if (c == kEndOfFileMark) return lines;
    if (c != text::kCR && c != kLF) continue;
    lines.push_back(text.substr(start, i - start));
    if (c == text::kCR && i + 1 < text.size() && text[i + 1] == kLF) ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

}  // namespace

std::vector<std::uint8_t> codedImage(Machine& m) {
  const std::uint16_t start = m.layout.textStart;
  std::vector<std::uint8_t> image(m.data(start), m.data(start) + (m.store.textEnd - start));
  text::forEachLine(m, [&](const text::StoredLine& line) {
    setWordAt(image, line.pos - start, line.next - start);
  });
  return image;
}

std::string textImage(Machine& m) {
  std::string out;
  text::forEachLine(m, [&](const text::StoredLine& line) {
    out += text::listedText(m, line.pos);
    out += "\r\n";
  });
  return out;
}

bool validCodedImage(std::span<const std::uint8_t> image) {
  std::size_t pos = 0;
  std::uint16_t previous = 0;
  for (;;) {
    if (pos + kEndMarkerBytes > image.size()) return false;
    const std::uint16_t link = wordAt(image, pos);
    if (link == 0) return pos + kEndMarkerBytes == image.size();
    if (pos + text::kCodeOffset >= link || link + kEndMarkerBytes > image.size()) return false;
    const std::uint16_t number = wordAt(image, pos + text::kLineNumberOffset);
    if (number <= previous) return false;
    previous = number;
    if (image[link - 1] != text::kCR || !lineCodeValid(image, pos + text::kCodeOffset, link - 1u)) return false;
    pos = link;
  }
}

CodedText codeTextProgram(std::span<const std::uint8_t> file, std::uint16_t start, std::size_t room,
                          std::uint16_t wordLimit) {
  CodedText result;
  std::array<std::uint8_t, text::kCodedLineBytes> coded{};
  std::uint16_t previous = 0;
  for (const std::string_view line : textLines(file)) {
    if (line.empty()) continue;
    text::CodedLine c{};
    try {
      if (line.size() >= text::kCodedLineBytes) raise(Msg::LineTooLong);
      c = text::codeLine(line, coded, wordLimit);
    } catch (const BasicError&) {
      result.outcome = CodedText::Outcome::BadProgram;
      return result;
    }
    if (!c.numbered || c.lineNumber <= previous) {
      result.outcome = CodedText::Outcome::BadProgram;
      return result;
    }
    if (c.size == kEmptyStoredLine) continue;
    previous = c.lineNumber;
    if (result.lines.size() + c.size + kEndMarkerBytes > room) {
      result.outcome = CodedText::Outcome::NoRoom;
      return result;
    }
    setWordAt(coded, 0, start + result.lines.size() + c.size);
    result.lines.insert(result.lines.end(), coded.begin(), coded.begin() + static_cast<std::ptrdiff_t>(c.size));
  }
  return result;
}

}  // namespace kestra::files
