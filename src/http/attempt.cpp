/*
 * Carries a request from its stored form to a decoded answer, following redirects one hop at a
 * time. send_with_client builds the request, reading multipart files and checking headers, and
 * execute places it in a shared Chain. next_hop starts a single transfer and hop_ended handles its
 * outcome; they call each other until `done` receives a response or an error. to_native_response
 * then turns the raw bytes into the caller's result. One cancel flag is tested before the files
 * are read, during the reads and before each hop, and is passed on to the transfer.
 */
#include "http/attempt.h"

#include <cstring>
#include <new>

#include "core/private_files.h"
#include "core/unicode_space.h"
#include "core/utf8.h"
#include "http/request_rules.h"
#include "http/response_headers.h"
#include "http/status_text.h"

namespace quvo::http {
namespace {

// Budget for the whole chain, not for each hop; it applies only when the request sets no stall
// limit.
constexpr long k_total_timeout_ms = 20000;
constexpr int k_max_redirects = 10;
const char* const k_cancelled = "RequestCancelled";

core::Error cancelled() { return core::Error{k_cancelled, 0, core::ErrorKind::Cancelled}; }
// Largest body that is still decoded on the network thread; longer ones go to the executor.
constexpr std::size_t k_inline_body = 64 * 1024;

// Regular files only (the core reader): a FIFO or a device could block for ever or never end,
// and is refused without being waited on.
core::Result<std::string> read_file(const std::string& path, const std::atomic<bool>* cancel) {
  const auto failed = [&](const std::string& reason) {
    return core::Error{"Read file failed (" + path + "): " + reason};
  };
  try {
    // A null cancel pointer means the read cannot be cancelled.
    auto data = core::read_file(path, {.max_bytes = k_file_part_limit,
                                       .cancelled = [cancel] { return cancel && cancel->load(); },
                                       .follow_symlink = true});
    if (data) return data;
    switch (data.error_code()) {
      case core::k_read_cancelled:
        return cancelled();
      case core::k_file_too_large:
        return failed("the file is larger than the limit of " +
                      std::to_string(k_file_part_limit >> 20) + " MiB");
      case core::k_not_regular_file:
        return failed(data.error());
      default:
        // The remaining codes are taken as errno values.
        return failed(std::strerror(data.error_code()));
    }
  } catch (const std::bad_alloc&) {
    return failed("not enough memory to read the file");
  }
}

// A redirect chain in flight; each hop's end (on the network thread) starts the next.
struct Chain {
  Client client;
  RequestSpec spec;
  std::shared_ptr<const std::atomic<bool>> cancel;
  // Set once and kept across redirects: both the time budget and the reported time count from
  // here.
  std::chrono::steady_clock::time_point start;
  RawDone done;
  int redirects = 0;
};

// Declared ahead because hop_ended and next_hop call each other.
void next_hop(const std::shared_ptr<Chain>& chain);

void hop_ended(const std::shared_ptr<Chain>& chain, HopResult result) {
  const auto fail = [&](std::string text) { chain->done(core::network_error(std::move(text))); };
  switch (result.kind) {
    case HopResult::Kind::Cancelled:
      return chain->done(cancelled());
    case HopResult::Kind::Failed:
      return fail("NetworkError: " + result.error);
    case HopResult::Kind::BodyFailed:
      // Keeps its own text without the "NetworkError" prefix; the AfterResponse kind, also used
      // for a failed decode in to_native_response, sets it apart from the failures above.
      return chain->done(core::Error{std::move(result.error), 0, core::ErrorKind::AfterResponse});
    case HopResult::Kind::Response: {
      RawResponse raw;
      raw.status = result.status;
      raw.headers = std::move(result.headers);
      raw.body = std::move(result.body);
      // Runs from the start of the chain to this hop's headers_at, so earlier redirects are
      // included.
      const std::chrono::duration<double, std::milli> took = result.headers_at - chain->start;
      raw.time_ms = took.count();
      return chain->done(std::move(raw));
    }
    case HopResult::Kind::Redirect:
      break;
  }
  // Tested before the count goes up, so ten redirects are followed after the first request and the
  // eleventh fails.
  if (chain->redirects == k_max_redirects) {
    return fail("NetworkError: too many redirects (more than " + std::to_string(k_max_redirects) +
                ")");
  }
  auto target = core::parse_http_url(result.redirect_url);
  if (!target.ok()) {
    // The kind of failure is recognised by the start of parse_http_url's message, so that wording
    // must stay in step with this check.
    if (target.error().starts_with("unsupported URL scheme"))
      return fail("NetworkError: redirect to a URL that is not http or https");
    return fail("NetworkError: redirect to an invalid URL: " + target.error());
  }
  RequestSpec& spec = chain->spec;
  // Worked out while spec still holds the method and URL of the hop that just ended; both are
  // replaced below.
  const RedirectStep step =
      redirect_step(spec.method, result.status, spec.url.request_target(), result.redirect_url);
  apply_redirect_to_headers(spec.headers, step);
  if (step.drop_body) {
    // A request carries either form of body, so both are cleared and the next hop sends neither.
    spec.body.reset();
    spec.multipart.reset();
  }
  spec.method = step.method;
  spec.url = std::move(target.value());
  ++chain->redirects;
  next_hop(chain);
}

void next_hop(const std::shared_ptr<Chain>& chain) {
  if (chain->cancel && chain->cancel->load()) return chain->done(cancelled());
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - chain->start)
                           .count();
  // With a stall limit the transfer is bounded by its progress and has no total limit; otherwise
  // the shared budget applies.
  const bool by_progress = chain->spec.stall_limit.count() > 0;
  const long remaining = k_total_timeout_ms - static_cast<long>(elapsed);
  // A spent budget has to end here, because a timeout_ms of 0 is what the progress mode passes.
  // After 5000 ms of earlier hops, the next one gets 15000 ms.
  if (!by_progress && remaining <= 0) {
    return chain->done(core::network_error("NetworkError: Operation timed out after " +
                                           std::to_string(k_total_timeout_ms) + " milliseconds"));
  }
  // Checked on each hop, so a request limited to https cannot be redirected to plain http.
  if (chain->spec.https_only && chain->spec.url.scheme != "https") {
    return chain->done(core::network_error(
        std::string("NetworkError: ") + (chain->redirects ? "redirect to an" : "an") +
        " address that is not https: " + chain->spec.url.request_target()));
  }
  HopRequest hop(chain->client);
  // The fields are copied, not moved, because a redirect needs the spec again for the next hop.
  hop.method = chain->spec.method;
  hop.url = chain->spec.url;
  hop.headers = chain->spec.headers;
  hop.body = chain->spec.body;
  hop.multipart = chain->spec.multipart;
  hop.timeout_ms = by_progress ? 0 : remaining;
  hop.stall_seconds = static_cast<long>(chain->spec.stall_limit.count());
  hop.cancel = chain->cancel;
  hop.body_stream = chain->spec.body_stream;
  // The callback holds the shared pointer, which keeps the chain alive while the transfer runs.
  start_hop(std::move(hop), [chain](HopResult result) { hop_ended(chain, std::move(result)); });
}

}  // namespace

