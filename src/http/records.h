#pragma once
// JSON forms of the engine's records.
#include "core/json.h"
#include "core/result.h"
#include "http/types.h"

namespace quvo::http {

// Keys in the fixed order body, contentType, status, statusText, timeMs, sizeBytes, headers.
core::OrderedJson to_json(const NativeResponseInfo& info);

// Object form (any key order, unknown keys ignored) or an array of the five values.
core::Result<MultipartPartPayload> read_multipart_part(const core::Json& record);

// The send command's argument object: required requestId, method, url, headers (object of
// text), useSystemProxy, logRequest; body, multipartParts and the three custom-proxy keys may
// be missing or null. Unknown keys are ignored; the failure names the key.
core::Result<SendRequestArgs> read_send_request_args(const core::Json& args);

}  // namespace quvo::http
