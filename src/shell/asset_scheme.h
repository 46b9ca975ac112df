#pragma once
// The stored-interface scheme quvo://localhost/: the files of the built interface, served
// from the table in the executable with the path rules of asset_store.h, and the large command
// answers kept for the page (answer_stream.h). Main thread.
#include <webkit2/webkit2.h>

#include "shell/answer_stream.h"
#include "shell/asset_store.h"

namespace quvo::shell {

inline constexpr const char* k_app_scheme = "quvo";

// Registers the scheme on the context, secure (for crypto.randomUUID and the other
// secure-context features) and CORS-enabled (for the page's module scripts). What it serves
// must outlive the context.
struct SchemeContent {
  const InterfaceAssetStore* assets = nullptr;
  KeptAnswers* answers = nullptr;
};
void register_asset_scheme(WebKitWebContext* context, const SchemeContent& content);

}  // namespace quvo::shell
