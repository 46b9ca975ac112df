#pragma once
// JSON forms of the engine's records.
#include "core/json.h"
#include "core/result.h"
#include "http/types.h"

namespace quvo::http {

// Keys in the fixed order body, contentType, status, statusText, timeMs, sizeBytes, headers.
core::OrderedJson to_json(const NativeResponseInfo& info);
// The same, taking the body and headers over instead of copying them.
core::OrderedJson to_json(NativeResponseInfo&& info);

// Object form (any key order, unknown keys ignored) or an array of the five values.
core::Result<MultipartPartPayload> read_multipart_part(const core::Json& record);

}  // namespace quvo::http
