#pragma once
// What the shell builds the application from: the configuration, the capability and the
// stored interface. Display-free, so the context is checked and tested without GTK.
#include "config/app_config.h"
#include "shell/asset_store.h"

namespace quvo::shell {

struct GeneratedContext {
  const config::AppConfig* config = nullptr;
  const config::Capability* capability = nullptr;
  const InterfaceAssetStore* assets = nullptr;
};

}  // namespace quvo::shell
