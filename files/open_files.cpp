#include "files/open_files.h"

#include "machine/machine.h"

namespace kestra::files {

void closeDataFiles(Machine& m) { m.files.closeDataFiles(); }

void closeAllFiles(Machine& m) { closeDataFiles(m); }

}  // namespace kestra::files
