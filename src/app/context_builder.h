#pragma once
// The generated context: configuration, capability and stored interface, checked once at
// start-up on a thread of its own with an 8 MiB stack.
#include <cstddef>

#include "core/result.h"
#include "shell/asset_store.h"
#include "shell/shell_context.h"

namespace quvo::app {

inline constexpr std::size_t k_context_stack_bytes = 8 * 1024 * 1024;

// The context that carries the stored interface, with the configuration and capability it is
// served under; reads no file. Fails on build data that cannot make an application: a version
// that is not semantic, a malformed development address, no window "main", or a window page
// missing from the store.
// NOLINTNEXTLINE(readability-identifier-naming): the name the start-up is known by
core::Result<shell::GeneratedContext> buildGeneratedContext(
    const config::AppConfig& config, const config::Capability& capability,
    const shell::InterfaceAssetStore& assets);

// Runs buildGeneratedContext on the context thread and waits for it. A thread that cannot be
// started, or a construction that throws, comes back as an error.
core::Result<shell::GeneratedContext> build_context_on_thread(
    const config::AppConfig& config, const config::Capability& capability,
    const shell::InterfaceAssetStore& assets);

}  // namespace quvo::app
