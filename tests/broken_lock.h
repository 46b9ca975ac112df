#pragma once
// Breaks a guarded value's lock the way a failing holder does, for the tests of the fallbacks.
#include <stdexcept>

#include "core/guarded.h"

template <class T>
void break_lock(quvo::core::Guarded<T>& guarded) {
  try {
    guarded.with([](T&) { throw std::runtime_error("holder failed"); });
  } catch (const std::runtime_error&) {
    // The lock is broken now.
  }
}
