// The file selector on the screen: the files of a directory in cells of 16 columns, one of them
// highlighted; the arrow keys move the highlight, Enter chooses, Escape leaves, and in program mode
// any other key shows the beginning of the highlighted file.
#pragma once
#include <string_view>

#include "files/file_selector.h"

namespace kestra::files {

/// Offers the entries of `directory` (selectorEntries) on the whole screen. Chosen: the directory
/// part and the entry's full name. NoFile when there is none; Cancelled by Escape, Ctrl-C or the
/// end of input. The window is put back as it was.
Selection offerFilesOnScreen(Machine& m, std::string_view directory, SelectorMode mode);

}  // namespace kestra::files
