#pragma once
// The console's configuration: an INI file read through QSettings, groups
// ftp, smtp, pop3, web and window. Nothing has a built-in endpoint, account
// or password: a key that is not set reads as the caller's default (an
// empty text for servers and accounts).
//
// Location: $KORVANE_CONFIG when set, else $XDG_CONFIG_HOME/korvane/korvane.ini
// (XDG_CONFIG_HOME defaulting to ~/.config).
//
// The INI syntax is QSettings': a value holding a semicolon (which starts a
// comment), a comma, a double quote or a backslash is written in double
// quotes, with a backslash before each quote or backslash inside it, for
// example password="ab;c\"d".
//
// Passwords: KORVANE_FTP_PASSWORD, KORVANE_SMTP_PASSWORD and
// KORVANE_POP3_PASSWORD win over "<group>/password" in the file. A file that
// holds any password and can be read by its group or by others is refused as
// a whole (as ssh refuses such a key file): every getter then answers its
// default and refusal() says which file and how to fix it. Passwords are
// never logged or shown.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QSettings;

namespace korvane {

class Settings {
 public:
  // Opens the file at defaultPath().
  Settings();
  // Opens the given INI file (it need not exist).
  explicit Settings(std::string path);
  ~Settings();
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  static std::string defaultPath();
  const std::string& path() const { return path_; }

  // Keys are "group/name", for example "ftp/server". Texts are UTF-8.
  std::string text(std::string_view key, std::string_view fallback = {}) const;
  // Integer value; the fallback when the key is missing or not a number.
  long long integer(std::string_view key, long long fallback) const;
  // true/false, yes/no, on/off, 1/0 (any case); the fallback otherwise.
  bool flag(std::string_view key, bool fallback) const;
  bool contains(std::string_view key) const;

  // The password of a group ("ftp", "smtp", "pop3"): the environment variable
  // KORVANE_<GROUP>_PASSWORD when set, else "<group>/password" from the file,
  // else empty.
  std::string password(std::string_view group) const;

  // The reason the file was refused (it names the file and the fix), or
  // nothing when it is in use.
  const std::optional<std::string>& refusal() const { return refusal_; }

  // Reads the file again (the window does so on each activation, so an edit
  // made while the console runs is picked up).
  void reload();

 private:
  void load();
  std::string path_;
  std::unique_ptr<QSettings> ini_;
  std::optional<std::string> refusal_;
};

// The name of the environment variable that overrides a group's password.
std::string passwordVariable(std::string_view group);

}  // namespace korvane
