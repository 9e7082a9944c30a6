#include "console/net/curl.h"

#include <cstdlib>
#include <mutex>

namespace korvane::net {

bool curlReady() {
  static std::once_flag once;
  static CURLcode result = CURLE_OK;
  std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
  return result == CURLE_OK;
}

EasyHandle openEasy() {
  if (!curlReady()) return nullptr;
  return EasyHandle(curl_easy_init());
}

void OptionCheck::check(CURLcode code, const char* option) {
  if (code != CURLE_OK && failure_.empty()) failure_ = std::string(option) + ": " + curl_easy_strerror(code);
}

SystemStore systemStore() {
  auto variable = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
  };
  return {variable("SSL_CERT_FILE"), variable("SSL_CERT_DIR")};
}

void setTrustedCertificates(OptionCheck& options, CURL* curl, const std::string& caFile) {
  if (!caFile.empty()) {
    KORVANE_SETOPT(options, curl, CURLOPT_CAINFO, caFile.c_str());
    // libcurl keeps its built-in CA folder next to the file unless told not
    // to: without this the system's certificates would still be trusted.
    KORVANE_SETOPT(options, curl, CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    return;
  }
  // libcurl's built-in store does not follow OpenSSL's variables; the
  // console's other TLS client (POP3) and OpenSSL's own tools do.
  const SystemStore store = systemStore();
  if (!store.file.empty()) KORVANE_SETOPT(options, curl, CURLOPT_CAINFO, store.file.c_str());
  if (!store.dir.empty()) KORVANE_SETOPT(options, curl, CURLOPT_CAPATH, store.dir.c_str());
}

std::string serverUrl(std::string_view scheme, std::string_view host, int port,
                      std::string_view path) {
  CURLU* url = curl_url();
  if (!url) return {};
  std::string hostPart(host);
  if (hostPart.find(':') != std::string::npos && hostPart.front() != '[')
    hostPart = "[" + hostPart + "]";
  const std::string schemePart(scheme);
  const std::string portPart = std::to_string(port);
  const std::string pathPart(path);
  char* text = nullptr;
  const bool ok = curl_url_set(url, CURLUPART_SCHEME, schemePart.c_str(), 0) == CURLUE_OK &&
                  curl_url_set(url, CURLUPART_HOST, hostPart.c_str(), 0) == CURLUE_OK &&
                  curl_url_set(url, CURLUPART_PORT, portPart.c_str(), 0) == CURLUE_OK &&
                  (pathPart.empty() ||
                   curl_url_set(url, CURLUPART_PATH, pathPart.c_str(), 0) == CURLUE_OK) &&
                  curl_url_get(url, CURLUPART_URL, &text, 0) == CURLUE_OK;
  std::string out = ok && text ? std::string(text) : std::string();
  curl_free(text);
  curl_url_cleanup(url);
  return out;
}

std::string maskSecret(std::string text, std::string_view secret) {
  if (secret.empty()) return text;
  constexpr std::string_view kMask = "********";
  // The search goes on after the mask, so a secret found inside the mask
  // (a password of asterisks) is not replaced for ever.
  for (auto at = text.find(secret); at != std::string::npos;
       at = text.find(secret, at + kMask.size()))
    text.replace(at, secret.size(), kMask);
  return text;
}

}  // namespace korvane::net
