// Help requests: handing a topic to the help viewer, from the `help` statement or from the editor's
// help key.
#pragma once
#include <string>
#include <string_view>

namespace kestra {
struct Machine;
}

namespace kestra::help {

/// Environment variable naming the viewer program; set but empty, there is none.
constexpr const char* kViewerVariable = "KESTRA_HELP";
/// The viewer looked for beside the interpreter when the variable is unset.
constexpr const char* kDefaultViewer = "kestra-help";
/// Bytes that must be free above the used variable heap for a request.
constexpr unsigned kRequestRoomBytes = 16384;

/// The `help` statement: `help` [string expression]. Runs the viewer on the topic, an empty topic
/// when the statement ends at once. Raises Msg::SyntaxError for a value that is not a string and
/// Msg::CannotDo when the request fails.
void execHelp(Machine& m);

/// Runs the viewer on `topic`: checks the room above the heap, writes the topic buffer (length word
/// and bytes) there, hands the console to the viewer and takes it back. False when there is not
/// room, no viewer, or the viewer could not run or failed.
bool requestHelp(Machine& m, std::string_view topic);

/// The topic of the editor's help key: the word at `cursor` in `cells`, the screen's characters in
/// reading order. Walks left over letters and digits (at most 16 cells) to the word's start, which
/// a `#` or `_` may open; `fn...` gives "fn"; a word followed by " #" gains the `#` (print#).
/// Empty when no word starts there.
std::string topicAtCursor(std::string_view cells, std::size_t cursor);

}  // namespace kestra::help
