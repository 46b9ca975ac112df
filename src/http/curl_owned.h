#pragma once
// Owning types for the libcurl objects the engine creates.
#include <curl/curl.h>

#include <memory>
#include <string>

namespace quvo::http {

struct CurlUrlFree {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct CurlMimeFree {
  void operator()(curl_mime* m) const { curl_mime_free(m); }
};
struct CurlTextFree {
  void operator()(char* s) const { curl_free(s); }
};

using CurlUrl = std::unique_ptr<CURLU, CurlUrlFree>;
using CurlMime = std::unique_ptr<curl_mime, CurlMimeFree>;
using CurlText = std::unique_ptr<char, CurlTextFree>;

// A header list that frees itself; append keeps the list when libcurl cannot copy the line.
class CurlSlist {
 public:
  CurlSlist() = default;
  ~CurlSlist() { curl_slist_free_all(list_); }
  CurlSlist(const CurlSlist&) = delete;
  CurlSlist& operator=(const CurlSlist&) = delete;
  bool append(const std::string& line) {
    curl_slist* next = curl_slist_append(list_, line.c_str());
    if (!next) return false;
    list_ = next;
    return true;
  }
  curl_slist* get() const { return list_; }

 private:
  curl_slist* list_ = nullptr;
};

}  // namespace quvo::http
