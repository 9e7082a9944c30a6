/*
 * Runs chromedriver as a child process and steers chromium through it with JSON commands over
 * loopback HTTP. The constructor finds both programs and starts the driver; the browser starts
 * later, when a command finds no session id and ensureSession() asks for one. Navigation goes
 * through load() and page queries through script(); both use command(), which puts the session id
 * in the path, and then call(), which does the HTTP exchange. Error replies travel as
 * CommandFailed inside Impl and become run-time errors naming the cause. quit() ends the session,
 * the driver and the folder, in that order.
 */
#include "console/webdriver.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>
#include <string>

#include "common/error.h"
#include "console/net/curl.h"
#include "console/net/webdriver_reply.h"

namespace korvane {

namespace {

using nlohmann::json;

constexpr int kDriverStartMs = 20000;
constexpr int kPageLoadMs = 30000;
constexpr long kCommandTimeoutS = 30;
// Curl waits 30000 / 1000 + 30 = 60 seconds, twice the browser's own page-load limit, so a slow
// page ends in the driver's "timeout" reply, which load() accepts, and not in a curl time-out,
// which it does not.
constexpr long kLoadTimeoutS = kPageLoadMs / 1000 + 30;

// A WebDriver error reply: value.error ("timeout", "session not created",
// "unknown error", ...) and the first line of value.message.
struct CommandFailed {
  std::string error;
  std::string message;
};

// Curl may deliver a reply in several pieces, so each is appended to the string behind out.
// Returning any other number than the size received would make curl abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// Listening on port 0 makes the system choose a free port. The probe closes when it goes out of
// scope, which releases the port for the driver.
int freeLoopbackPort() {
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost, 0))
    common::raise(kCannotCreateObject,
                  "No free loopback port for the WebDriver server: " + probe.errorString().toStdString());
  return probe.serverPort();
}

// Trimming the whole log first keeps a final line break from yielding an empty last line. A log
// that cannot be opened gives an empty string.
std::string lastLogLine(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QList<QByteArray> lines = f.readAll().trimmed().split('\n');
  return lines.isEmpty() ? std::string() : lines.last().trimmed().toStdString();
}

}  // namespace

struct WebDriverBrowser::Impl {
  QString driverPath;
  QString browserPath;
  QTemporaryDir work{QDir::tempPath() + QStringLiteral("/korvane-browser-XXXXXX")};
  QProcess driver;
  int port = 0;
  std::string session;
  bool visible = false;
  net::EasyHandle curl;

  QString logPath() const { return work.filePath(QStringLiteral("driver.log")); }
  QString profilePath() const { return work.filePath(QStringLiteral("profile")); }