// Returns the parts in their given order and stops at the first one that fails. File contents are
// loaded fully into memory.
core::Result<std::vector<BodyPart>> read_multipart_parts(
    const std::vector<MultipartPartPayload>& parts, const std::atomic<bool>* cancel) {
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
      // A missing or blank name is sent as "file".
      body.file_name = part.file_name && !core::trim_unicode_whitespace(*part.file_name).empty()
                           ? *part.file_name
                           : "file";
      auto data = read_file(*part.file_path, cancel);
      if (!data.ok()) return data.failure();
      body.data = std::move(data.value());
    } else {
      // Any kind other than "file" is treated as text, and a missing value becomes empty.
      body.data = part.value.value_or("");
    }
    out.push_back(std::move(body));
  }
  return out;
}

void execute(const Client& client, RequestSpec spec,
             std::shared_ptr<const std::atomic<bool>> cancel,
             std::chrono::steady_clock::time_point start, RawDone done) {
  auto chain = std::make_shared<Chain>(
      Chain{client, std::move(spec), std::move(cancel), start, std::move(done)});
  next_hop(chain);
}

core::Result<NativeResponseInfo> to_native_response(RawResponse raw) {
  NativeResponseInfo info;
  info.status = static_cast<std::uint16_t>(raw.status);
  info.status_text = std::string(status_text(info.status));
  info.time_ms = raw.time_ms;
  // Read before the headers are moved away on the next line.
  info.content_type = content_type_or_default(raw.headers);
  info.headers = std::move(raw.headers);
  // Counts the bytes received, before decoding can change the length: a single stray 0xFF byte
  // counts as 1 but becomes three bytes of text.
  info.size_bytes = raw.body.size();
  // Valid text moves over as it is; only a body with bad sequences is decoded into a new
  // text, and the bytes are let go of at once.
  if (core::is_valid_utf8(raw.body)) {
    info.body = std::move(raw.body);
  } else {
    try {
      info.body = core::decode_utf8_lossy(raw.body);
    } catch (const std::bad_alloc&) {
      return core::Error{std::string(k_out_of_memory_failure) + " to decode the response body (" +
                             std::to_string(info.size_bytes) + " bytes)",
                         0, core::ErrorKind::AfterResponse};
    }
  }
  return info;
}

// Blocks the calling thread while files are read, so call it from a worker. Failures before the
// first hop reach `done` on that same thread.
void send_with_client(const Client& client, std::shared_ptr<const Outgoing> request,
                      std::shared_ptr<const std::atomic<bool>> cancel, core::Executor executor,
                      ResponseDone done) {
  auto work = [client, request = std::move(request), cancel, executor, done]() mutable {
    if (cancel && cancel->load()) return done(cancelled());
    RequestSpec spec;
    spec.headers = outgoing_headers(request->headers, request->multipart_parts.has_value());
    spec.method = normalize_method(request->method);
    spec.url = request->url;
    // Multipart parts take precedence over a plain body, and an empty plain body is sent as none.
    if (request->multipart_parts) {
      auto parts = read_multipart_parts(*request->multipart_parts, cancel.get());
      if (!parts.ok()) return done(parts.failure());
      spec.multipart = std::make_shared<const std::vector<BodyPart>>(std::move(parts.value()));
    } else if (request->body && !request->body->empty()) {
      spec.body = request->body;
    }
    if (auto checked = check_headers(spec.headers); !checked.ok()) {
      return done(checked.failure());
    }
    // The clock starts after the files are read, so slow disks use up none of the time budget.
    const auto start = std::chrono::steady_clock::now();
    execute(client, std::move(spec), cancel, start,
            [executor, done](core::Result<RawResponse> raw) {
              // A short answer is finished here; a long body is decoded on the pool so the
              // network thread goes on with the other transfers.
              const bool short_answer = !raw.ok() || raw.value().body.size() <= k_inline_body;
              // Takes over the result, which is why the size was looked at beforehand.
              auto finish = [done, raw = std::move(raw)]() mutable {
                if (!raw.ok()) return done(raw.failure());
                done(to_native_response(std::move(raw.value())));
              };
              if (short_answer) return finish();
              (void)executor(std::move(finish));  // refused when shutting down: nobody waits
            });
  };
  // The first attempt starts at once on the calling executor thread; the files are read here.
  work();
}

}  // namespace quvo::http
