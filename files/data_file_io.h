// Reading and writing the bytes of numbered data files, shared by the statements of data files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "files/dos_name.h"
#include "machine/file_state.h"

namespace kestra {
struct Machine;
}

namespace kestra::files {

/// Size of the value-file and array-file headers.
constexpr std::size_t kDataHeaderBytes = 16;
constexpr std::size_t kFractionOffset = 8;

/// Reads up to out.size() bytes of an input file through its buffer; returns the count and adds
/// it to the bytes read. Raises "Disk error" when the host read fails.
std::size_t readData(DataFile& f, std::span<std::uint8_t> out);
/// Reads the next look-ahead: a byte of a text file (a mark 26 ends it), a header word of a
/// value file; DataFile::kNoMoreData at the end.
void readLookAhead(DataFile& f);
/// Writes to an output file; a failure closes the file and raises "Disk error" or "Disk full".
void writeData(Machine& m, std::size_t n, std::span<const std::uint8_t> bytes);

/// Reads the file number literal after `#` at m.run.pc (0..10), raising "Illegal parameter" for
/// anything else; `#` itself must stand there ("Syntax error").
std::size_t fileNumberLiteral(Machine& m);

/// The array-file forms of `open`, at m.run.pc after `as`: `file1(`m`)` [`word` w] creates,
/// `file1` opens an existing file.
void openArrayFile(Machine& m, const DosName& name);
/// Closes the array file whose token (`file1` .. `file3` without bracket) is at m.run.pc, if
/// it stands there; false otherwise.
bool closeArrayFileAt(Machine& m);

}  // namespace kestra::files
