// kestra-help: shows the help page of a keyword, the index of pages, or the pages that mention a
// word; in a terminal through the pager, otherwise as plain text on standard output.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "help/viewer/page_library.h"
#include "help/viewer/pager.h"
#include "platform/host_files.h"
#include "platform/raw_terminal.h"

namespace {

using kestra::help::Page;
using kestra::help::PageLibrary;

constexpr const char* kPagesVariable = "KESTRA_HELP_PAGES";
/// The pages' folder inside the installed data folder; the build tree keeps them at the same
/// place below the programs' own folder.
constexpr const char* kPagesFolder = "help";
constexpr const char* kBuildTreeData = "share/kestra/";
/// Longest piece of an unknown topic repeated back to the user.
constexpr std::size_t kShownTopicBytes = 60;

constexpr const char* kUsage =
    "Usage: kestra-help [TOPIC]\n"
    "       kestra-help -- TOPIC\n"
    "       kestra-help --search WORD\n"
    "Shows the help page of a keyword or function of the kestra interpreters (gcd(, print, for ...).\n"
    "Without a topic it lists every page. In a terminal the page is shown in a pager:\n"
    "arrows, PgUp/PgDn, Home/End move, / searches, n finds again, q or ESC leaves.\n"
    "The pages are read from $KESTRA_HELP_PAGES when it is set.\n"
    "  --search WORD  list the pages that mention WORD\n"
    "  --help         show this text\n"
    "  --version      show the version\n";

enum class Exit { Shown = 0, Failed = 2 };

/// KESTRA_HELP_PAGES, else the installed pages, else those of the build tree.
std::string pagesFolder() {
  if (auto named = kestra::platform::environment(kPagesVariable)) return *named;
  const std::string installed = kestra::platform::installedDataDirectory() + kPagesFolder;
  const std::string buildTree = kestra::platform::executableDirectory() + kBuildTreeData + kPagesFolder;
  return std::filesystem::is_directory(installed) ? installed : buildTree;
}

/// A topic as it may be repeated on a terminal: control bytes shown as ^X, long ones cut.
std::string shownTopic(std::string_view topic) {
  std::string out;
  for (const char ch : topic.substr(0, kShownTopicBytes)) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) {
      out += '^';
      out += static_cast<char>(c ^ 0x40);
    } else {
      out += ch;
    }
  }
  if (topic.size() > kShownTopicBytes) out += "...";
  return out;
}

void show(const std::vector<std::string>& lines, std::string_view name) {
  if (kestra::platform::onTerminal()) {
    kestra::help::showInPager(lines, name);
    return;
  }
  for (const auto& line : lines) std::printf("%s\n", line.c_str());
}

/// One line per page, its title (which names the keyword first), in the order of the titles.
std::vector<std::string> listing(const std::vector<const Page*>& pages) {
  std::vector<std::string> lines;
  for (const Page* page : pages) lines.push_back("  " + page->title());
  std::sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
    return kestra::help::normalTopic(a) < kestra::help::normalTopic(b);
  });
  return lines;
}

Exit showIndex(const PageLibrary& library) {
  const Page* index = library.find("index");
  std::vector<std::string> lines = index ? index->lines : std::vector<std::string>{};
  std::vector<const Page*> all;
  for (const Page& page : library.pages()) {
    if (&page != index) all.push_back(&page);
  }
  if (!lines.empty()) lines.emplace_back();
  const auto entries = listing(all);
  lines.insert(lines.end(), entries.begin(), entries.end());
  show(lines, "index");
  return Exit::Shown;
}

Exit showSearch(const PageLibrary& library, std::string_view word) {
  const auto found = library.search(word);
  std::vector<std::string> lines;
  if (found.empty()) {
    lines.push_back("No page mentions \"" + shownTopic(word) + "\".");
  } else {
    lines.push_back("Pages that mention \"" + shownTopic(word) + "\":");
    const auto entries = listing(found);
    lines.insert(lines.end(), entries.begin(), entries.end());
  }
  show(lines, "search");
  return Exit::Shown;
}

Exit showTopic(const PageLibrary& library, std::string_view topic) {
  if (kestra::help::normalTopic(topic).empty()) return showIndex(library);
  if (const Page* page = library.find(topic)) {
    show(page->lines, page->topics.empty() ? page->file : page->topics.front());
    return Exit::Shown;
  }
  // Answered on standard output without the pager: the user reads it in the interpreter's place.
  std::printf("No such topic: \"%s\". Try kestra-help --search WORD, or kestra-help for the index.\n",
              shownTopic(topic).c_str());
  return Exit::Shown;
}

Exit run(const std::vector<std::string>& args) {
  if (args.size() == 1 && args[0] == "--help") {
    std::fputs(kUsage, stdout);
    return Exit::Shown;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::printf("kestra-help %s\n", KESTRA_VERSION);
    return Exit::Shown;
  }
  const PageLibrary library = PageLibrary::load(pagesFolder());
  if (library.pages().empty()) {
    std::fprintf(stderr, "kestra-help: no help pages in %s\n", pagesFolder().c_str());
    return Exit::Failed;
  }
  if (args.empty()) return showIndex(library);
  if (args.size() == 2 && args[0] == "--") return showTopic(library, args[1]);
  if (args.size() == 2 && args[0] == "--search") return showSearch(library, args[1]);
  if (args.size() == 1 && args[0].rfind("--", 0) != 0) return showTopic(library, args[0]);
  std::fputs(kUsage, stderr);
  return Exit::Failed;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return static_cast<int>(run(args));
}
