/*
 * Runs one HTTP exchange through libcurl and reports it to a callback. start_hop configures an
 * easy handle around a Hop and gives it to the network loop; on_header and on_body then fill the
 * result, or set a flag and abort. Hop::finish turns flags and curl code into one outcome.
 * Redirects are reported with their target, not followed here. libcurl holds raw pointers into the
 * Hop, so the completion callback shares ownership of it until the transfer has ended.
 */
#include "http/transfer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "core/large_buffer.h"
#include "http/curl_owned.h"
#include "http/network_loop.h"
#include "http/request_rules.h"
#include "http/response_headers.h"
#include "http/trust.h"

namespace quvo::http {
namespace {

constexpr const char* k_user_agent = "Quvo-Desktop/1.0";

// Rounds down: 1572864 bytes reads "1 MiB".
std::string mib(std::uint64_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

// Finished easy handles are reset and kept for the next transfer: building one is a
// noticeable part of a short exchange on loopback.
class HandlePool {
 public:
  // The caller owns the handle until it calls give. Null when libcurl cannot create one, so the
  // result needs a check.
  CURL* take() {
    {
      std::lock_guard lock(mutex_);
      if (!free_.empty()) {
        CURL* h = free_.back();
        free_.pop_back();
        return h;
      }
    }
    return curl_easy_init();
  }
  // The reset comes before pooling, so no option or pointer of the finished hop reaches the next
  // user.
  void give(CURL* h) {
    curl_easy_reset(h);
    std::lock_guard lock(mutex_);
    if (free_.size() < k_keep) {
      free_.push_back(h);
      return;
    }
    curl_easy_cleanup(h);
  }
  ~HandlePool() {
    for (CURL* h : free_) curl_easy_cleanup(h);
  }

 private:
  // Caps idle handles, not transfers: with 16 waiting, the next one given back is destroyed.
  static constexpr std::size_t k_keep = 16;
  std::mutex mutex_;
  std::vector<CURL*> free_;
};

HandlePool& handle_pool() {
  static HandlePool pool;
  return pool;
}

// One hop in flight: everything libcurl points into lives here until the hop has ended.
struct Hop {
  explicit Hop(HopRequest r) : request(std::move(r)) {}
  HopRequest request;
  CURL* easy = handle_pool().take();
  CurlSlist headers;
  CurlMime mime;
  CurlUrl url;
  ResponseHeaderParser parser;
  // Set when a block ends that is neither interim nor a followed redirect. From then on body bytes
  // are stored and further header lines are ignored.
  bool final_headers = false;
  bool cancelled = false;
  bool too_large = false;
  bool out_of_memory = false;
  bool stream_declined = false;  // the body stream did not want this response's body
  bool stream_failed = false;
  // 0 means no redirect block was seen.
  int redirect_status = 0;
  HopResult result;
  std::function<void(HopResult)> done;
  char errbuf[CURL_ERROR_SIZE] = {0};

  // Runs before the members are destroyed, so the handle is reset while the header list, MIME
  // parts and URL it points to still exist.
  ~Hop() {
    if (easy) handle_pool().give(easy);
  }
  // A null flag means this hop cannot be cancelled through it.
  bool cancel_set() const { return request.cancel && request.cancel->load(); }
  void finish(CURLcode code, bool dropped);
};

// Returning anything but n makes libcurl abort with a write error. The flag set beforehand is how
// finish learns the real reason.
size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* hop = static_cast<Hop*>(user);
  const size_t n = size * count;
  if (hop->cancel_set()) {
    hop->cancelled = true;
    return 0;
  }
  if (hop->final_headers) return n;  // trailers
  // An exception must not unwind through libcurl's C frames, so running out of memory becomes a
  // flag and an abort.
  try {
    if (!hop->parser.feed(std::string_view(data, n))) return n;
    const int status = hop->parser.status();
    if (status < 200) return n;  // an interim block; the real one follows
    // A 302 without a Location fails this test and is delivered as an ordinary response.
    if (is_followed_redirect(status) && hop->parser.has_location()) {
      hop->redirect_status = status;
      return n;
    }
    hop->final_headers = true;
    hop->result.headers_at = std::chrono::steady_clock::now();
    hop->result.status = status;
    hop->result.headers = hop->parser.take_kept();
    curl_off_t length = -1;
    if (const auto& stream = hop->request.body_stream) {
      // An unknown length is reported by libcurl as -1 and passed on as 0, so 0 does not tell the
      // stream that the body is empty.
      if (curl_easy_getinfo(hop->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK ||
          length < 0)
        length = 0;
      if (!stream->begin(status, static_cast<std::uint64_t>(length))) {
        // The abort is deliberate: finish still reports a Response, with the status and headers
        // stored above.
        hop->stream_declined = true;
        return 0;
      }
      return n;
    }
    if (curl_easy_getinfo(hop->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
        length > 0) {
      // Refuses an oversized body before reading it. A length equal to the limit passes.
      if (static_cast<std::uint64_t>(length) > hop->request.body_limit) {
        hop->too_large = true;
        return 0;
      }
      // The announced length is only a hint: without the memory the body still streams in.
      try {
        core::reserve_large(hop->result.body, static_cast<size_t>(length));
      } catch (const std::bad_alloc&) {  // NOLINT(bugprone-empty-catch)
      }
    }
  } catch (const std::bad_alloc&) {
    hop->out_of_memory = true;
    return 0;
  }
  return n;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* hop = static_cast<Hop*>(user);
  const size_t n = size * count;
  if (hop->cancel_set()) {
    hop->cancelled = true;
    return 0;
  }
  if (!hop->final_headers) return n;  // the body of a redirect
  if (const auto& stream = hop->request.body_stream) {
    if (stream->write(std::string_view(data, n))) return n;
    hop->stream_failed = true;
    return 0;
  }
  std::string& body = hop->result.body;
  // Needed besides the check on the announced length, since a chunked response announces none.
  // With a limit of 100 and 90 bytes held, 10 more fit and 11 fail.
  if (body.size() + n > hop->request.body_limit) {
    hop->too_large = true;
    return 0;
  }
  try {
    if (body.size() + n > body.capacity()) {
      // Grow by doubling, but never past the limit.
      const std::uint64_t want = std::max<std::uint64_t>(body.size() + n, body.capacity() * 2);
      core::reserve_large(
          body, static_cast<size_t>(std::min<std::uint64_t>(want, hop->request.body_limit)));
    }
    body.append(data, n);
  } catch (const std::bad_alloc&) {
    hop->out_of_memory = true;
    return 0;
  }
  return n;
}

// Keeps an error message on one line: breaks become spaces, and spaces at the end are dropped.
std::string one_line(std::string text) {
  for (auto& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string describe(CURL* easy, CURLcode code, const char* errbuf, bool headers_seen) {
  if (code == CURLE_OUT_OF_MEMORY && !headers_seen) {
    // libcurl answers a header line past its own limit (100 KiB) this way.
    return "the response headers are too large (a header line over 100 KiB), or memory ran "
           "out while reading them";
  }
  // libcurl leaves the buffer empty for some failures; the generic text for the code stands in
  // then.
  std::string text = errbuf[0] ? std::string(errbuf) : std::string(curl_easy_strerror(code));
  text = one_line(std::move(text));
  if (code == CURLE_PROXY) {
    // CURLE_PROXY says only that the proxy handshake failed; this detail code separates a refused
    // login from other causes.
    long px = 0;
    curl_easy_getinfo(easy, CURLINFO_PROXY_ERROR, &px);
    if (px == CURLPX_USER_REJECTED || px == CURLPX_NO_AUTH) {
      return "proxy authentication failed: " + text;
    }
  }
  return text;
}

// An empty proxy string also turns off the proxy environment variables, whereas PlatformDefault
// sets nothing and so leaves them in force. The empty NOPROXY makes a given proxy apply to every
// host, whatever the environment excludes.
void set_proxy(CURL* h, const ClientConfig& c) {
  switch (c.mode) {
    case ClientConfig::Proxy::None:
      curl_easy_setopt(h, CURLOPT_PROXY, "");
      break;
    case ClientConfig::Proxy::Given:
      curl_easy_setopt(h, CURLOPT_PROXY, c.proxy.c_str());
      curl_easy_setopt(h, CURLOPT_NOPROXY, "");
      if (c.username) {
        curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, c.username->c_str());
        // libcurl copies string options, so the temporary may die here. A missing password is sent
        // as an empty one.
        curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, c.password.value_or("").c_str());
      }
      break;
    case ClientConfig::Proxy::PlatformDefault:
      break;
  }
}

// A multipart part's bytes handed to libcurl as it sends them.
struct PartReader {
  const std::string* data;
  // Stays at or below data->size(), which read_part relies on for its subtraction.
  std::size_t offset;
};

size_t read_part(char* buffer, size_t size, size_t count, void* arg) {
  auto* r = static_cast<PartReader*>(arg);
  // With 8 of 10 bytes sent and room for 4, this gives 2, and the next call gives 0, which libcurl
  // takes as the end of the part.
  const std::size_t n = std::min(size * count, r->data->size() - r->offset);
  std::memcpy(buffer, r->data->data() + r->offset, n);
  r->offset += n;
  return n;
}

// Lets libcurl rewind a part when it has to send the request again. An offset equal to the size is
// valid and means nothing is left.
int seek_part(void* arg, curl_off_t offset, int origin) {
  auto* r = static_cast<PartReader*>(arg);
  if (origin != SEEK_SET || offset < 0 || static_cast<std::uint64_t>(offset) > r->data->size())
    return CURL_SEEKFUNC_CANTSEEK;
  r->offset = static_cast<std::size_t>(offset);
  return CURL_SEEKFUNC_OK;
}

void free_part(void* arg) { delete static_cast<PartReader*>(arg); }

// The order of the branches decides: HEAD drops any body, and multipart parts win over a plain
// body. The hop must keep both alive, since libcurl reads them in place.
void set_method_and_body(Hop& hop) {
  CURL* h = hop.easy;
  const HopRequest& r = hop.request;
  if (r.method == "HEAD") {
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    return;
  }
  if (r.multipart) {
    hop.mime.reset(curl_mime_init(h));
    for (const auto& part : *r.multipart) {
      curl_mimepart* p = curl_mime_addpart(hop.mime.get());
      curl_mime_name(p, part.field_name.c_str());
      // Read from the part itself, which the hop keeps: a large file is not copied again.
      curl_mime_data_cb(p, static_cast<curl_off_t>(part.data.size()), read_part, seek_part,
                        free_part, new PartReader{&part.data, 0});
      if (part.is_file) {
        curl_mime_filename(p, part.file_name.c_str());
        curl_mime_type(p, "application/octet-stream");
      }
    }
    curl_easy_setopt(h, CURLOPT_MIMEPOST, hop.mime.get());
    // MIMEPOST implies POST; this replaces just the method word and leaves the body handling
    // alone.
    if (r.method != "POST") curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, r.method.c_str());
    return;
  }
  const bool has_body = r.body && !r.body->empty();
  // POST, PUT and PATCH take this path even without a body, so they go out with a length of 0. A
  // GET that has a body comes here too and keeps its method through CUSTOMREQUEST.
  if (has_body || r.method == "POST" || r.method == "PUT" || r.method == "PATCH") {
    static const std::string k_empty;
    const std::string& body = has_body ? *r.body : k_empty;
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    // Not copied by libcurl, hence the static empty string above. The size is given explicitly
    // because a body may contain zero bytes.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data());
    if (r.method != "POST") curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, r.method.c_str());
    return;
  }
  if (r.method == "GET") {
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, r.method.c_str());
  }
}

// The transfer gets the URL as the URL standard wrote it out, and the host and port it reads
// from that text are checked against the parse, so what the program judged is what it connects
// to.
bool set_url(Hop& hop) {
  const core::HttpUrl& u = hop.request.url;
  hop.url.reset(curl_url());
  CURLU* h = hop.url.get();
  if (!h || curl_url_set(h, CURLUPART_URL, u.request_target().c_str(), 0) != CURLUE_OK)
    return false;
  char* raw = nullptr;
  if (curl_url_get(h, CURLUPART_HOST, &raw, 0) != CURLUE_OK) return false;
  const CurlText host(raw);
  raw = nullptr;
  const CURLUcode port_code = curl_url_get(h, CURLUPART_PORT, &raw, 0);
  const CurlText port(raw);
  // The code is tested first because there is no port text to compare when it reports a failure. A
  // parse without a port requires libcurl to find none either.
  const bool port_agrees = u.port ? port_code == CURLUE_OK && std::to_string(*u.port) == port.get()
                                  : port_code == CURLUE_NO_PORT;
  if (host.get() != u.host || !port_agrees) return false;
  // The handle is borrowed, not copied, so it stays in the hop.
  return curl_easy_setopt(hop.easy, CURLOPT_CURLU, h) == CURLE_OK;
}

// Flags come before the curl code, because an abort from a callback arrives as a mere write error.
// Cancellation outranks everything else. It must run once per hop, as it moves result and done
// away.
void Hop::finish(CURLcode code, bool dropped) {
  if (dropped || cancelled) {
    result.kind = HopResult::Kind::Cancelled;
  } else if (stream_declined) {
    result.kind = HopResult::Kind::Response;
  } else if (stream_failed) {
    result.kind = HopResult::Kind::BodyFailed;
    result.error = "the body could not be stored";
  } else if (too_large) {
    result.kind = HopResult::Kind::BodyFailed;
    result.error = std::string(k_body_limit_failure) + mib(request.body_limit);
  } else if (out_of_memory) {
    result.kind = HopResult::Kind::BodyFailed;
    result.error = std::string(k_out_of_memory_failure) + " for the response (" +
                   std::to_string(result.body.size()) + " bytes received)";
  } else if (final_headers) {
    // Headers arrived but the transfer broke off, for instance on a timeout: that is BodyFailed,
    // not a failure to get a response.
    if (code == CURLE_OK) {
      result.kind = HopResult::Kind::Response;
    } else {
      result.kind = HopResult::Kind::BodyFailed;
      result.error = describe(easy, code, errbuf, true);
    }
  } else if (code == CURLE_OK && redirect_status != 0) {
    char* target = nullptr;
    // With following turned off, libcurl gives the absolute URL it would have gone to. The text
    // belongs to the handle, so it is copied into the result.
    if (curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &target) == CURLE_OK && target) {
      result.kind = HopResult::Kind::Redirect;
      result.status = redirect_status;
      result.redirect_url = target;
    } else {
      result.error = "redirect without a usable Location";
    }
  } else {
    result.error =
        code == CURLE_OK ? "no response headers received" : describe(easy, code, errbuf, false);
  }
  // Frees the partial body before the callback runs. It has to follow the messages above, one of
  // which reports the body's size.
  if (out_of_memory || too_large) result.body = std::string();
  auto callback = std::move(done);
  callback(std::move(result));
}

}  // namespace

