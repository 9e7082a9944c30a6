#pragma once
// What the console's network clients share on libcurl: the library's global
// state (set up once per process, before the first handle), easy handles
// that clean up after themselves, server addresses built by libcurl's own URL
// parser rather than pasted together, and the masking of a password that a
// server echoes back into a message.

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

// "scheme://host:port/path" as libcurl's URL parser writes it. An IPv6
// address is put in brackets; an empty path leaves the path unset. Empty when
// the parts do not make a valid address.
std::string serverUrl(std::string_view scheme, std::string_view host, int port,
                      std::string_view path = {});

// `text` with every occurrence of `secret` replaced by "********" (nothing
// changes for an empty secret).
std::string maskSecret(std::string text, std::string_view secret);

}  // namespace korvane::net
