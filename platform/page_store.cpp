/*
 * Backs the single expanded-memory handle with heap pages. allocate takes the handle, reallocate
 * resizes it and release frees it.
 */
#include "platform/page_store.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "platform/host_files.h"

namespace kestra::platform {

std::uint32_t configuredEmsPages() {
  const auto setting = environment(kEmsPagesVariable);
  if (!setting) return kDefaultEmsPages;
  char* end = nullptr;
  const unsigned long v = std::strtoul(setting->c_str(), &end, 10);
  // Only a string made wholly of digits is read; "" or "12x" gives the default, and larger values
  // are capped at it.
  if (end == setting->c_str() || *end != '\0') return kDefaultEmsPages;
  return static_cast<std::uint32_t>(std::min<unsigned long>(v, kDefaultEmsPages));
}

bool PageStore::allocate(std::uint32_t pages) {
  if (!installed() || handle_) return false;
  // reallocate refuses to work without the handle, so the handle is taken first and given back if
  // the pages cannot be had.
  handle_ = true;
  if (reallocate(pages)) return true;
  handle_ = false;
  return false;
}

bool PageStore::reallocate(std::uint32_t pages) {
  if (!handle_ || pages > limit_) return false;
  const std::size_t before = pages_.size();
  try {
    while (pages_.size() < pages) pages_.push_back(std::make_unique<std::uint8_t[]>(kEmsPageBytes));
  } catch (const std::bad_alloc&) {
    // If memory runs out, the pages added on this call are dropped again, leaving the old count.
    pages_.resize(before);
    return false;
  }
  // Shrinking drops pages from the end; new pages from make_unique are zero-filled.
  pages_.resize(pages);
  return true;
}

void PageStore::release() {
  handle_ = false;
  pages_.clear();
  pages_.shrink_to_fit();
}

}  // namespace kestra::platform
