/*
 * Closes data files alone, or data files then redirections, which also resets the output masks.
 */
#include "files/open_files.h"

#include "files/redirection.h"
#include "machine/machine.h"

namespace kestra::files {

void closeDataFiles(Machine& m) { m.files.closeDataFiles(); }

void closeAllFiles(Machine& m) {
  closeDataFiles(m);
  closeRedirections(m);
}

}  // namespace kestra::files
