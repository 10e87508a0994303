// The statements of the expanded-memory arrays: `useema`, `emaword`, `dim ema(`, assignment to an
// element, and the element forms of `inc`, `dec`, `clr`, `neg` and `swap`. The statement handlers
// are entered with m.run.pc just after their keyword, the element forms and `dim ema(` with
// m.run.pc at the `ema(` token.
#pragma once

#include "ems/ema_reference.h"

namespace kestra {
struct Machine;
}

namespace kestra::exec {

/// `useema`: prepares expanded memory. Without a driver (and the like) the notice is printed and
/// the statement ends at the prompt; Msg::EmaAreaFull when the handle is refused.
void execUseema(Machine& m);
/// `emaword` [n | `*` | -n]: prepares expanded memory, sets the element size (n words; `*` the word
/// setting; nothing keeps the capacity), shows "EMA element size is " and the capacity for an
/// explicit n >= 0, and undefines every array. Msg::IllegalParameter for n beyond the word limit.
void execEmaword(Machine& m);
/// `dim ema(`[k`;`] b1[`,` b2]`)`: prepares expanded memory and
/// defines array k. Errors as ems::defineArray and ems::readIndices.
void dimensionEma(Machine& m);
/// `dim ema(` in a routine header: as dimensionEma, after saving the descriptor of the array it
/// defines on the routine stack and marking that array undefined; `return` puts it back.
void dimensionLocalEma(Machine& m);
/// `ema(...) = e` and `ema(...) op= e`. Msg::SyntaxError when no `=` follows; errors of the
/// element and Msg::Overflow.
void execEmaAssign(Machine& m);

/// An element as the target of a statement that stores a value it reads (`input #`): reads the
/// reference at the `ema(` token; storeIntoEma then stores the top value there (Msg::Overflow past
/// the element capacity) and drops it.
ems::EmaIndices readEmaTarget(Machine& m);
void storeIntoEma(Machine& m, const ems::EmaIndices& at);

/// `inc` and `dec` of an element: integers only (Msg::IllegalParameter), Msg::Overflow past the
/// element capacity.
void stepEmaElement(Machine& m, bool up);
/// `clr` of an element.
void clearEmaElement(Machine& m);
/// `neg` of an element, by the rules of `neg`.
void negateEmaElement(Machine& m);
/// `swap ema(...), ema(...)`: Msg::TypeMismatch when the second target is not an element.
void swapEmaElements(Machine& m);

}  // namespace kestra::exec
