// The cross-reference listings: `xref` (line numbers and labels), `vlist` (variables used) and
// `vxref` (where each variable is used), and their printer forms.
#include <algorithm>
#include <span>
#include <vector>

#include "commands/line_commands.h"
#include "machine/channels.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "platform/printer.h"
#include "text/cache_states.h"
#include "text/code_cursor.h"
#include "text/code_walk.h"
#include "text/label_table.h"
#include "text/line_range.h"
#include "text/listing_pace.h"

namespace kestra::text {

namespace {

// Targets for padTo: column 25 precedes the referred line number or a label's line, column 33 the
// colon that opens the reference list.
constexpr int kNumberColumn = 25;
constexpr int kReferencesColumn = 33;

// A token that refers to something, and the number of the line that holds it.
struct Occurrence {
  std::uint16_t pos;
  // Number of the stored line that holds the token, printed as the referring line.
  std::uint16_t line;
};

// Upper-cases ASCII a to z only; every other byte passes through unchanged.
constexpr std::uint8_t upper(std::uint8_t b) { return (b >= 'a' && b <= 'z') ? static_cast<std::uint8_t>(b - 32) : b; }

std::span<const std::uint8_t> nameAt(Machine& m, std::uint16_t pos) { return referenceName(m, pos); }

bool sameVariable(Machine& m, std::uint16_t a, std::uint16_t b) {
  return *m.data(a) == *m.data(b) && sameName(nameAt(m, a), nameAt(m, b));
}

// vlist order: type byte, then name length, then the name with ASCII letters upper-cased.
bool variableBefore(Machine& m, std::uint16_t a, std::uint16_t b) {
  // Type bytes decide first, then name length, so Z sorts before AA of the same type; equal
  // lengths compare case-blind, putting ab before AC.
  if (*m.data(a) != *m.data(b)) return *m.data(a) < *m.data(b);
  const auto x = nameAt(m, a);
  const auto y = nameAt(m, b);
  if (x.size() != y.size()) return x.size() < y.size();
  return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                      [](std::uint8_t p, std::uint8_t q) { return upper(p) < upper(q); });
}

// Every variable reference of the lines from..to.
std::vector<Occurrence> variableOccurrences(Machine& m, std::uint16_t from, std::uint16_t to) {
  std::vector<Occurrence> found;
  // Every token of the whole program is visited; the range filter is applied here, token by token.
  forEachProgramToken(m, [&](std::uint16_t p, const StoredLine& line) {
    if (line.number >= from && line.number <= to && isVariableToken(*m.data(p))) found.push_back({p, line.number});
  });
  return found;
}

// One reference of each distinct variable, in vlist order.
std::vector<std::uint16_t> distinctVariables(Machine& m, const std::vector<Occurrence>& all) {
  std::vector<std::uint16_t> distinct;
  for (const Occurrence& o : all) {
    // Each occurrence is checked against every variable kept so far, so the first reference of
    // each variable is the one kept; the stable sort then leaves equal-ranking references in that
    // first-seen order.
    const bool known = std::any_of(distinct.begin(), distinct.end(), [&](std::uint16_t d) { return sameVariable(m, d, o.pos); });
    if (!known) distinct.push_back(o.pos);
  }
  std::stable_sort(distinct.begin(), distinct.end(), [&](std::uint16_t a, std::uint16_t b) { return variableBefore(m, a, b); });
  return distinct;
}

// Name (without the padding byte), suffix, brackets of an array, and a blank.
void putVariable(Machine& m, std::uint16_t pos) {
  const std::uint8_t type = *m.data(pos);
  auto name = nameAt(m, pos);
  // A name that ends in a zero byte loses that byte before printing.
  if (!name.empty() && name.back() == 0) name = name.first(name.size() - 1);
  for (std::uint8_t c : name) exec::putChar(m, c);
  if (type == tok::kShortVar || type == tok::kShortArray) exec::putChar(m, '%');
  if (type == tok::kFullVar || type == tok::kFullArray) exec::putChar(m, '#');
  // Every even type code prints the array brackets, on top of any % or # suffix.
  if (type % 2 == 0) exec::putString(m, "()");
  exec::putSpace(m);
}

void padTo(Machine& m, int column) {
  while (m.console->column() < column) exec::putSpace(m);
}

// " nnnnn ," for one referring line.
void putReference(Machine& m, std::uint16_t line) {
  exec::putSpace(m);
  exec::putLineNumber(m, line);
  exec::putString(m, " ,");
}

// Runs `body` with the printer added to the output channels when `printer` is set.
template <class F>
void withPrinter(Machine& m, bool printer, F&& body) {
  if (printer) m.outputMask |= exec::kChannelPrinter;
  body();
  if (printer) {
    m.outputMask &= static_cast<std::uint8_t>(~exec::kChannelPrinter);
    platform::printerFlush();
  }
}

// Tokens after which a word integer counts as a line-number reference.
bool takesLineReference(std::uint8_t b) {
  return b == tok::kGoto || b == tok::kGosub || b == tok::kRestore || b == tok::kThen || b == tok::kElse;
}

void xref(Machine& m, bool printer) {
  withPrinter(m, printer, [&] {
    exec::newLine(m);
    // Resolved references are undone first, so every line reference is seen as its number again.
    undoResolvedReferences(m);
    const LineRange range = parseLineRange(m);

    // Line-number references and label references of the whole program.
    std::vector<Occurrence> lineRefs;  // pos holds the number referred to
    std::vector<Occurrence> labelRefs;
    forEachLine(m, [&](const StoredLine& line) {
      std::uint8_t previous = 0;
      // In a line that starts with the kFn token the label sits one byte later; that label is the
      // definition and is not counted as a reference.
      const std::uint16_t definition = *m.data(line.code) == tok::kFn ? line.code + 1 : line.code;
      forEachToken(m, line, [&](std::uint16_t p) {
        const std::uint8_t b = *m.data(p);
        // previous is the first byte of the token before, so `goto 100` records 100 together with
        // the referring line's number.
        if (b == tok::kWordInt && takesLineReference(previous)) lineRefs.push_back({m.dataWord(p + 1), line.number});
        if (b == tok::kLabel && p != definition) labelRefs.push_back({p, line.number});
        previous = b;
      });
    });

    const std::uint16_t end = endMarker(m);
    // References come from the whole program, but only lines within the range are listed.
    for (std::uint16_t pos = findLine(m, range.from).pos; pos != end;) {
      const StoredLine line = readStoredLine(m, pos);
      // Break and Abort both just end the listing, since xref returns nothing.
      if (line.number > range.to || paceListing(m) != Pace::Go) break;
      // A line gets a number entry only when some reference names it, found by a linear scan of
      // lineRefs for each listed line.
      const bool referred = std::any_of(lineRefs.begin(), lineRefs.end(), [&](const Occurrence& o) { return o.pos == line.number; });
      if (referred) {
        padTo(m, kNumberColumn);
        exec::putSpace(m);
        exec::putLineNumber(m, line.number);
        padTo(m, kReferencesColumn);
        exec::putChar(m, ':');
        for (const Occurrence& o : lineRefs) {
          if (o.pos == line.number) putReference(m, o.line);
        }
        exec::newLineIfNeeded(m);
      }
      const std::uint16_t label = *m.data(line.code) == tok::kFn ? line.code + 1 : line.code;
      if (*m.data(label) == tok::kLabel) {
        exec::putChar(m, '*');
        for (std::uint8_t c : labelName(m, label)) exec::putChar(m, c);
        padTo(m, kNumberColumn);
        exec::putChar(m, '(');
        exec::putLineNumber(m, line.number);
        exec::putChar(m, ')');
        padTo(m, kReferencesColumn);
        exec::putChar(m, ':');
        for (const Occurrence& o : labelRefs) {
          // Every reference with the same label name, as sameName judges it, is listed.
          if (sameName(labelName(m, o.pos), labelName(m, label))) putReference(m, o.line);
        }
        exec::newLineIfNeeded(m);
      }
      pos = line.next;
    }
  });
}

void vlist(Machine& m, bool printer) {
  withPrinter(m, printer, [&] {
    undoResolvedReferences(m);
    // Variable references must hold names, not table links, for sameVariable and the sort to
    // compare them.
    unlinkVariables(m);
    const LineRange range = parseLineRange(m);
    for (std::uint16_t v : distinctVariables(m, variableOccurrences(m, range.from, range.to))) {
      putVariable(m, v);
      exec::putString(m, ", ");
    }
    exec::newLineIfNeeded(m);
  });
}

void vxref(Machine& m, bool printer) {
  withPrinter(m, printer, [&] {
    exec::newLine(m);
    undoResolvedReferences(m);
    unlinkVariables(m);
    // Zero means no operand, so every distinct variable is listed; otherwise wanted is the
    // operand's own position in the command's code.
    std::uint16_t wanted = 0;
    if (!atStatementEnd(m)) {
      wanted = m.run.pc;
      if (!isVariableToken(*m.data(wanted))) raise(Msg::SyntaxError);
      // Skips the type byte, the length byte and the name bytes that the length announces.
      m.run.pc = static_cast<std::uint16_t>(wanted + 2 + *m.data(wanted + 1));
      if (!atStatementEnd(m)) raise(Msg::SyntaxError);
    }
    // References are taken from every line, 0 through 65535, whatever the operand.
    const std::vector<Occurrence> all = variableOccurrences(m, 0, 65535);
    std::vector<std::uint16_t> shown;
    if (wanted) {
      shown.push_back(wanted);
    } else {
      shown = distinctVariables(m, all);
    }
    for (std::uint16_t v : shown) {
      if (paceListing(m) != Pace::Go) break;
      putVariable(m, v);
      // Pads to the next multiple of 8: column 11 goes to 16, while column 16 stays.
      if (m.console->column() % 8 != 0) padTo(m, (m.console->column() / 8 + 1) * 8);
      for (const Occurrence& o : all) {
        if (sameVariable(m, o.pos, v)) putReference(m, o.line);
      }
      exec::newLineIfNeeded(m);
    }
  });
}

}  // namespace

void execXref(Machine& m) { xref(m, false); }
void execLxref(Machine& m) { xref(m, true); }
void execVlist(Machine& m) { vlist(m, false); }
void execLvlist(Machine& m) { vlist(m, true); }
void execVxref(Machine& m) { vxref(m, false); }
void execLvxref(Machine& m) { vxref(m, true); }

}  // namespace kestra::text
