// The two forms of a program file. The coded form is the text area as it stands, each link field
// holding the offset of the next line's link from the start of the file, ended by a zero word;
// the text form is the listing, each line followed by CR LF. Building and checking images works
// on byte vectors, never on the text area in place, so a failure leaves the program as it was.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kestra {
struct Machine;
}

namespace kestra::files {

/// The zero word that ends a coded image.
constexpr std::size_t kEndMarkerBytes = 2;

/// The coded image of the program (references must be unresolved, variables unlinked).
std::vector<std::uint8_t> codedImage(Machine& m);
/// The text image of the program: every listed line and CR LF.
std::string textImage(Machine& m);

/// True when `image` is a coded image a program can be made of: each link lies after its line
/// inside the image, right behind the CR that ends the line's tokens; the numbers ascend from 1;
/// no token holds a cached position; a zero link as the last word ends it.
bool validCodedImage(std::span<const std::uint8_t> image);

/// Lines coded from a text program file, ready to be copied to `start` (links set for there).
struct CodedText {
  enum class Outcome : std::uint8_t { Complete, BadProgram, NoRoom };
  Outcome outcome = Outcome::Complete;
  std::vector<std::uint8_t> lines;  // stored lines without the end marker
};

/// Codes the lines of a text program file: a line ends at CR LF, a lone CR or a lone LF, a mark
/// 26 ends the file; empty lines are passed over, a line that codes to no statement is skipped.
/// A line without a number, a number not above the previous one, a line that does not code
/// (too long, a bad literal) ends the text as BadProgram with the lines before it; lines that
/// would pass `room` bytes (end marker included) end it as NoRoom.
CodedText codeTextProgram(std::span<const std::uint8_t> file, std::uint16_t start, std::size_t room,
                          std::uint16_t wordLimit);

}  // namespace kestra::files
