#include "http/trust.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/private_files.h"

namespace quvo::http {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) { return core::read_whole_file(p).value_or(""); }

void write(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// A system bundle and a service authority of the test's own; the private copies land in a
// runtime directory of its own.
class Trust : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quvo-trust-test.XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    fs::create_directory(runtime());
    fs::permissions(runtime(), fs::perms::owner_all);
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    saved_runtime_ = saved ? saved : "";
    ::setenv("XDG_RUNTIME_DIR", runtime().c_str(), 1);
    write(system(), "-----BEGIN CERTIFICATE-----\nsystem\n-----END CERTIFICATE-----\n");
    write(extra(), "-----BEGIN CERTIFICATE-----\nservice one\n-----END CERTIFICATE-----\n");
  }
  void TearDown() override {
    if (saved_runtime_.empty()) {
      ::unsetenv("XDG_RUNTIME_DIR");
    } else {
      ::setenv("XDG_RUNTIME_DIR", saved_runtime_.c_str(), 1);
    }
    fs::remove_all(dir_);
  }
  fs::path runtime() const { return dir_ / "run"; }
  fs::path system() const { return dir_ / "system.pem"; }
  fs::path extra() const { return dir_ / "service.pem"; }
  fs::path dir_;
  std::string saved_runtime_;
};

// The store is given as one bundle file and no directory, so new connections reuse the store
// libcurl parsed once; with a service authority that file is the system bundle and it.
TEST_F(Trust, OneBundleFileNoDirectory) {
  const TrustStore system_only = trust_store_for(system().c_str(), "");
  EXPECT_TRUE(system_only.ca_file.empty()) << "the built-in bundle stays";
  EXPECT_FALSE(system_only.ca_blob);
  EXPECT_TRUE(system_only.drop_ca_dir);

  const TrustStore no_bundle = trust_store_for((dir_ / "missing.pem").c_str(), "");
  EXPECT_FALSE(no_bundle.drop_ca_dir) << "without a bundle file the directory is all there is";

  const TrustStore with_service = trust_store_for(system().c_str(), extra().string());
  ASSERT_FALSE(with_service.ca_file.empty());
  EXPECT_FALSE(with_service.ca_blob);
  EXPECT_TRUE(with_service.drop_ca_dir);
  EXPECT_EQ(fs::path(with_service.ca_file).parent_path(), runtime());
  EXPECT_EQ(slurp(with_service.ca_file), slurp(system()) + "\n" + slurp(extra()));
  EXPECT_EQ(fs::status(with_service.ca_file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  const TrustStore only_service = trust_store_for(nullptr, extra().string());
  EXPECT_EQ(only_service.ca_file, extra().string());
  EXPECT_FALSE(only_service.drop_ca_dir);
}

// The same files give the same bundle file; a changed authority a new one, and the old goes,
// so libcurl never keeps a store parsed from an outdated bundle under the same name.
TEST_F(Trust, AChangedAuthorityGetsANewBundleFile) {
  const std::string first = trust_store_for(system().c_str(), extra().string()).ca_file;
  EXPECT_EQ(trust_store_for(system().c_str(), extra().string()).ca_file, first);

  write(extra(), "-----BEGIN CERTIFICATE-----\nservice two\n-----END CERTIFICATE-----\n");
  fs::last_write_time(extra(), fs::last_write_time(extra()) + std::chrono::seconds(2));
  const std::string second = trust_store_for(system().c_str(), extra().string()).ca_file;
  EXPECT_NE(second, first);
  EXPECT_EQ(slurp(second), slurp(system()) + "\n" + slurp(extra()));
  EXPECT_FALSE(fs::exists(first));
}

}  // namespace
}  // namespace quvo::http
