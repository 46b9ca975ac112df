#pragma once
// The generated context: configuration, capability and stored interface, checked once at
// start-up on a thread of its own with an 8 MiB stack.
#include <cstddef>

#include "core/result.h"
#include "shell/asset_store.h"
#include "shell/shell_context.h"

namespace quvo::app {

inline constexpr std::size_t k_context_stack_bytes = 8 * 1024 * 1024;

// Fails on build data that cannot make an application: a version that is not semantic, a
// malformed development address, no window "main", or a window page missing from the store.
core::Result<shell::GeneratedContext> build_generated_context(const config::AppConfig& config,
                                                              const config::Capability& capability,
                                                              const shell::AssetStore& assets);

// Runs build_generated_context on the context thread and waits for it. A thread that cannot be
// started, or a construction that throws, comes back as an error.
core::Result<shell::GeneratedContext> build_context_on_thread(const config::AppConfig& config,
                                                              const config::Capability& capability,
                                                              const shell::AssetStore& assets);

}  // namespace quvo::app