  // One WebDriver command. Raises 440 when the driver cannot be reached or
  // answers something that is not JSON; throws CommandFailed on an error reply.
  json call(const char* method, const std::string& path, const json* body, long timeoutS) {
    if (!curl) curl = net::openEasy();
    if (!curl) common::raise(kAutomationError, "Automation error: libcurl could not start");
    // The handle is kept between commands, so options of the last one, such as a pointer to its
    // freed payload, have to be cleared first.
    curl_easy_reset(curl.get());
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + path;
    std::string reply;
    std::string payload = body ? body->dump() : std::string();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json; charset=utf-8");
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    // Proxy settings in the environment must not catch requests meant for this machine.
    curl_easy_setopt(curl.get(), CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, timeoutS);
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, 5L);
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, method);
    if (body) {
      curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, payload.c_str());
      curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(payload.size()));
    }
    const CURLcode rc = curl_easy_perform(curl.get());
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    // Only transport failures end here. An HTTP error status still counts as CURLE_OK, and its
    // body goes on to readWebDriverReply().
    if (rc != CURLE_OK)
      common::raise(kAutomationError, std::string("Automation error: the WebDriver server does not answer (") +
                                          curl_easy_strerror(rc) + ")");
    WebDriverReply r = readWebDriverReply(status, reply);
    if (r.failed) throw CommandFailed{std::move(r.error), std::move(r.message)};
    return std::move(r.value);
  }

  void startDriver() {
    if (!work.isValid())
      common::raise(kCannotCreateObject, "Cannot create the browser's temporary profile folder: " +
                                             work.errorString().toStdString());
    port = freeLoopbackPort();
    // Both output streams go to the log, where lastLogLine() looks for the reason when the driver
    // ends early. This has to be set before start().
    driver.setProcessChannelMode(QProcess::MergedChannels);
    driver.setStandardOutputFile(logPath());
    driver.setProgram(driverPath);
    driver.setArguments({QStringLiteral("--port=%1").arg(port)});
    driver.start();
    if (!driver.waitForStarted(kDriverStartMs))
      common::raise(kCannotCreateObject, "The WebDriver server " + driverPath.toStdString() +
                                             " could not be started: " + driver.errorString().toStdString());
    // Ready when /status says so; waitForFinished doubles as the pause and
    // tells a driver that gave up at once.
    for (int waited = 0; waited < kDriverStartMs; waited += 50) {
      // A process that ended before this call makes waitForFinished() return false, hence the
      // second test on the state. The 50 ms pauses allow up to 20000 / 50 = 400 rounds.
      if (driver.waitForFinished(50) || driver.state() == QProcess::NotRunning) {
        std::string why = lastLogLine(logPath());
        common::raise(kCannotCreateObject, "The WebDriver server " + driverPath.toStdString() +
                                               " did not start (exit code " + std::to_string(driver.exitCode()) +
                                               (why.empty() ? std::string(")") : "): " + why));
      }
      try {
        const json status = call("GET", "/status", nullptr, 2);
        if (driverReadyIn(status)) return;
      } catch (const CommandFailed&) {
      } catch (const common::RuntimeError&) {
        // Not listening yet.
      }
    }
    common::raise(kCannotCreateObject, "The WebDriver server " + driverPath.toStdString() + " did not get ready in " +
                                           std::to_string(kDriverStartMs / 1000) + " seconds");
  }

  // Returns at once when a session exists. The request for a new one goes straight to call(),
  // because command() would lead back here.
  void ensureSession() {
    if (!session.empty()) return;
    json args = json::array({"--user-data-dir=" + profilePath().toStdString(), "--no-first-run",
                             "--no-default-browser-check", "--disable-dev-shm-usage"});
    if (!visible) args.push_back("--headless=new");
    // Chromium refuses to run as root with its sandbox on.
    if (::geteuid() == 0) args.push_back("--no-sandbox");
    // nlohmann::json turns a braced list into an object when each element is a pair starting with
    // a string, so the nesting matters. The time limits are in milliseconds.
    const json body = {
        {"capabilities",
         {{"alwaysMatch",
           {{"goog:chromeOptions", {{"binary", browserPath.toStdString()}, {"args", args}}},
            {"pageLoadStrategy", "normal"},
            {"timeouts", {{"pageLoad", kPageLoadMs}, {"script", kPageLoadMs}}}}}}}};
    try {
      const json value = call("POST", "/session", &body, kLoadTimeoutS);
      session = sessionIdOf(value);
    } catch (const CommandFailed& f) {
      common::raise(kCannotCreateObject,
                    "The browser " + browserPath.toStdString() + " could not be started: " + f.message);
    }
    if (session.empty())
      common::raise(kCannotCreateObject, "The browser " + browserPath.toStdString() +
                                             " could not be started: the driver gave no session");
  }

  // The session has to exist before the path is put together: with the id "ab12" and "/url" it
  // becomes "/session/ab12/url".
  json command(const char* method, const std::string& what, const json* body, long timeoutS) {
    ensureSession();
    return call(method, "/session/" + session + what, body, timeoutS);
  }

  // A load that outlasts the page-load limit is no failure: the page reader
  // goes on with whatever the browser holds, as it does after its own wait.
  void load(const char* what, const json& body, const std::string& describe) {
    try {
      command("POST", what, &body, kLoadTimeoutS);
    } catch (const CommandFailed& f) {
      if (f.error == "timeout") return;
      common::raise(kAutomationError, "Automation error: " + describe + ": " + f.message);
    }
  }

  json script(const std::string& source) {
    const json body = {{"script", source}, {"args", json::array()}};
    try {
      return command("POST", "/execute/sync", &body, kCommandTimeoutS);
    } catch (const CommandFailed& f) {
      common::raise(kAutomationError, "Automation error: the page's script failed: " + f.message);
    }
  }

  void quit() noexcept {
    try {
      if (!session.empty()) {
        // The id is cleared before the request, so a failing DELETE leaves no session behind for a
        // second quit() to close again.
        const std::string id = session;
        session.clear();
        call("DELETE", "/session/" + id, nullptr, 20);
      }
    } catch (...) {
      // The browser is going away anyway; the driver's end closes it.
    }
    // The driver gets 5 seconds to end by itself before it is killed. The folder is removed last,
    // since the log and the profile in it are in use until then.
    if (driver.state() != QProcess::NotRunning) {
      driver.terminate();
      if (!driver.waitForFinished(5000)) {
        driver.kill();
        driver.waitForFinished(2000);
      }
    }
    if (work.isValid()) work.remove();
  }
};

