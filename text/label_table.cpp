/*
 * Keeps a table of labels defined at the very start of stored lines. Each entry holds the label's
 * name and the code position just after its definition. The table is built lazily by one walk over
 * the lines and reused until it is marked invalid; lookups by token position read the name out of
 * the code and search the entries in order. Names compare ASCII letters without regard to case but
 * compare Shift-JIS double-byte characters exactly. labelLine instead scans the lines directly and
 * does not use the table.
 */
#include "text/label_table.h"

#include <algorithm>

#include "machine/machine.h"
#include "machine/messages.h"
#include "text/code_walk.h"

namespace kestra::text {

namespace {

// Shift-JIS lead-byte ranges; the byte after a lead is its trail byte.
constexpr bool isDoubleByteLead(std::uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
constexpr std::uint8_t upper(std::uint8_t b) { return (b >= 'a' && b <= 'z') ? static_cast<std::uint8_t>(b - 32) : b; }

// Position of the label token that defines a label at the start of the line (after an optional
// `fn`), or 0.
std::uint16_t definitionAt(Machine& m, const StoredLine& line) {
  // A definition counts only at the first code byte, or right after a leading fn; a label token
  // anywhere else is a reference.
  std::uint16_t p = line.code;
  if (*m.data(p) == tok::kFn) ++p;
  const std::uint8_t b = *m.data(p);
  return (b == tok::kLabel || b == tok::kResolvedLabel) ? p : 0;
}

// Checks that the label token at `p` lies inside the line; returns the position after its slot.
std::uint16_t labelEnd(Machine& m, std::uint16_t p, const StoredLine& line) {
  const std::uint8_t length = *m.data(p + 1);
  // Length byte, name bytes, then a two-byte slot. For p = 100 and length 3, the name occupies
  // 102–104, the slot 105–106, and end is 107.
  const auto end = static_cast<std::uint16_t>(p + 2 + length + 2);
  if (length == 0 || length > kMaxLabelName || end > line.cr) raise(Msg::SyntaxError);
  return end;
}

std::span<const std::uint8_t> entryName(const LabelEntry& e) { return {e.name.data(), e.length}; }

// Linear search; the first entry with an equal name wins, and -1 means none.
int findEntry(const ProgramStore& store, std::span<const std::uint8_t> name) {
  for (int i = 0; i < store.labelCount; ++i) {
    if (sameName(entryName(store.labels[i]), name)) return i;
  }
  return -1;
}

}  // namespace

bool sameName(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // A lead byte and its trail byte are compared exactly and the trail is skipped, so a trail
    // byte that falls in 'a'..'z' is not case-folded. A lead byte in the last position is compared
    // as ASCII.
    if (isDoubleByteLead(a[i]) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
    } else if (upper(a[i]) != upper(b[i])) {
      return false;
    }
  }
  return true;
}

std::span<const std::uint8_t> labelName(Machine& m, std::uint16_t tokenPos) {
  const std::uint8_t length = *m.data(tokenPos + 1);
  return {m.data(tokenPos + 2), length};
}

void invalidateLabelTable(Machine& m) {
  // The count is cleared too, so lookups see no stale entries before the rebuild.
  m.store.labelsValid = false;
  m.store.labelCount = 0;
}

void buildLabelTable(Machine& m) {
  if (m.store.labelsValid) return;
  ProgramStore& store = m.store;
  store.labelCount = 0;
  forEachLine(m, [&](const StoredLine& line) {
    const std::uint16_t p = definitionAt(m, line);
    if (!p) return;
    const std::uint16_t end = labelEnd(m, p, line);
    const auto name = labelName(m, p);
    if (findEntry(store, name) >= 0 || store.labelCount == kMaxLabels) {
      // The count is reset before raising, so the table is left empty and still marked invalid.
      const Msg msg = findEntry(store, name) >= 0 ? Msg::LabelDuplicate : Msg::LabelsTooMany;
      store.labelCount = 0;
      m.run.pc = p;  // the report names the line of the offending definition
      raise(msg);
    }
    LabelEntry& e = store.labels[store.labelCount++];
    e.length = static_cast<std::uint8_t>(name.size());
    std::copy(name.begin(), name.end(), e.name.begin());
    // The target is the position after the definition's slot.
    e.target = end;
  });
  // Set only after the whole walk, so a raise during the walk leaves the table invalid and the
  // next call rebuilds it.
  store.labelsValid = true;
}

int findLabel(Machine& m, std::uint16_t tokenPos) { return findLabelNamed(m, labelName(m, tokenPos)); }

int findLabelNamed(Machine& m, std::span<const std::uint8_t> name) {
  buildLabelTable(m);
  return findEntry(m.store, name);
}

std::uint8_t labelIndex(Machine& m, std::uint16_t tokenPos) {
  const int i = findLabel(m, tokenPos);
  if (i < 0) raise(Msg::UndefinedLine);
  return static_cast<std::uint8_t>(i);
}

std::uint16_t labelLookup(Machine& m, std::uint16_t tokenPos) {
  return m.store.labels[labelIndex(m, tokenPos)].target;
}

std::uint8_t appendLabel(Machine& m, std::span<const std::uint8_t> name, std::uint16_t target) {
  ProgramStore& store = m.store;
  if (store.labelCount == kMaxLabels) raise(Msg::LabelsTooMany);
  LabelEntry& e = store.labels[store.labelCount];
  // A name longer than kMaxLabelName is cut to that length; duplicates are not checked.
  e.length = static_cast<std::uint8_t>(std::min<std::size_t>(name.size(), kMaxLabelName));
  std::copy_n(name.begin(), e.length, e.name.begin());
  e.target = target;
  // Returns the new entry's index; the count is incremented only after it is read.
  return store.labelCount++;
}

std::uint16_t labelLine(Machine& m, std::uint16_t tokenPos) {
  std::uint8_t name[kMaxLabelName];
  const auto wanted = labelName(m, tokenPos);
  // The name is copied out of the code and capped at kMaxLabelName bytes before the lines are
  // walked.
  const std::size_t length = std::min<std::size_t>(wanted.size(), kMaxLabelName);
  std::copy_n(wanted.begin(), length, name);
  const std::span<const std::uint8_t> key(name, length);
  std::uint16_t found = 0;
  bool seen = false;
  forEachLine(m, [&](const StoredLine& line) {
    // After the first match, later lines are ignored, so the earliest definition in the text wins.
    if (seen) return;
    const std::uint16_t p = definitionAt(m, line);
    // labelEnd is called for its bounds checks before the name is read; its result is never zero,
    // so it does not decide the match.
    if (p && labelEnd(m, p, line) && sameName(labelName(m, p), key)) {
      found = line.number;
      seen = true;
    }
  });
  if (!seen) raise(Msg::UndefinedLine);
  return found;
}

}  // namespace kestra::text
