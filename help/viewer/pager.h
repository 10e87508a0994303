// The viewer's pager: one text on the whole terminal, moved with the arrows, PgUp/PgDn, Home/End,
// space and b; `/` searches, `n` finds the next match; q or ESC leaves.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace kestra::help {

/// Shows `lines` until the user leaves; `name` stands in the status line.
void showInPager(const std::vector<std::string>& lines, std::string_view name);

/// The first line at or after `from`, wrapping round to the top, that holds `word` (ASCII case
/// ignored); `from` itself when none does.
std::size_t findLine(const std::vector<std::string>& lines, std::string_view word, std::size_t from);

}  // namespace kestra::help
