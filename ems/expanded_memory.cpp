/*
 * Manages expanded-memory arrays. A table of 32-byte descriptors in emulated memory at emaTableSeg
 * gives each array's base and bounds, while the page store holds the elements, placed one after
 * another below m.ems.top. prepare must succeed first; it sets the element size and undefines
 * every array. defineArray places a new array at the top and grows the store in whole windows, and
 * lowerTop, release and setElementWords give space back. Each layout change increments
 * layoutChanges, so blocks that cached an address can tell it went stale. element turns (k, i, j)
 * into a host pointer through the descriptor.
 */
#include "ems/expanded_memory.h"

#include <bit>
#include <cstring>

#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/value.h"

namespace kestra::ems {
namespace {

// Descriptor words: 0 holds the low base, 1 the high base, 2 bound1 and 3 bound2. Only the high
// word is tested for kUndefinedMark.
constexpr std::uint16_t kBoundWord1 = 2;
constexpr std::uint16_t kBoundWord2 = 3;
constexpr std::uint16_t kBaseHighWord = 1;
constexpr std::uint16_t kUndefinedMark = 0xFFFF;

std::uint32_t descriptorAddress(const Machine& m, unsigned k) {
  return RealMemory::linear(m.plan.emaTableSeg, static_cast<std::uint16_t>(k * kDescriptorBytes));
}

std::uint16_t descriptorWord(const Machine& m, unsigned k, std::uint16_t word) {
  return m.mem.word(descriptorAddress(m, k) + 2u * word);
}

/// Pages that hold `top` bytes, in whole windows.
std::uint32_t pagesFor(std::uint64_t top) {
  // Rounds up to whole pages, then to a multiple of four. With the 16 KB pages implied by four per
  // 64 KB window, a top of 70000 bytes needs 5 pages, which rounds to 8.
  const std::uint64_t pages = (top + platform::kEmsPageBytes - 1) / platform::kEmsPageBytes;
  return static_cast<std::uint32_t>((pages + kPagesPerWindow - 1) / kPagesPerWindow * kPagesPerWindow);
}

void undefineAll(Machine& m) {
  m.ems.top = 0;
  ++m.ems.layoutChanges;
  // All 1024 bytes are set to 0xFF, covering the sixteen 32-byte descriptors and the reserve, so
  // every high word reads as kUndefinedMark.
  std::memset(m.mem.at(descriptorAddress(m, 0)), 0xFF, kDescriptorAreaBytes);
}

}  // namespace

std::string_view readinessMessage(Readiness r) {
  switch (r) {
    case Readiness::NoDriver: return "EMS driver is not ready.";
    case Readiness::LowFrame: return "EMS address must >= A000H";
    case Readiness::OldDriver: return "EMS driver is too old.";
    case Readiness::Ready: break;
  }
  // Ready yields an empty view; the other three each have their text.
  return {};
}

Readiness prepare(Machine& m) {
  EmsState& e = m.ems;
  // Once prepared, later calls return at once and keep the arrays.
  if (e.prepared()) return Readiness::Ready;
  if (!e.store.installed()) return Readiness::NoDriver;
  if (platform::kEmsFrameSegment < kLowestFrameSegment) return Readiness::LowFrame;
  if (platform::kEmsVersion < kLowestVersion) return Readiness::OldDriver;
  // The handle is taken with one page and then shrunk to none; refusing the handle is EmaAreaFull.
  if (!e.store.allocate(1)) raise(Msg::EmaAreaFull);
  e.store.reallocate(0);
  // This also sets the top to 0 and marks every descriptor undefined.
  setElementWords(m, m.settings.wordSetting);
  return Readiness::Ready;
}

void release(Machine& m) {
  m.ems.store.release();
  m.ems.top = 0;
  // Incrementing the count makes checkBlockStillValid refuse blocks read before the release.
  ++m.ems.layoutChanges;
}

std::uint16_t elementSizeFor(std::uint16_t words) {
  // For example, words=3 gives bit_ceil(8)=8. Words=511 gives 1024, which is kept. Words=600 gives
  // bit_ceil(1202)=2048, which is above the threshold and halved to 1024.
  auto size = std::bit_ceil(2u * (words + 1u));
  if (size > kHalvingThreshold) size /= 2;
  return static_cast<std::uint16_t>(size);
}

void setElementWords(Machine& m, std::uint16_t words) {
  m.ems.elementSize = elementSizeFor(words);
  // Element size 8 gives a capacity of 3 words, because one word is the value header.
  m.ems.capacity = static_cast<std::uint16_t>(m.ems.elementSize / 2 - 1);
  undefineAll(m);
}

Descriptor descriptor(const Machine& m, unsigned k) {
  Descriptor d;
  const std::uint16_t high = descriptorWord(m, k, kBaseHighWord);
  d.defined = high != kUndefinedMark;
  // The base spans the two words, high word first in the shift.
  d.base = (std::uint32_t{high} << 16) | descriptorWord(m, k, 0);
  d.bound1 = descriptorWord(m, k, kBoundWord1);
  d.bound2 = descriptorWord(m, k, kBoundWord2);
  return d;
}

void setDescriptor(Machine& m, unsigned k, const Descriptor& d) {
  const std::uint32_t at = descriptorAddress(m, k);
  // An undefined descriptor writes kUndefinedMark into all four words, not just the tested high
  // word.
  m.mem.setWord(at, d.defined ? static_cast<std::uint16_t>(d.base) : kUndefinedMark);
  m.mem.setWord(at + 2u * kBaseHighWord, d.defined ? static_cast<std::uint16_t>(d.base >> 16) : kUndefinedMark);
  m.mem.setWord(at + 2u * kBoundWord1, d.defined ? d.bound1 : kUndefinedMark);
  m.mem.setWord(at + 2u * kBoundWord2, d.defined ? d.bound2 : kUndefinedMark);
}

DescriptorWords descriptorWords(const Machine& m, unsigned k) {
  DescriptorWords words;
  // Copies the raw words, including any undefined mark, so they can be put back unchanged by
  // setDescriptorWords.
  for (std::uint16_t i = 0; i < words.size(); ++i) words[i] = descriptorWord(m, k, i);
  return words;
}

void setDescriptorWords(Machine& m, unsigned k, const DescriptorWords& words) {
  for (std::uint16_t i = 0; i < words.size(); ++i) m.mem.setWord(descriptorAddress(m, k) + 2u * i, words[i]);
}

void lowerTop(Machine& m, std::uint32_t top) {
  // Only lowering is done; a top at or above the current one changes nothing and leaves
  // layoutChanges as it is.
  if (top >= m.ems.top) return;
  m.ems.top = top;
  ++m.ems.layoutChanges;
}

void defineArray(Machine& m, unsigned k, std::uint16_t b1, std::uint16_t b2) {
  EmsState& e = m.ems;
  if (descriptor(m, k).defined) raise(Msg::ArrayAlreadyDefined);
  if (b1 == kRefusedBound || b2 == kRefusedBound) raise(Msg::IllegalParameter);
  // Computed in 64 bits because (65534+1)^2 overflows 32. For example, bounds (9,4) give 50
  // elements, and with elementSize 16 the top rises by 800 bytes.
  const std::uint64_t elements = std::uint64_t{b1 + 1u} * (b2 + 1u);
  const std::uint64_t top = e.top + elements * e.elementSize;
  // The space must fit 32 bits and end within (kHighestTopWindow + 1) x 64 KB.
  if (top > 0xFFFFFFFFu || (top >> 16) > kHighestTopWindow) raise(Msg::EmaAreaFull);
  // Pages are secured before anything is written, so failure leaves the descriptor undefined and
  // the top unchanged.
  if (!e.store.reallocate(pagesFor(top))) raise(Msg::EmaAreaFull);
  const Descriptor d{e.top, b1, b2, true};
  // Writes a zero first word into every element, which is what leaves each element holding 0.
  for (std::uint32_t n = 0; n < elements; ++n) numbers::storeWord(elementAt(m, elementAddress(m, d, n)), 0);
  // The descriptor and the top are updated only after every element has been cleared.
  setDescriptor(m, k, d);
  e.top = static_cast<std::uint32_t>(top);
}

std::uint32_t elementAddress(const Machine& m, const Descriptor& d, std::uint32_t n) {
  // n is the row-major element number; the product is taken in 32 bits.
  return d.base + n * std::uint32_t{m.ems.elementSize};
}

std::uint8_t* elementAt(Machine& m, std::uint32_t address) { return m.ems.store.at(address); }

Descriptor definedArray(const Machine& m, unsigned k) {
  // An unprepared expanded memory is reported the same way as an undefined array.
  if (!m.ems.prepared()) raise(Msg::UndefinedVariable);
  const Descriptor d = descriptor(m, k);
  if (!d.defined) raise(Msg::UndefinedVariable);
  return d;
}

std::uint8_t* element(Machine& m, unsigned k, std::uint16_t i, std::uint16_t j) {
  const Descriptor d = definedArray(m, k);
  if (i > d.bound1 || j > d.bound2) raise(Msg::IllegalParameter);
  // Row-major: n = i x (bound2 + 1) + j. With bounds (9,4), element (2,3) is number 13.
  return elementAt(m, elementAddress(m, d, std::uint32_t{i} * (d.bound2 + 1u) + j));
}

}  // namespace kestra::ems
