#pragma once
// What the console's network clients share on libcurl: the library's global
// state (set up once per process, before the first handle), easy handles
// that clean up after themselves, options whose results are all checked,
// the certificates a TLS connection trusts, server addresses built by
// libcurl's own URL parser rather than pasted together, and the masking of a
// password that a server echoes back into a message.

#include <curl/curl.h>

#include <memory>
#include <string>
#include <string_view>

namespace korvane::net {

// Sets up libcurl's global state on the first call (thread-safe); false when
// the library cannot be initialised, on this call and every later one.
bool curlReady();

struct EasyCleanup {
  void operator()(CURL* curl) const noexcept { curl_easy_cleanup(curl); }
};
using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;

// A fresh easy handle; null when libcurl cannot be initialised or has no
// memory for one.
EasyHandle openEasy();

// The results of the options set on a handle, checked one by one in the
// manner of curl's own my_setopt: the first option that libcurl refuses is
// kept with its name and libcurl's text, so the transfer is not run with an
// option missing (which would make it mean something else). Set options
// through KORVANE_SETOPT, which keeps libcurl's compile-time type checks.
class OptionCheck {
 public:
  // Records `code`, the result of setting `option` (its CURLOPT_ name).
  void check(CURLcode code, const char* option);
  bool ok() const { return failure_.empty(); }
  // "CURLOPT_NAME: libcurl's text", or empty while every option was taken.
  const std::string& failure() const { return failure_; }

 private:
  std::string failure_;
};

#define KORVANE_SETOPT(options, handle, option, value) \
  (options).check(curl_easy_setopt((handle), (option), (value)), #option)

// The system's certificate store as OpenSSL finds it: the file and the
// folder that SSL_CERT_FILE and SSL_CERT_DIR name, each empty when its
// variable is not set (the library's own default then holds for that half).
struct SystemStore {
  std::string file;
  std::string dir;
};
SystemStore systemStore();

// What a TLS connection trusts, the same for every protocol of the console:
// with a CA file (the ca_file setting) only the certificates of that file, no
// folder at all; without one, the system's store (systemStore()).
void setTrustedCertificates(OptionCheck& options, CURL* curl, const std::string& caFile);

// "scheme://host:port/path" as libcurl's URL parser writes it. An IPv6
// address is put in brackets; an empty path leaves the path unset. Empty when
// the parts do not make a valid address.
std::string serverUrl(std::string_view scheme, std::string_view host, int port,
                      std::string_view path = {});

// `text` with every occurrence of `secret` replaced by "********" (nothing
// changes for an empty secret).
std::string maskSecret(std::string text, std::string_view secret);

}  // namespace korvane::net
