#pragma once
// Sending one mail over SMTP with TLS from the first byte (smtps://), on
// libcurl, in the shape the console's mail button drives: a configuration
// whose fields are set by name and committed by update(), and a message that
// takes the configuration, a subject, a sender, a recipient and a plain-text
// body, and is sent synchronously.
//
// The server's certificate and host name are always verified, against the
// system's certificate store, or only against a CA file named in the
// configuration. Log-on
// uses basic authentication (AUTH PLAIN or AUTH LOGIN, as the server offers).
// A failure is thrown as common::RuntimeError with one of the numbers below
// and an Italian description that says what went wrong; the password never
// appears in it.
//
// The message itself is written by console/net/mail_message.h. No Qt here.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "console/net/mail_message.h"

namespace korvane::mail {

// Failure numbers, in the object-error range (0x80040000 + n) in which the
// console shows library failures, as signed 32-bit numbers.
inline constexpr std::int32_t kObjectError = static_cast<std::int32_t>(0x80040000u);
// The server refused the sender, the recipient or the message.
inline constexpr std::int32_t kErrorRefused = kObjectError + 0x211;
// The server could not be reached (name unknown, nothing listening, timeout).
inline constexpr std::int32_t kErrorUnreachable = kObjectError + 0x213;
// The server refused the log-on (wrong user or password).
inline constexpr std::int32_t kErrorLogonRefused = kObjectError + 0x217;
// The TLS handshake failed (the server does not speak TLS from the first
// byte, or refused the handshake).
inline constexpr std::int32_t kErrorTlsRefused = kObjectError + 0x218;
// The server's certificate is not trusted or does not name the server.
inline constexpr std::int32_t kErrorUntrusted = kObjectError + 0x219;
// The configuration or an address is missing or not usable.
inline constexpr std::int32_t kErrorConfiguration = kObjectError + 0x220;
// The network library refused an option of the send (the description names
// it and gives the library's text).
inline constexpr std::int32_t kErrorOptionRefused = kObjectError + 0x221;

// Field values: integers, booleans and texts. The integer fields hold 16-bit
// values, held here in 32 bits so that any TCP port fits.
using FieldValue = std::variant<std::int32_t, bool, std::string>;

// What update() commits.
struct Transport {
  std::string server;
  int port = 25;
  std::string user;
  std::string password;
  bool authenticate = false;  // basic authentication
  std::string caFile;         // empty: the system's certificate store
};

class Configuration {
 public:
  // Sets a field by its name ("sendusing", "smtpserver", "sendusername",
  // "sendpassword", "smtpauthenticate", "smtpserverport", "smtpusessl"); a
  // key written as the configuration schema's address followed by the name
  // (".../configuration/smtpserver") is the same field. Takes effect at the
  // next update().
  void setField(std::string_view key, FieldValue value);
  // The CA file that verifies the server's certificate (empty: system store).
  void setCaFile(std::string path) { caFile_ = std::move(path); }

  // Commits the fields. Throws kErrorConfiguration when they do not describe
  // a network send over TLS to a named server on a valid port, and 13 (type
  // mismatch) for a field of the wrong type.
  void update();
  bool committed() const { return committed_; }
  const Transport& transport() const { return transport_; }

 private:
  std::map<std::string, FieldValue, std::less<>> fields_;
  std::string caFile_;
  Transport transport_;
  bool committed_ = false;
};

class Message {
 public:
  // The configuration must stay alive until send() returns.
  void setConfiguration(const Configuration& configuration) { configuration_ = &configuration; }
  void setSubject(std::string subject) { parts_.subject = std::move(subject); }
  void setFrom(std::string from) { parts_.from = std::move(from); }
  void setTo(std::string to) { parts_.to = std::move(to); }
  void setTextBody(std::string body) { parts_.body = std::move(body); }
  const MessageParts& parts() const { return parts_; }

  // Sends the message and returns once the server has accepted it; throws
  // common::RuntimeError otherwise.
  void send() const;

 private:
  const Configuration* configuration_ = nullptr;
  MessageParts parts_;
};

}  // namespace korvane::mail
