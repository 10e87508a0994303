// Arrays: `dim`, `erase`, array blocks in the array area and element addressing.
#pragma once
#include <cstdint>

#include "exec/variables.h"

namespace kestra {
struct Machine;
}

namespace kestra::exec {

/// `dim` array(b1[,b2[,b3]]) {, ...}. Raises Msg::CannotDo inside a routine, Msg::SyntaxError for
/// a reference that is not an array, Msg::ArrayAlreadyDefined, Msg::IllegalArrayIndex for a bad
/// bound, Msg::VariableAreaFull when the block does not fit.
void execDim(Machine& m);

/// `erase` a() {, b()}: frees the blocks and compacts the array area. Raises Msg::CannotDo inside
/// a routine, Msg::SyntaxError for a token that is not an array, Msg::UndefinedVariable.
void execErase(Machine& m);

/// Creates one array from `name(b1[,b2[,b3]])` at m.run.pc (the reference's type byte), without
/// the routine check; used by `dim` and by `dim` in a routine header. Errors as execDim.
void dimensionArray(Machine& m);

/// Reads the array reference at m.run.pc (a linked short, long or full-length array; else
/// Msg::SyntaxError), sets `code` to its type byte and returns its value-field address.
std::uint16_t arrayReference(Machine& m, std::uint8_t& code);

/// Number of elements of the array block at `seg`: (bound 1 + 1) x stride 1.
std::uint32_t elementCount(const Machine& m, std::uint16_t seg);
/// Where element `element` (counted in storage order from 0, below elementCount) of the array
/// block at `seg` lives.
VarRef elementAt(const Machine& m, std::uint8_t code, std::uint16_t field, std::uint16_t seg, std::uint32_t element);

/// Paragraphs of an array block with `totalWords` element words: floor(total / 8) + 3.
std::uint32_t arrayBlockParagraphs(std::uint64_t totalWords);
/// Words of one element of an array of the class.
std::uint16_t elementWords(const Machine& m, VarClass cls);
/// Paragraphs of the existing array block at `seg`.
std::uint32_t arrayBlockSize(const Machine& m, std::uint16_t seg, VarClass cls);

/// Reads the indices of an element of the array block at `seg` from m.run.pc (after the
/// reference) through the closing bracket and returns the element's location. Raises
/// Msg::IllegalArrayIndex.
VarRef elementAddress(Machine& m, std::uint8_t code, std::uint16_t field, std::uint16_t seg);

}  // namespace kestra::exec
