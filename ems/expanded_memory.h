// Expanded-memory arrays: up to sixteen arrays of one or two indices whose elements live in the
// page store. Each descriptor of the EMA table (in the emulated memory) gives an array's base
// address in the store's space and its two bounds; every element takes `elementSize` bytes and
// holds one value (header and words).
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace kestra {
struct Machine;
}

namespace kestra::ems {

constexpr unsigned kArrays = 16;
constexpr std::uint16_t kDescriptorBytes = 32;
/// The descriptor table and the reserve behind it, marked undefined together.
constexpr std::uint16_t kDescriptorAreaBytes = 1024;
/// Bounds and indices are one-word values; this one is refused as a bound.
constexpr std::uint16_t kRefusedBound = 0xFFFF;
/// Largest element and the size above which a computed element size is halved.
constexpr std::uint16_t kMaxElementBytes = 1024;
constexpr std::uint16_t kHalvingThreshold = 1088;
/// Lowest page-frame segment and driver version the arrays accept.
constexpr std::uint16_t kLowestFrameSegment = 0xA000;
constexpr std::uint16_t kLowestVersion = 0x40;
/// The space may reach up to (this + 1) x 64 KB.
constexpr std::uint32_t kHighestTopWindow = 512;
/// Pages come in whole 64 KB windows of four.
constexpr std::uint32_t kPagesPerWindow = 4;

/// One array's descriptor.
struct Descriptor {
  std::uint32_t base = 0;
  std::uint16_t bound1 = 0;
  std::uint16_t bound2 = 0;
  bool defined = false;
};

/// Why expanded memory could not be prepared; each but Ready has a message that is printed (not
/// raised), after which the statement ends at the prompt.
enum class Readiness : std::uint8_t { Ready, NoDriver, LowFrame, OldDriver };
std::string_view readinessMessage(Readiness r);

/// Prepares expanded memory unless it is prepared: takes a handle of no pages, sets the top to 0,
/// undefines every array and sets the element size from the word setting. Returns why it could
/// not; raises Msg::EmaAreaFull when the handle is refused.
Readiness prepare(Machine& m);
/// Returns the handle and every page (reset of the variables).
void release(Machine& m);

/// Element size for values of `words` words: the smallest power of two not below 2 (words + 1),
/// halved when it exceeds 1088 bytes.
std::uint16_t elementSizeFor(std::uint16_t words);
/// Sets the element size for values of `words` words and undefines every array (top 0); the
/// pages stay with the handle. Expanded memory must be prepared.
void setElementWords(Machine& m, std::uint16_t words);

Descriptor descriptor(const Machine& m, unsigned k);
void setDescriptor(Machine& m, unsigned k, const Descriptor& d);
/// The four descriptor words of array k as they stand, to be put back later (local arrays).
using DescriptorWords = std::array<std::uint16_t, 4>;
DescriptorWords descriptorWords(const Machine& m, unsigned k);
void setDescriptorWords(Machine& m, unsigned k, const DescriptorWords& words);
/// Gives back the space above `top` when it lies below the current top (arrays made by a routine
/// that returns); their pages stay with the handle.
void lowerTop(Machine& m, std::uint32_t top);

/// Defines array k with bounds b1 and b2 at the top. Raises Msg::ArrayAlreadyDefined,
/// Msg::IllegalParameter for a bound of 65535, Msg::EmaAreaFull when the space or the pages are
/// not there (array k stays undefined, the top unchanged). Every element then holds 0.
void defineArray(Machine& m, unsigned k, std::uint16_t b1, std::uint16_t b2);

/// Byte address of element `n` (row-major number) of the array described by `d`.
std::uint32_t elementAddress(const Machine& m, const Descriptor& d, std::uint32_t n);
/// Host pointer to the element at `address`.
std::uint8_t* elementAt(Machine& m, std::uint32_t address);
/// The defined array k: Msg::UndefinedVariable when expanded memory is not prepared or array k is
/// not defined.
Descriptor definedArray(const Machine& m, unsigned k);
/// Host pointer to element (i, j) of array k. Raises as definedArray, and Msg::IllegalParameter
/// for an index above its bound.
std::uint8_t* element(Machine& m, unsigned k, std::uint16_t i, std::uint16_t j);

}  // namespace kestra::ems
