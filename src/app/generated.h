#pragma once
// The interface files packed from dist/ at build time (quvo-pack-assets).
#include "shell/asset_store.h"

namespace quvo::generated {
const shell::InterfaceAssetStore& interface_assets();
}
