/*
 * Renumbers the lines appended at `from` in two passes. The first pass gathers each appended
 * line's number and position and every line-number reference among them. It also checks that the
 * new numbers stay within 65535 and that each reference names an appended line. Only then are the
 * references and line numbers rewritten, so a false result leaves the text unchanged.
 */
#include "files/append_renumber.h"

#include <algorithm>
#include <vector>

#include "machine/machine.h"
#include "text/code.h"
#include "text/code_walk.h"

namespace kestra::files {

namespace {

namespace tok = text::tok;

constexpr std::uint32_t kStep = 10;
constexpr std::uint32_t kLastLineNumber = 65535;

/// Positions of the line-number references in the lines from `from`.
std::vector<std::uint16_t> lineReferences(Machine& m, std::uint16_t from) {
  // A kWordInt token counts as a line reference when the token before it in the same line takes
  // one; its number is the word after the token byte.
  std::vector<std::uint16_t> refs;
  text::forEachLine(m, [&](const text::StoredLine& line) {
    std::uint8_t previous = 0;
    text::forEachToken(m, line, [&](std::uint16_t p) {
      const std::uint8_t before = previous;
      previous = *m.data(p);
      if (previous == tok::kWordInt && text::takesLineReference(before)) refs.push_back(p);
    });
  }, from);
  return refs;
}

}  // namespace

bool renumberAppended(Machine& m, std::uint16_t from, std::uint32_t first) {
  std::vector<std::uint16_t> numbers;  // ascending: the loader checked them
  std::vector<std::uint16_t> lines;
  text::forEachLine(m, [&](const text::StoredLine& line) {
    numbers.push_back(line.number);
    lines.push_back(line.pos);
  }, from);
  if (numbers.empty()) return true;
  // For example, first 100 and 5 lines end at 140.
  if (first + kStep * (numbers.size() - 1) > kLastLineNumber) return false;
  const std::vector<std::uint16_t> refs = lineReferences(m, from);
  std::vector<std::uint16_t> targets;
  for (std::uint16_t p : refs) {
    const std::uint16_t n = m.dataWord(static_cast<std::uint16_t>(p + 1));
    // A reference's index among the appended numbers gives its new number: with numbers {5, 7, 30}
    // and first 100, a reference to 30 becomes 120.
    const auto at = std::lower_bound(numbers.begin(), numbers.end(), n);
    if (at == numbers.end() || *at != n) return false;
    targets.push_back(static_cast<std::uint16_t>(first + kStep * static_cast<std::uint32_t>(at - numbers.begin())));
  }
  for (std::size_t i = 0; i < refs.size(); ++i) m.setDataWord(static_cast<std::uint16_t>(refs[i] + 1), targets[i]);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    m.setDataWord(static_cast<std::uint16_t>(lines[i] + text::kLineNumberOffset),
                  static_cast<std::uint16_t>(first + kStep * i));
  }
  return true;
}

}  // namespace kestra::files
