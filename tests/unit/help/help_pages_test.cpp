// The help pages: every keyword of the keyword tables has a page, and every page's example runs
// in the interpreter and shows what the page says. An example marked %pending uses what the
// interpreter cannot run yet: while it gives the message its mark names ("Syntax error" unless
// another is named) it is skipped; once it runs it must run without an error message (and the
// mark should go, so that its output is compared too).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "help/viewer/page_library.h"
#include "machine/messages.h"
#include "text/keywords.h"

extern char** environ;

namespace kestra::help {
namespace {

/// Lines the interpreter writes before the first prompt in line mode.
constexpr std::size_t kStartLines = 2;
constexpr std::string_view kPrompt = "OK";
constexpr Msg kLastMessage = Msg::WordMustBeBigger;

PageLibrary library() { return PageLibrary::load(KESTRA_TEST_HELP_PAGES); }

std::string trimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

/// Runs the typed lines in kestra32 in line mode, from a scratch folder; the lines it shows
/// between the prompts, trailing blanks removed.
std::vector<std::string> runExample(const Example& ex) {
  const auto work = std::filesystem::temp_directory_path() / ("kestra_help_" + std::to_string(getpid()));
  std::filesystem::create_directories(work);
  const auto in = work / "in.txt";
  const auto out = work / "out.txt";
  {
    std::ofstream typed(in);
    for (const auto& line : ex.typed) typed << line << '\n';
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, work.c_str());
  const char* program = KESTRA_TEST_INTERPRETER;
  char* argv[] = {const_cast<char*>(program), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (spawned == 0) waitpid(pid, &status, 0);

  std::vector<std::string> shown;
  std::ifstream result(out);
  std::string line;
  for (std::size_t n = 0; std::getline(result, line); ++n) {
    line = trimRight(line);
    if (n >= kStartLines && line != kPrompt) shown.push_back(line);
  }
  std::filesystem::remove_all(work);
  return shown;
}

/// The first error message shown (without its " in LINE"), or nothing.
std::optional<std::string> errorIn(const std::vector<std::string>& lines) {
  for (const auto& line : lines) {
    for (int i = 0; i <= static_cast<int>(kLastMessage); ++i) {
      const std::string text(messageText(static_cast<Msg>(i)));
      if (line == text || line.rfind(text + " in ", 0) == 0) return text;
    }
  }
  return std::nullopt;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

TEST(HelpPages, EveryKeywordHasAPage) {
  const PageLibrary pages = library();
  for (const auto table : {text::KeywordTable::A, text::KeywordTable::B, text::KeywordTable::C, text::KeywordTable::D}) {
    for (const text::Keyword& k : text::keywords(table)) {
      EXPECT_NE(pages.find(k.spelling), nullptr) << "no help page for the keyword \"" << k.spelling << "\"";
    }
  }
}

TEST(HelpPages, TopicsLeadToTheirPages) {
  const PageLibrary pages = library();
  struct Case {
    const char* topic;
    const char* pageTopic;
  };
  constexpr Case kCases[] = {
      {"gcd(", "gcd("}, {"GCD", "gcd("}, {" gcd ", "gcd("}, {"left$", "left("},
      {"print#", "print#"}, {"fn", "fn"}, {"go to", "goto"},
  };
  for (const auto& c : kCases) {
    const Page* page = pages.find(c.topic);
    ASSERT_NE(page, nullptr) << c.topic;
    EXPECT_NE(std::find(page->topics.begin(), page->topics.end(), c.pageTopic), page->topics.end()) << c.topic;
  }
  EXPECT_EQ(pages.find("no such word"), nullptr);
  EXPECT_EQ(pages.find(""), nullptr);
}

TEST(HelpPages, EveryExampleRuns) {
  const PageLibrary pages = library();
  ASSERT_FALSE(pages.pages().empty());
  for (const Page& page : pages.pages()) {
    if (page.example.typed.empty()) continue;
    SCOPED_TRACE(page.file);
    const auto shown = runExample(page.example);
    const auto error = errorIn(shown);
    if (page.pending) {
      if (error && *error == page.pendingMessage) continue;
      EXPECT_FALSE(error) << "the example gives " << *error;
      if (shown != page.example.output) {
        std::printf("%s: the pending example now runs, showing:\n%s", page.file.c_str(), joined(shown).c_str());
      } else {
        std::printf("%s: the pending example now runs as shown; its %%pending mark can go\n", page.file.c_str());
      }
      continue;
    }
    EXPECT_EQ(joined(shown), joined(page.example.output));
  }
}

}  // namespace
}  // namespace kestra::help
