#pragma once
// A self-signed server certificate for 127.0.0.1 (subjectAltName IP:127.0.0.1
// only), made with openssl in a folder of the test's, for the TLS variants of
// the real peers. A client given cert.pem as its CA verifies the server at
// 127.0.0.1 and refuses it under any other name.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

struct TestCertificate {
  std::filesystem::path cert;
  std::filesystem::path key;

  // False when openssl failed.
  bool make(const std::filesystem::path& folder) {
    cert = folder / "cert.pem";
    key = folder / "key.pem";
    const std::string command = "openssl req -x509 -nodes -newkey rsa:2048 -days 2 -subj /CN=127.0.0.1"
                                " -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                                key.string() + "' -out '" + cert.string() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 && std::filesystem::exists(cert);
  }
};

}  // namespace testsupport
