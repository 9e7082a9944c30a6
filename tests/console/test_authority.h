#pragma once
// A certificate authority of the test's own, made with openssl in a folder
// of the test's, and server certificates for 127.0.0.1 that it signs: what a
// test needs to tell "trusted through this CA" from "trusted through that
// one". store() lays the CA out as a system store would (a bundle file and
// a folder of hashed names), for SSL_CERT_FILE and SSL_CERT_DIR.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/test_certificate.h"

namespace consoletest {

class TestAuthority {
 public:
  // False when openssl failed.
  bool make(const std::filesystem::path& folder, const std::string& name) {
    folder_ = folder;
    std::filesystem::create_directories(folder);
    cert_ = folder / "ca.pem";
    key_ = folder / "ca.key";
    return run("openssl req -x509 -nodes -newkey rsa:2048 -days 2 -subj '/CN=" + name + "' -keyout '" +
               key_.string() + "' -out '" + cert_.string() + "'") &&
           std::filesystem::exists(cert_);
  }

  const std::filesystem::path& cert() const { return cert_; }

  // A server certificate for IP 127.0.0.1 signed by this authority, in
  // folder/<name>.pem and folder/<name>.key.
  bool sign(const std::string& name, testsupport::TestCertificate& out) const {
    out.cert = folder_ / (name + ".pem");
    out.key = folder_ / (name + ".key");
    const std::filesystem::path request = folder_ / (name + ".csr");
    const std::filesystem::path extensions = folder_ / (name + ".ext");
    std::ofstream(extensions) << "subjectAltName=IP:127.0.0.1\nbasicConstraints=critical,CA:FALSE\n";
    return run("openssl req -new -nodes -newkey rsa:2048 -subj /CN=127.0.0.1 -keyout '" + out.key.string() +
               "' -out '" + request.string() + "'") &&
           run("openssl x509 -req -days 2 -in '" + request.string() + "' -CA '" + cert_.string() + "' -CAkey '" +
               key_.string() + "' -CAcreateserial -extfile '" + extensions.string() + "' -out '" +
               out.cert.string() + "'");
  }

  // The authority as a store: `folder`/bundle.pem, and `folder` holding it
  // under its hashed name.
  bool store(const std::filesystem::path& folder) const {
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(cert_, folder / "bundle.pem", std::filesystem::copy_options::overwrite_existing);
    return run("openssl rehash '" + folder.string() + "'");
  }

 private:
  static bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

  std::filesystem::path folder_;
  std::filesystem::path cert_;
  std::filesystem::path key_;
};

}  // namespace consoletest
