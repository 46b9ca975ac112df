#pragma once
// Large text buffers (response bodies and the answers made of them) filled once, front to back.
#include <cstddef>
#include <string>

namespace quvo::core {

// Reserves room for `size` bytes and, for a large buffer, asks the system to back it with huge
// pages, so filling it takes a few hundred page faults instead of one per 4 KiB.
void reserve_large(std::string& text, std::size_t size);

}  // namespace quvo::core
