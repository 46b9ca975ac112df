#pragma once
// Owners of the WebKit and libsoup values that are not GObjects (see core/glib_ptr.h).
#include <webkit2/webkit2.h>

#include "core/glib_ptr.h"

namespace quvo::shell {

using UserScriptPtr = core::GPtr<WebKitUserScript, &webkit_user_script_unref>;
using MessageReplyPtr = core::GPtr<WebKitScriptMessageReply, &webkit_script_message_reply_unref>;
using SoupHeadersPtr = core::GPtr<SoupMessageHeaders, &soup_message_headers_unref>;

}  // namespace quvo::shell
