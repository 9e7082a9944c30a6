#include "console/net/curl.h"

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
