#include "http/trust.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

#include "quvo/build_settings.h"

namespace quvo::http {
namespace {

namespace fs = std::filesystem;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The system bundle followed by the extra authority, made again when either file changes.
struct Bundle {
  std::string system_file, extra_file;
  fs::file_time_type system_time, extra_time;
  std::shared_ptr<const std::string> pem;
};

std::mutex g_bundle_mutex;
Bundle g_bundle;

std::shared_ptr<const std::string> combined_bundle(const std::string& system_file,
                                                   const std::string& extra_file) {
  std::error_code e1, e2;
  const auto system_time = fs::last_write_time(system_file, e1);
  const auto extra_time = fs::last_write_time(extra_file, e2);
  std::lock_guard lock(g_bundle_mutex);
  if (!g_bundle.pem || g_bundle.system_file != system_file || g_bundle.extra_file != extra_file ||
      g_bundle.system_time != system_time || g_bundle.extra_time != extra_time) {
    g_bundle = Bundle{
        system_file, extra_file, system_time, extra_time,
        std::make_shared<const std::string>(read_file(system_file) + "\n" + read_file(extra_file))};
  }
  return g_bundle.pem;
}

}  // namespace

std::string service_ca_file() {
  const std::string path = build_settings::k_service_ca_file;
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec) ? path : std::string{};
}

void trust_extra_ca(CURL* handle, bool https, const std::string& ca_file) {
  if (ca_file.empty() || !https) return;
  // The handle starts with the system store: its bundle file and its directory. The
  // directory stays; the bundle is given again as a blob with the extra authority added.
  char* system_file = nullptr;
  curl_easy_getinfo(handle, CURLINFO_CAINFO, &system_file);
  if (!system_file) {
    curl_easy_setopt(handle, CURLOPT_CAINFO, ca_file.c_str());
    return;
  }
  const auto pem = combined_bundle(system_file, ca_file);
  curl_blob blob{const_cast<char*>(pem->data()), pem->size(), CURL_BLOB_COPY};
  curl_easy_setopt(handle, CURLOPT_CAINFO_BLOB, &blob);
}

}  // namespace quvo::http
