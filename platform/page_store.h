// The expanded-memory manager: a store of 16 KB pages in host memory, handed out to one handle.
// It stands for the driver calls the interpreter makes (status, page frame, version, allocate,
// reallocate, deallocate); the pages are reached by a byte address in the handle's space, so no
// page is ever mapped into the emulated real-mode memory.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace kestra::platform {

constexpr std::uint32_t kEmsPageBytes = 16384;
/// Segment the store reports for its page frame, and the driver version (4.0).
constexpr std::uint16_t kEmsFrameSegment = 0xE000;
constexpr std::uint16_t kEmsVersion = 0x40;
/// Pages of the default store: room for the largest space the arrays may take (a top below
/// 513 x 64 KB, in whole 64 KB windows).
constexpr std::uint32_t kDefaultEmsPages = 2052;
/// Environment variable that sets the number of pages; 0 means no driver at all.
constexpr const char* kEmsPagesVariable = "KESTRA_EMS_PAGES";

/// The page count the environment asks for (kDefaultEmsPages when unset or unreadable).
std::uint32_t configuredEmsPages();

class PageStore {
 public:
  /// A store of at most `limit` pages; 0 stands for a machine without the driver.
  explicit PageStore(std::uint32_t limit = kDefaultEmsPages) : limit_(limit) {}

  bool installed() const { return limit_ != 0; }
  void setLimit(std::uint32_t limit) { limit_ = limit; }
  std::uint32_t limit() const { return limit_; }

  /// Takes the handle with `pages` pages; false when there is no driver, a handle is held already
  /// or the pages are not there.
  bool allocate(std::uint32_t pages);
  /// Grows or shrinks the handle to `pages` pages, keeping the contents of the pages that stay;
  /// new pages hold zeros. False, with nothing changed, when no handle is held or the pages are
  /// not there.
  bool reallocate(std::uint32_t pages);
  /// Returns the handle and frees every page.
  void release();

  bool holdsHandle() const { return handle_; }
  std::uint32_t pages() const { return static_cast<std::uint32_t>(pages_.size()); }
  /// Host pointer to byte `addr` of the handle's space; addr lies below pages() x kEmsPageBytes,
  /// and the bytes up to the end of its page follow contiguously.
  std::uint8_t* at(std::uint32_t addr) { return pages_[addr / kEmsPageBytes].get() + addr % kEmsPageBytes; }

 private:
  std::uint32_t limit_;
  bool handle_ = false;
  std::vector<std::unique_ptr<std::uint8_t[]>> pages_;
};

}  // namespace kestra::platform
