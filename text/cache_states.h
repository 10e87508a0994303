// The undo operations of the cached positions in the program text, and the resolving of line
// references that `renum` needs. Each undo runs only when its flag is set and clears it; callers
// name the ones their operation needs:
//
//   storing a line, `delete`, `vchg`: undo references, unlink, clear slots, labels invalid
//   `list`, `xref`, `edit`, saving:   undo references
//   `vlist`, `vxref`:                 undo references, unlink
//   `new`:                            undo references, unlink, labels invalid
//   `renum`:                          resolve line references, then undo them
#pragma once
#include <cstdint>

namespace kestra {
struct Machine;
}

namespace kestra::text {

/// Turns every resolved line reference (0xF4 p) back into 0xF1 and the number of the line whose
/// code starts at p, and every resolved label (0xF6) back into 0xF5 with an empty slot. Only when
/// m.store.resolved; clears it.
void undoResolvedReferences(Machine& m);

/// Writes 0 into every slot of the program (if, else, elseif, while, wend, repeat, until, jump,
/// loop, endloop, rem, and{, or{). Only when m.store.slotsFilled; clears it.
void clearSlots(Machine& m);

/// Unlinks the program's variables when linked: every reference gets its name back from its
/// variable-table entry, and m.vars.linked is cleared.
void unlinkVariables(Machine& m);
/// Writes the entry's name back over the linked reference at `pos`. A reference whose address
/// does not lead to a used entry of its kind is left alone.
void restoreReferenceName(Machine& m, std::uint16_t pos);

/// Everything a change of the text needs first: undo references, unlink, clear slots.
void undoAllCaches(Machine& m);

/// Resolves every line-number reference after goto, gosub, then, else and restore (not `restore
/// #`) into 0xF4 and sets m.store.resolved. A missing line, or goto/gosub/restore followed by
/// neither a line number nor a label, raises "Undefined line number/label" naming that line.
void resolveLineReferences(Machine& m);

}  // namespace kestra::text
