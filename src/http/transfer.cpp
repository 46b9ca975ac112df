#include "http/transfer.h"

#include <memory>
#include <mutex>
#include <vector>

#include "http/network_loop.h"
#include "http/request_rules.h"
#include "http/response_headers.h"
#include "http/trust.h"

namespace quvo::http {
namespace {

constexpr const char* k_user_agent = "Quvo-Desktop/1.0";
constexpr curl_off_t k_max_reserve = curl_off_t{1} << 30;

struct HopState {
  CURL* easy = nullptr;
  const std::atomic<bool>* cancel = nullptr;
  ResponseHeaderParser parser;
  bool watching = true;
  bool final_headers = false;
  bool cancelled_at_headers = false;
  int redirect_status = 0;
  HopResult* result = nullptr;
};

size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* st = static_cast<HopState*>(user);
  const size_t n = size * count;
  if (st->final_headers) return n;  // trailers
  if (!st->parser.feed(std::string_view(data, n))) return n;
  const int status = st->parser.status();
  if (status < 200) return n;  // an interim block; the real one follows
  if (is_followed_redirect(status) && st->parser.has_location()) {
    st->redirect_status = status;
    return n;
  }
  st->final_headers = true;
  st->watching = false;
  st->result->headers_at = std::chrono::steady_clock::now();
  st->result->status = status;
  st->result->headers = st->parser.take_kept();
  if (st->cancel && st->cancel->load()) {
    st->cancelled_at_headers = true;
    return 0;
  }
  curl_off_t length = -1;
  if (curl_easy_getinfo(st->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
      length > 0 && length <= k_max_reserve) {
    st->result->body.reserve(static_cast<size_t>(length));
  }
  return n;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* st = static_cast<HopState*>(user);
  const size_t n = size * count;
  if (st->final_headers) st->result->body.append(data, n);
  return n;
}

// Finished easy handles are reset and kept for the next transfer: building one is a
// noticeable part of a short exchange on loopback.
class HandlePool {
 public:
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
  static constexpr std::size_t k_keep = 16;
  std::mutex mutex_;
  std::vector<CURL*> free_;
};

HandlePool& handle_pool() {
  static HandlePool pool;
  return pool;
}

struct EasyHandle {
  CURL* h = handle_pool().take();
  curl_slist* headers = nullptr;
  curl_mime* mime = nullptr;
  ~EasyHandle() {
    if (h) handle_pool().give(h);
    curl_mime_free(mime);
    curl_slist_free_all(headers);
  }
};

std::string one_line(std::string text) {
  for (auto& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string describe(CURL* easy, CURLcode code, const char* errbuf) {
  std::string text = errbuf[0] ? std::string(errbuf) : std::string(curl_easy_strerror(code));
  text = one_line(std::move(text));
  if (code == CURLE_PROXY) {
    long px = 0;
    curl_easy_getinfo(easy, CURLINFO_PROXY_ERROR, &px);
    if (px == CURLPX_USER_REJECTED || px == CURLPX_NO_AUTH) {
      return "proxy authentication failed: " + text;
    }
  }
  return text;
}

void set_proxy(CURL* h, const ClientConfig& c) {
  switch (c.mode) {
    case ClientConfig::Proxy::none:
      curl_easy_setopt(h, CURLOPT_PROXY, "");
      break;
    case ClientConfig::Proxy::given:
      curl_easy_setopt(h, CURLOPT_PROXY, c.proxy.c_str());
      curl_easy_setopt(h, CURLOPT_NOPROXY, "");
      if (c.username) {
        curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, c.username->c_str());
        curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, c.password.value_or("").c_str());
      }
      break;
    case ClientConfig::Proxy::platform_default:
      break;
  }
}

void set_method_and_body(EasyHandle& e, const HopRequest& r) {
  CURL* h = e.h;
  if (r.method == "HEAD") {
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    return;
  }
  if (r.multipart) {
    e.mime = curl_mime_init(h);
    for (const auto& part : *r.multipart) {
      curl_mimepart* p = curl_mime_addpart(e.mime);
      curl_mime_name(p, part.field_name.c_str());
      curl_mime_data(p, part.data.data(), part.data.size());
      if (part.is_file) {
        curl_mime_filename(p, part.file_name.c_str());
        curl_mime_type(p, "application/octet-stream");
      }
    }
    curl_easy_setopt(h, CURLOPT_MIMEPOST, e.mime);
    if (r.method != "POST") curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, r.method.c_str());
    return;
  }
  const bool has_body = r.body && !r.body->empty();
  if (has_body || r.method == "POST" || r.method == "PUT" || r.method == "PATCH") {
    static const std::string k_empty;
    const std::string& body = has_body ? *r.body : k_empty;
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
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

curl_slist* build_header_list(const HopRequest& r) {
  curl_slist* list = nullptr;
  const auto add = [&](const std::string& line) { list = curl_slist_append(list, line.c_str()); };
  for (const auto& [name, value] : r.headers) {
    // "Name;" is how the transfer library sends a field with an empty value.
    add(value.empty() ? name + ";" : name + ": " + value);
  }
  // Nothing of the library's own beyond the user agent and "Accept: */*".
  if (!has_header(r.headers, "expect")) add("Expect:");
  if (!r.multipart && !has_header(r.headers, "content-type")) add("Content-Type:");
  return list;
}

}  // namespace

HopResult run_hop(const HopRequest& r) {
  HopResult result;
  EasyHandle e;
  if (!e.h) {
    result.error = "cannot create a transfer";
    return result;
  }
  HopState st;
  st.easy = e.h;
  st.cancel = r.cancel;
  st.result = &result;
  char errbuf[CURL_ERROR_SIZE] = {0};

  CURL* h = e.h;
  curl_easy_setopt(h, CURLOPT_URL, r.url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, r.timeout_ms);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_QUICK_EXIT, 1L);
  curl_easy_setopt(h, CURLOPT_USERAGENT, k_user_agent);
  curl_easy_setopt(h, CURLOPT_HTTP_CONTENT_DECODING, 0L);
  curl_easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &st);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &st);
  trust_extra_ca(h, r.url, service_ca_file());
  set_proxy(h, *r.client);
  set_method_and_body(e, r);
  e.headers = build_header_list(r);
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, e.headers);

  const auto outcome = NetworkLoop::instance().run(h, r.cancel, &st.watching);
  if (outcome.cancelled || st.cancelled_at_headers) {
    result.kind = HopResult::Kind::cancelled;
    return result;
  }
  if (st.final_headers) {
    if (outcome.code == CURLE_OK) {
      result.kind = HopResult::Kind::response;
    } else {
      result.kind = HopResult::Kind::body_failed;
      result.error = describe(h, outcome.code, errbuf);
    }
    return result;
  }
  if (outcome.code == CURLE_OK && st.redirect_status != 0) {
    char* target = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &target) == CURLE_OK && target) {
      result.kind = HopResult::Kind::redirect;
      result.status = st.redirect_status;
      result.redirect_url = target;
      return result;
    }
    result.error = "redirect without a usable Location";
    return result;
  }
  result.error =
      outcome.code == CURLE_OK ? "no response headers received" : describe(h, outcome.code, errbuf);
  return result;
}

}  // namespace quvo::http
