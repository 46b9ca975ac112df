#include "core/large_buffer.h"

#include <sys/mman.h>

#include <cstdint>

namespace quvo::core {

void reserve_large(std::string& text, std::size_t size) {
  text.reserve(size);
  constexpr std::size_t k_huge_page = std::size_t{2} << 20;
  if (text.capacity() < 2 * k_huge_page) return;
  const auto begin = reinterpret_cast<std::uintptr_t>(text.data());
  const std::uintptr_t first = (begin + k_huge_page - 1) & ~(k_huge_page - 1);
  const std::uintptr_t last = (begin + text.capacity()) & ~(k_huge_page - 1);
  // Only a hint: without huge pages the buffer works the same, just slower to fill.
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace quvo::core
