// The help pages: plain-text files, each with a few marker lines that name its topics. Loads them,
// finds the page of a topic, searches their text, and reads the example each page ends with.
//
// A page file holds, in any order with its text:
//   %topic SPELLING   a keyword the page explains (one line per spelling, lower case)
//   %pending [MESSAGE] its example uses what the interpreter does not run yet, and so gives
//                     MESSAGE ("Syntax error" when none is named)
// Every other line is the text shown. The first shown line is the page's title. The example is
// the block of lines indented by four blanks after a line "Example:"; within it a line "> TEXT"
// is typed at the prompt and every other line is output the interpreter shows.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace kestra::help {

struct Example {
  std::vector<std::string> typed;   // lines typed, in order
  std::vector<std::string> output;  // lines shown, without the four-blank indent
};

struct Page {
  std::string file;                 // file name in the page folder
  std::vector<std::string> topics;  // spellings it explains
  std::vector<std::string> lines;   // the text shown, without marker lines
  bool pending = false;
  std::string pendingMessage;       // the message the example gives while it is pending
  Example example;

  /// The first shown line, or the file name.
  std::string title() const;
};

class PageLibrary {
 public:
  /// Reads every *.txt file of `folder`; an empty library when there is none.
  static PageLibrary load(const std::string& folder);

  const std::vector<Page>& pages() const { return pages_; }
  /// The page of `topic`: ASCII case and blanks around it do not matter, and a function may be
  /// named with or without its `(` (or `{`). Null when no page has that topic.
  const Page* find(std::string_view topic) const;
  /// Pages whose text holds `word`, ignoring ASCII case, in file order.
  std::vector<const Page*> search(std::string_view word) const;

 private:
  std::vector<Page> pages_;
};

/// Parses the text of one page file.
Page parsePage(std::string file, std::string_view text);

/// The topic as pages name it: blanks around it removed, ASCII letters in lower case.
std::string normalTopic(std::string_view topic);

}  // namespace kestra::help
