/*
 * Parses plain-text help pages and looks them up. Lines starting with "%topic " name the page's
 * topics, and a "%pending" line marks the page with a message. Every other line, right-trimmed,
 * forms the body, whose trailing empty lines are dropped. The first body line that is exactly
 * "Example:" opens an indented block of typed input and expected output. load parses every .txt
 * file of a folder in name order; find and search then walk those pages in that order.
 */
#include "help/viewer/page_library.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kestra::help {
namespace {

// The blank is part of the mark, so a bare "%topic" line stays in the body.
constexpr std::string_view kTopicMark = "%topic ";
// No blank here: "%pending Overflow" names the message "Overflow", and a bare "%pending" gets
// kNotYetMessage.
constexpr std::string_view kPendingMark = "%pending";
constexpr std::string_view kNotYetMessage = "Syntax error";
constexpr std::string_view kExampleHeading = "Example:";
constexpr std::string_view kExampleIndent = "    ";
constexpr std::string_view kTypedMark = "> ";

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

std::string lowerCase(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), lowerAscii);
  return out;
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::string_view trimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

/// Reads the example block that starts after line `heading` of `lines`: up to the first line
/// with text that is not indented. Empty lines inside it are empty output lines.
Example readExample(const std::vector<std::string>& lines, std::size_t heading) {
  // Example: heading at 3, then "    > x", "", "Next" gives end 6, and the trailing empty line
  // brings it back to 5.
  std::size_t end = heading + 1;
  while (end < lines.size() && (lines[end].empty() || startsWith(lines[end], kExampleIndent))) ++end;
  while (end > heading + 1 && lines[end - 1].empty()) --end;
  Example ex;
  for (std::size_t i = heading + 1; i < end; ++i) {
    // The min keeps empty lines, shorter than the indent, from cutting past their end.
    const std::string_view body = std::string_view(lines[i]).substr(std::min(lines[i].size(), kExampleIndent.size()));
    if (startsWith(body, kTypedMark)) {
      ex.typed.emplace_back(body.substr(kTypedMark.size()));
    } else {
      ex.output.emplace_back(body);
    }
  }
  return ex;
}

}  // namespace

std::string Page::title() const { return lines.empty() ? file : lines.front(); }

// Only blanks are trimmed, not tabs, before the ASCII lower-casing.
std::string normalTopic(std::string_view topic) {
  while (!topic.empty() && topic.front() == ' ') topic.remove_prefix(1);
  while (!topic.empty() && topic.back() == ' ') topic.remove_suffix(1);
  return lowerCase(topic);
}

Page parsePage(std::string file, std::string_view text) {
  Page page;
  page.file = std::move(file);
  std::istringstream in{std::string(text)};
  std::string raw;
  while (std::getline(in, raw)) {
    const std::string_view line = trimRight(raw);
    if (startsWith(line, kTopicMark)) {
      page.topics.emplace_back(line.substr(kTopicMark.size()));
    } else if (startsWith(line, kPendingMark)) {
      page.pending = true;
      const std::string_view named = line.substr(std::min(line.size(), kPendingMark.size() + 1));
      page.pendingMessage = named.empty() ? kNotYetMessage : named;
    } else {
      page.lines.emplace_back(line);
    }
  }
  while (!page.lines.empty() && page.lines.back().empty()) page.lines.pop_back();
  // Only the first such heading is read; trailing empty lines were removed first, so the block
  // cannot end on them.
  const auto heading = std::find(page.lines.begin(), page.lines.end(), kExampleHeading);
  if (heading != page.lines.end()) page.example = readExample(page.lines, heading - page.lines.begin());
  return page;
}

PageLibrary PageLibrary::load(const std::string& folder) {
  PageLibrary library;
  std::error_code error;
  std::vector<std::filesystem::path> files;
  // The error_code form makes a missing or unreadable folder give an empty library instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".txt") files.push_back(entry.path());
  }
  // Sorting by path fixes the page order, and with it which page find returns first.
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    library.pages_.push_back(parsePage(path.filename().string(), text.str()));
  }
  return library;
}

const Page* PageLibrary::find(std::string_view topic) const {
  const std::string wanted = normalTopic(topic);
  if (wanted.empty()) return nullptr;
  // "gcd" tries "gcd", "gcd(", "gcd{"; "gcd(" also tries "gcd". Spellings form the outer loop, so
  // an exact topic on a later page beats "gcd(" on an earlier one. Topics are compared as stored,
  // against the lower-cased wanted.
  std::vector<std::string> spellings{wanted, wanted + "(", wanted + "{"};
  if (wanted.back() == '(' || wanted.back() == '{') spellings.push_back(wanted.substr(0, wanted.size() - 1));
  for (const auto& spelling : spellings) {
    for (const Page& page : pages_) {
      if (std::find(page.topics.begin(), page.topics.end(), spelling) != page.topics.end()) return &page;
    }
  }
  return nullptr;
}

std::vector<const Page*> PageLibrary::search(std::string_view word) const {
  std::vector<const Page*> found;
  // Lower-cased but not trimmed: blanks in the word must occur in the text. Body lines are
  // lower-cased before matching, topics are not.
  const std::string wanted = lowerCase(word);
  if (wanted.empty()) return found;
  for (const Page& page : pages_) {
    const bool hit = std::any_of(page.lines.begin(), page.lines.end(), [&](const std::string& line) {
      return lowerCase(line).find(wanted) != std::string::npos;
    }) || std::any_of(page.topics.begin(), page.topics.end(), [&](const std::string& t) {
      return t.find(wanted) != std::string::npos;
    });
    if (hit) found.push_back(&page);
  }
  return found;
}

}  // namespace kestra::help
