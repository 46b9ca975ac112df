#pragma once
// A value behind a mutex that is marked broken ("poisoned") when a holder throws.
// Callers of a broken lock get no access and pick their own fallback, so a fault in one
// command never turns into a crash or a silently inconsistent value in the next.
#include <atomic>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

namespace quvo::core {

template <class T>
class Guarded {
 public:
  Guarded() = default;
  explicit Guarded(T initial) : value_(std::move(initial)) {}

  // Runs fn(T&) under the lock. Non-void fn: the result, or nullopt when the lock is broken.
  // Void fn: true when it ran. An exception from fn breaks the lock and propagates.
  template <class F>
  auto with(F&& fn) {
    using R = std::invoke_result_t<F, T&>;
    std::lock_guard lock(mutex_);
    if constexpr (std::is_void_v<R>) {
      if (poisoned_.load()) return false;
      run(fn);
      return true;
    } else {
      if (poisoned_.load()) return std::optional<R>{};
      return std::optional<R>{run(fn)};
    }
  }

  bool poisoned() const { return poisoned_.load(); }

 private:
  template <class F>
  decltype(auto) run(F& fn) {
    try {
      return fn(value_);
    } catch (...) {
      poisoned_.store(true);
      throw;
    }
  }

  std::mutex mutex_;
  std::atomic<bool> poisoned_{false};
  T value_{};
};

// A value written at most once and then only read (the data-file paths, the shared clients).
template <class T>
class SetOnce {
 public:
  // Returns false and keeps the first value when already set.
  bool set(T value) {
    std::lock_guard lock(mutex_);
    if (value_) return false;
    value_.emplace(std::move(value));
    return true;
  }
  std::optional<T> get() const {
    std::lock_guard lock(mutex_);
    return value_;
  }

 private:
  mutable std::mutex mutex_;
  std::optional<T> value_;
};

}  // namespace quvo::core
