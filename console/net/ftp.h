#pragma once
// A small FTP client on libcurl with the shape the console's FTP module needs:
// an internet session, one logged-in connection per connect, a remote current
// directory and binary get and put of whole files. Every call returns its
// outcome: an error code (0 for success) and the server's last reply.
//
// Transfers are passive (EPSV, then PASV) and binary (TYPE I). The control
// and data connections are protected with TLS (AUTH TLS, RFC 4217) when the
// server offers it, or always, or never, as the account says; with TLS the
// server's certificate and host name are verified against the system's
// certificates, or only against the account's CA file when it names one, and
// a failed verification fails the connection (it never falls back to a clear
// one). An option that libcurl refuses fails the call (kErrorInvalidOption). Without TLS the password
// travels in clear. A download is
// written through common::AtomicFile: it takes the destination's name only
// when it is complete and flushed, so a failed transfer leaves an existing
// local file untouched.
//
// No Qt here: the module that drives it (console/services/ftp.h) owns the boxes.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace korvane::ftp {

// Error codes. A failed call returns one of these (or a system file error
// code, below); 0 for a call that succeeded.
inline constexpr std::uint32_t kErrorTimeout = 12002;
// The server answered with an error reply (4xx or 5xx); the status's reply
// holds its text.
inline constexpr std::uint32_t kErrorExtended = 12003;
inline constexpr std::uint32_t kErrorInternal = 12004;
inline constexpr std::uint32_t kErrorInvalidUrl = 12005;
inline constexpr std::uint32_t kErrorNameNotResolved = 12007;
// The network library refused an option of the transfer; the status's
// detail names it.
inline constexpr std::uint32_t kErrorInvalidOption = 12009;
inline constexpr std::uint32_t kErrorCannotConnect = 12029;
inline constexpr std::uint32_t kErrorConnectionAborted = 12030;
// The server's certificate (or host name) could not be verified.
inline constexpr std::uint32_t kErrorUntrustedCertificate = 12045;
// TLS was required and the server does not offer it, or the handshake failed.
inline constexpr std::uint32_t kErrorSecureChannel = 12157;
// Local file errors, in the system's file error numbering.
inline constexpr std::uint32_t kErrorFileNotFound = 2;
inline constexpr std::uint32_t kErrorPathNotFound = 3;
inline constexpr std::uint32_t kErrorAccessDenied = 5;
// A call on a connection that is not open.
inline constexpr std::uint32_t kErrorInvalidHandle = 6;
inline constexpr std::uint32_t kErrorWriteFault = 29;
inline constexpr std::uint32_t kErrorReadFault = 30;
inline constexpr std::uint32_t kErrorInvalidName = 123;
inline constexpr std::uint32_t kErrorDiskFull = 112;

// What a call did: its error code (0: it succeeded) and the text of the
// server's last complete reply on the connection (lines joined by "\n",
// without the final line end; empty when no reply came).
struct Status {
  std::uint32_t error = 0;
  std::string reply;
  // For kErrorInvalidOption: the option and the library's text
  // ("CURLOPT_PASSWORD: A libcurl function was given a bad argument").
  std::string detail;
  bool ok() const { return error == 0; }
  explicit operator bool() const { return ok(); }
};

// A short description of an error code, in Italian like the console's
// boxes ("impossibile collegarsi al server").
std::string errorText(std::uint32_t code);

// When the connection uses TLS.
enum class Tls {
  whenOffered,  // AUTH TLS; in clear only when the server does not offer it
  required,     // AUTH TLS, and fail when the server does not offer it
  none,         // never: everything, the password too, in clear
};

struct Account {
  std::string host;
  int port = 21;  // the FTP control port unless the configuration names another
  std::string user;
  std::string password;
  Tls tls = Tls::whenOffered;
  // PEM certificates to trust, and no others; empty: the system's store
  // (SSL_CERT_FILE and SSL_CERT_DIR when set).
  std::string caFile;
  int connectTimeoutSeconds = 30;  // reaching the server and its greeting
};

class Connection;

// The outcome of connecting: the logged-in connection (null on failure) and
// the status of the log-in.
struct Connected {
  std::unique_ptr<Connection> connection;
  Status status;
};

// The internet session (the root handle): holds the agent name and the
// library's global state. Connections made from it are independent objects.
class Session {
 public:
  // Nullptr when the library cannot be initialised (kErrorInternal).
  static std::unique_ptr<Session> open(std::string agent);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Connects and logs in.
  Connected connect(const Account& account);

 private:
  explicit Session(std::string agent) : agent_(std::move(agent)) {}
  std::string agent_;
};

// One logged-in FTP control connection. Closing it (destroying it) sends QUIT.
class Connection {
 public:
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Makes `folder` the current directory (CWD). An absolute folder replaces
  // the current one, a relative one is taken from it. On failure the current
  // directory stays what it was.
  Status setCurrentDirectory(std::string_view folder);
  // The current directory as the layer keeps it; empty while it is still the
  // login directory.
  const std::string& currentDirectory() const { return cwd_; }

  // Downloads `remote` (in the current directory) to `local`, replacing an
  // existing file only once the whole file has arrived.
  Status getFile(std::string_view remote, const std::filesystem::path& local);
  // Uploads the local file to `remote` in the current directory.
  Status putFile(const std::filesystem::path& local, std::string_view remote);

 private:
  friend class Session;
  struct Impl;
  explicit Connection(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
  std::string cwd_;
};

}  // namespace korvane::ftp