// A configured value is tried as a file and then as a name on PATH; when both fail, the result is
// empty and the default names are not tried.
QString WebDriverBrowser::findProgram(const QString& configured, const QStringList& names) {
  if (!configured.isEmpty()) {
    const QFileInfo info(configured);
    if (info.isFile() && info.isExecutable()) return info.absoluteFilePath();
    return QStandardPaths::findExecutable(configured);
  }
  for (const QString& name : names) {
    const QString found = QStandardPaths::findExecutable(name);
    if (!found.isEmpty()) return found;
  }
  return {};
}

WebDriverBrowser::WebDriverBrowser(const BrowserPrograms& programs) : impl_(std::make_unique<Impl>()) {
  impl_->browserPath = findProgram(programs.browser, {QStringLiteral("chromium"), QStringLiteral("chromium-browser")});
  if (impl_->browserPath.isEmpty())
    common::raise(kCannotCreateObject,
                  programs.browser.isEmpty()
                      ? std::string("No web browser installed: chromium is not on PATH and web/browser is not set")
                      : "The web browser " + programs.browser.toStdString() + " (web/browser) is not an executable program");
  impl_->driverPath = findProgram(programs.driver, {QStringLiteral("chromedriver")});
  if (impl_->driverPath.isEmpty())
    common::raise(kCannotCreateObject,
                  programs.driver.isEmpty()
                      ? std::string("No WebDriver server installed: chromedriver is not on PATH and web/chromedriver is not set")
                      : "The WebDriver server " + programs.driver.toStdString() +
                            " (web/chromedriver) is not an executable program");
  try {
    impl_->startDriver();
  } catch (...) {
    // A destructor does not run for an object whose constructor throws, so the driver and the
    // folder are cleaned up here.
    impl_->quit();
    throw;
  }
}

WebDriverBrowser::~WebDriverBrowser() { impl_->quit(); }

void WebDriverBrowser::setVisible(bool visible) {
  // Headless or not is decided when the browser starts, at the first load.
  if (impl_->session.empty()) impl_->visible = visible;
}

bool WebDriverBrowser::visible() const { return impl_->visible; }

void WebDriverBrowser::navigate(const QString& url) {
  impl_->load("/url", {{"url", url.toStdString()}}, "the page " + url.toStdString() + " cannot be loaded");
}

int WebDriverBrowser::readyState() {
  return readyStateOf(impl_->script("return document.readyState"));
}

// WebDriver expects a JSON object as the body of a POST, even for a command without parameters.
void WebDriverBrowser::refresh() { impl_->load("/refresh", json::object(), "the page cannot be reloaded"); }

QString WebDriverBrowser::documentInnerHtml() {
  const json value =
      impl_->script("var e = document.documentElement; return e === null ? null : e.innerHTML;");
  // A missing root arrives as JSON null and is refused here; an empty root gives an empty string,
  // which is a valid result.
  if (!value.is_string())
    common::raise(common::kObjectNotSet,
                  std::string(common::errorDescription(common::kObjectNotSet)) + " (the document has no root element)");
  return QString::fromStdString(value.get<std::string>());
}

void WebDriverBrowser::quit() { impl_->quit(); }

}  // namespace korvane
