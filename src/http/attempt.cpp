#include "http/attempt.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/unicode_space.h"
#include "core/utf8.h"
#include "http/request_rules.h"
#include "http/response_headers.h"
#include "http/status_text.h"

namespace quvo::http {
namespace {

constexpr long k_total_timeout_ms = 20000;
constexpr int k_max_redirects = 10;
const char* const k_cancelled = "RequestCancelled";

core::Result<std::string> read_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const auto failed = [&](int err) {
    return core::Error{"Read file failed (" + path + "): " + std::strerror(err)};
  };
  if (fd < 0) return failed(errno);
  std::string data;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return failed(err);
    }
    if (n == 0) break;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return data;
}

bool http_or_https(std::string_view url) {
  const auto origin = origin_of(url);
  return origin && (origin->starts_with("http://") || origin->starts_with("https://"));
}

}  // namespace

core::Result<std::vector<BodyPart>> read_multipart_parts(
    const std::vector<MultipartPartPayload>& parts) {
  std::vector<BodyPart> out;
  out.reserve(parts.size());
  for (const auto& part : parts) {
    BodyPart body;
    body.field_name = part.field_name;
    if (part.kind == "file") {
      if (!part.file_path || core::trim_unicode_whitespace(*part.file_path).empty()) {
        return core::Error{"Multipart file path is missing"};
      }
      body.is_file = true;
      body.file_name = part.file_name && !core::trim_unicode_whitespace(*part.file_name).empty()
                           ? *part.file_name
                           : "file";
      auto data = read_file(*part.file_path);
      if (!data.ok()) return core::Error{data.error()};
      body.data = std::move(data.value());
    } else {
      body.data = part.value.value_or("");
    }
    out.push_back(std::move(body));
  }
  return out;
}

core::Result<RawResponse> execute(const Client& client, RequestSpec spec,
                                  const std::atomic<bool>* cancel,
                                  std::chrono::steady_clock::time_point start) {
  for (int redirects = 0;; ++redirects) {
    if (cancel && cancel->load()) return core::Error{k_cancelled};
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count();
    const long remaining = k_total_timeout_ms - static_cast<long>(elapsed);
    if (remaining <= 0) {
      return core::Error{"NetworkError: Operation timed out after " +
                         std::to_string(k_total_timeout_ms) + " milliseconds"};
    }
    HopRequest hop;
    hop.client = &client.config();
    hop.method = spec.method;
    hop.url = spec.url;
    hop.headers = spec.headers;
    hop.body = spec.body ? &*spec.body : nullptr;
    hop.multipart = spec.multipart ? &*spec.multipart : nullptr;
    hop.timeout_ms = remaining;
    hop.cancel = cancel;
    HopResult result = run_hop(hop);

    switch (result.kind) {
      case HopResult::Kind::cancelled:
        return core::Error{k_cancelled};
      case HopResult::Kind::failed:
        return core::Error{"NetworkError: " + result.error};
      case HopResult::Kind::body_failed:
        return core::Error{result.error};
      case HopResult::Kind::response: {
        RawResponse raw;
        raw.status = result.status;
        raw.headers = std::move(result.headers);
        raw.body = std::move(result.body);
        const std::chrono::duration<double, std::milli> took = result.headers_at - start;
        raw.time_ms = took.count();
        return raw;
      }
      case HopResult::Kind::redirect:
        break;
    }
    if (redirects == k_max_redirects) {
      return core::Error{"NetworkError: too many redirects (more than " +
                         std::to_string(k_max_redirects) + ")"};
    }
    if (!http_or_https(result.redirect_url)) {
      return core::Error{"NetworkError: redirect to a URL that is not http or https"};
    }
    const RedirectStep step =
        redirect_step(spec.method, result.status, spec.url, result.redirect_url);
    apply_redirect_to_headers(spec.headers, step);
    if (step.drop_body) {
      spec.body.reset();
      spec.multipart.reset();
    }
    spec.method = step.method;
    spec.url = std::move(result.redirect_url);
  }
}

core::Result<NativeResponseInfo> to_native_response(RawResponse raw) {
  NativeResponseInfo info;
  info.status = static_cast<std::uint16_t>(raw.status);
  info.status_text = std::string(status_text(info.status));
  info.time_ms = raw.time_ms;
  info.content_type = content_type_or_default(raw.headers);
  info.headers = std::move(raw.headers);
  info.size_bytes = raw.body.size();
  // Valid text moves over as it is; only a body with bad sequences is copied while decoding.
  info.body =
      core::is_valid_utf8(raw.body) ? std::move(raw.body) : core::decode_utf8_lossy(raw.body);
  return info;
}

core::Result<NativeResponseInfo> send_with_client(
    const Client& client, const std::string& method, const std::string& url,
    const HeaderList& headers, const std::optional<std::string>& body,
    const std::optional<std::vector<MultipartPartPayload>>& multipart_parts,
    const std::atomic<bool>& cancel) {
  if (cancel.load()) return core::Error{k_cancelled};
  RequestSpec spec;
  spec.headers = outgoing_headers(headers, multipart_parts.has_value());
  spec.method = normalize_method(method);
  spec.url = encode_request_url(url);
  if (multipart_parts) {
    auto parts = read_multipart_parts(*multipart_parts);
    if (!parts.ok()) return core::Error{parts.error()};
    spec.multipart = std::move(parts.value());
  } else if (body && !body->empty()) {
    spec.body = *body;
  }
  if (auto checked = check_headers(spec.headers); !checked.ok()) {
    return core::Error{checked.error()};
  }
  const auto start = std::chrono::steady_clock::now();
  auto raw = execute(client, std::move(spec), &cancel, start);
  if (!raw.ok()) return core::Error{raw.error()};
  return to_native_response(std::move(raw.value()));
}

}  // namespace quvo::http
