// `freeze` and `melt`: the whole work space written to an image file and read back
// (files/work_space_image.h has the format). Both are entered with m.run.pc just after their
// keyword and end at the command loop with its prompt.
#pragma once

#include "files/work_space_image.h"

namespace kestra {
struct Machine;
}

namespace kestra::files {

/// `freeze` [name]: writes the image (default ZQ.ICE; a name without extension gets .ICE, a path
/// gets ZQ.ICE in it) through a temporary file that replaces the old one only when complete. With
/// expanded memory prepared it writes "cannot freeze including ema-arrays" and nothing else. A
/// freeze inside a running program ends the run. Raises "No program to save", "Illegal parameter"
/// for a name that is no string, "Write protected", "Disk full", "Disk error".
bool execFreeze(Machine& m);

/// `melt` [name]: replaces the whole state by the image's, moves the `time$` reference over the
/// time spent frozen. Raises "No file", "Disk error", and "Cannot melt" (nothing changed) for a
/// file that is no consistent image of this build and work-space size.
bool execMelt(Machine& m);

/// The `time$` reference (a moment of the week) after melting at `now` an image frozen at
/// `frozen`: moved forward by the time in between, with carries through minutes, hours and days
/// modulo a week, so the elapsed time goes on from where it stood when the image was written.
FreezeMoment referenceAfterMelt(const FreezeMoment& reference, const FreezeMoment& frozen, const FreezeMoment& now);

}  // namespace kestra::files
