#pragma once
// A small W3C WebDriver client of our own: it starts chromedriver on a free
// loopback port (posix_spawn, its output in a log inside a private temporary
// folder made with mkdtemp) and drives a headless chromium whose profile
// lives in that folder, with JSON over HTTP through libcurl. It offers what a
// page reader relies on: visibility, navigate, ready state, refresh and the
// root element's HTML.
//
// Every call returns its outcome: 0, or the error number and a description
// naming the cause:
//   429 the browser or the driver cannot be found or started, or the session
//       cannot be created;
//   440 a command failed (for example a page that cannot be reached);
//   91  the document has no root element.
//
// quit() (and the destructor) ends the session, which closes the browser,
// stops the driver and deletes the temporary folder. No Qt here.

#include <sys/types.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "console/net/curl.h"
#include "console/net/webdriver_reply.h"

namespace korvane::webdriver {

struct Status {
  int error = 0;            // 0: the call succeeded
  std::string description;  // what failed, for the run-time error box
  bool ok() const { return error == 0; }
  explicit operator bool() const { return ok(); }
};

// A call's outcome and, when it succeeded, its value.
template <class T>
struct Result {
  Status status;
  T value{};
};

struct Programs {
  std::string driver;   // chromedriver: a path, or empty to search PATH
  std::string browser;  // chromium: a path, or empty to search PATH
};

class Client;

// The outcome of starting: the client (null on failure) and its status.
struct Started {
  std::unique_ptr<Client> client;
  Status status;
};

class Client {
 public:
  // Finds both programs and starts the driver; the browser itself starts
  // with the first navigation, so visibility can still be chosen.
  static Started start(const Programs& programs);
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  void setVisible(bool visible);
  bool visible() const { return visible_; }

  // Loads the address. A page that takes longer than the page-load limit is
  // not a failure: the caller reads whatever the browser holds.
  Status navigate(const std::string& url);
  // 1 loading, 3 interactive, 4 complete (document.readyState).
  Result<int> readyState();
  Status refresh();
  // document.documentElement.innerHTML, UTF-8; 91 when there is no root.
  Result<std::string> documentInnerHtml();

  // Closes the browser and the driver and deletes the temporary folder. Safe
  // to call more than once.
  void quit() noexcept;

  // The absolute path of the program that would be used: `configured` when
  // it names an executable file (or one found on PATH), else the first of
  // `names` found on PATH; empty when there is none.
  static std::string findProgram(std::string_view configured, std::initializer_list<std::string_view> names);

 private:
  Client() = default;
  Status startDriver();
  Status ensureSession();
  // One command; `reply` holds the value or the driver's error reply.
  Status call(const char* method, const std::string& path, const nlohmann::json* body, long timeoutS,
              WebDriverReply& reply);
  Status command(const char* method, const std::string& what, const nlohmann::json* body, long timeoutS,
                 WebDriverReply& reply);
  Status load(const char* what, const nlohmann::json& body, const std::string& describe);
  Result<nlohmann::json> script(const std::string& source);
  std::string logPath() const { return folder_ + "/driver.log"; }
  std::string profilePath() const { return folder_ + "/profile"; }

  std::string driverPath_;
  std::string browserPath_;
  std::string folder_;  // the private temporary folder, empty once removed
  pid_t driver_ = -1;
  int port_ = 0;
  std::string session_;
  bool visible_ = false;
  net::EasyHandle curl_;
};

}  // namespace korvane::webdriver