// Gives the lines in libcurl's own notation: a value "1" for X-A becomes "X-A: 1", a blank one
// "X-A;". A bare "Name:" tells libcurl to leave out the header it would add itself.
std::vector<std::string> header_lines(const HeaderList& headers, bool multipart) {
  std::vector<std::string> lines;
  lines.reserve(headers.size() + 2);
  for (const auto& [name, value] : headers) {
    // libcurl drops "Name:" followed by white space only; "Name;" is how it sends a field whose
    // value is empty, which is what a value of spaces and tabs is on the wire.
    const bool blank = value.find_first_not_of(" \t") == std::string::npos;
    lines.push_back(blank ? name + ";" : name + ": " + value);
  }
  // Nothing of the library's own beyond the user agent and "Accept: */*".
  if (!has_header(headers, "expect")) lines.emplace_back("Expect:");
  // Stops the form type libcurl adds to a plain body. For multipart it must stay, since libcurl's
  // own header carries the boundary.
  if (!multipart && !has_header(headers, "content-type")) lines.emplace_back("Content-Type:");
  return lines;
}

// done may run before this returns, on the calling thread, when the handle or the URL is refused.
// Otherwise it runs when the loop ends the transfer.
void start_hop(HopRequest r, std::function<void(HopResult)> done) {
  auto hop = std::make_shared<Hop>(std::move(r));
  hop->done = std::move(done);
  if (!hop->easy) {
    hop->result.error = "cannot create a transfer";
    return hop->done(std::move(hop->result));
  }
  if (!set_url(*hop)) {
    hop->result.error = "the URL cannot be handed to the transfer";
    return hop->done(std::move(hop->result));
  }
  CURL* h = hop->easy;
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, hop->request.timeout_ms);
  // With 30, connecting may take 30 seconds, and a transfer below 1 byte per second for 30 seconds
  // is ended. At 0 or less, libcurl's defaults apply.
  if (hop->request.stall_seconds > 0) {
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, hop->request.stall_seconds);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, hop->request.stall_seconds);
  }
  // Keeps libcurl from using signals for timeouts, which do not suit a process with several
  // threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_QUICK_EXIT, 1L);
  curl_easy_setopt(h, CURLOPT_USERAGENT, k_user_agent);
  // The body arrives as it was sent, so a gzip response stays compressed and the limit counts
  // those bytes.
  curl_easy_setopt(h, CURLOPT_HTTP_CONTENT_DECODING, 0L);
  // Without this, a proxy's "200" reply to CONNECT would reach on_header and be taken for the
  // final response.
  curl_easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, hop->errbuf);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, hop.get());
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, hop.get());
  // Plain HTTP has nothing to verify: the authority file is not even looked for.
  const bool https = hop->request.url.scheme == "https";
  trust_extra_ca(h, https, https ? service_ca_file() : std::string());
  set_proxy(h, hop->request.client.config());
  set_method_and_body(*hop);
  for (const auto& line : header_lines(hop->request.headers, hop->request.multipart != nullptr))
    hop->headers.append(line);
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, hop->headers.get());

  // The callbacks look at the flag only when data arrives, so the loop is handed it as well.
  auto cancel = hop->request.cancel;
  NetworkLoop::instance().start(h, std::move(cancel),
                                [hop](CURLcode code, bool dropped) { hop->finish(code, dropped); });
}

}  // namespace quvo::http
