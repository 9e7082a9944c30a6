#include "console/net/webdriver.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "common/error.h"

extern char** environ;

namespace korvane::webdriver {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr int kDriverStartMs = 20000;
constexpr int kDriverPollMs = 50;
constexpr int kPageLoadMs = 30000;
constexpr long kCommandTimeoutS = 30;
constexpr long kLoadTimeoutS = kPageLoadMs / 1000 + 30;
constexpr int kTerminateMs = 5000;
constexpr int kKillMs = 2000;

Status failure(int number, std::string description) { return {number, std::move(description)}; }

std::string errnoText(int err) { return std::strerror(err); }

size_t collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// A loopback port nobody listens on now: bound to port 0, read back, closed.
Result<int> freeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return {failure(kCannotCreateObject, "No free loopback port for the WebDriver server: " + errnoText(errno))};
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  Result<int> port;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    port.status = failure(kCannotCreateObject, "No free loopback port for the WebDriver server: " + errnoText(errno));
  else
    port.value = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

std::string lastLogLine(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  const std::string text = trimmed(std::string(std::istreambuf_iterator<char>(in), {}));
  const auto end = text.rfind('\n');
  return trimmed(end == std::string::npos ? std::string_view(text) : std::string_view(text).substr(end + 1));
}

// The exit code as the driver's failure message gives it: the status it
// exited with, or the signal that ended it.
int exitCodeOf(int waitStatus) {
  return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0;
}

// Waits up to `ms` for the child to end; true once it is reaped.
bool reap(pid_t pid, int ms, int* waitStatus = nullptr) {
  for (int waited = 0;; waited += kDriverPollMs) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno == ECHILD)) {
      if (waitStatus) *waitStatus = status;
      return true;
    }
    if (waited >= ms) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(kDriverPollMs));
  }
}

bool isExecutableFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

std::string onPath(std::string_view name) {
  const char* path = std::getenv("PATH");
  if (name.empty() || path == nullptr) return {};
  std::string_view rest(path);
  while (true) {
    const auto colon = rest.find(':');
    const std::string_view dir = rest.substr(0, colon);
    if (!dir.empty()) {
      std::error_code ec;
      const fs::path candidate = fs::absolute(fs::path(dir) / name, ec);
      if (!ec && isExecutableFile(candidate)) return candidate.lexically_normal().string();
    }
    if (colon == std::string_view::npos) return {};
    rest.remove_prefix(colon + 1);
  }
}

}  // namespace

std::string Client::findProgram(std::string_view configured, std::initializer_list<std::string_view> names) {
  if (!configured.empty()) {
    std::error_code ec;
    const fs::path given = fs::absolute(fs::path(configured), ec);
    if (!ec && isExecutableFile(given)) return given.lexically_normal().string();
    return configured.find('/') == std::string_view::npos ? onPath(configured) : std::string();
  }
  for (std::string_view name : names)
    if (std::string found = onPath(name); !found.empty()) return found;
  return {};
}

Started Client::start(const Programs& programs) {
  std::unique_ptr<Client> client(new Client());
  client->browserPath_ = findProgram(programs.browser, {"chromium", "chromium-browser"});
  if (client->browserPath_.empty())
    return {nullptr, failure(kCannotCreateObject,
                             programs.browser.empty()
                                 ? std::string("No web browser installed: chromium is not on PATH and web/browser is not set")
                                 : "The web browser " + programs.browser + " (web/browser) is not an executable program")};
  client->driverPath_ = findProgram(programs.driver, {"chromedriver"});
  if (client->driverPath_.empty())
    return {nullptr,
            failure(kCannotCreateObject,
                    programs.driver.empty()
                        ? std::string("No WebDriver server installed: chromedriver is not on PATH and web/chromedriver is not set")
                        : "The WebDriver server " + programs.driver + " (web/chromedriver) is not an executable program")};
  if (Status status = client->startDriver(); !status) {
    client->quit();
    return {nullptr, std::move(status)};
  }
  return {std::move(client), {}};
}

Client::~Client() { quit(); }

Status Client::call(const char* method, const std::string& path, const json* body, long timeoutS,
                    WebDriverReply& reply) {
  if (!curl_) curl_ = net::openEasy();
  if (!curl_) return failure(kAutomationError, "Automation error: libcurl could not start");
  CURL* curl = curl_.get();
  curl_easy_reset(curl);
  const std::string url = "http://127.0.0.1:" + std::to_string(port_) + path;
  std::string received;
  const std::string payload = body ? body->dump() : std::string();
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json; charset=utf-8");
  if (!headers) return failure(kAutomationError, "Automation error: libcurl has no memory for the request");
  net::OptionCheck options;
  KORVANE_SETOPT(options, curl, CURLOPT_URL, url.c_str());
  KORVANE_SETOPT(options, curl, CURLOPT_NOPROXY, "*");
  KORVANE_SETOPT(options, curl, CURLOPT_TIMEOUT, timeoutS);
  KORVANE_SETOPT(options, curl, CURLOPT_CONNECTTIMEOUT, 5L);
  KORVANE_SETOPT(options, curl, CURLOPT_NOSIGNAL, 1L);
  KORVANE_SETOPT(options, curl, CURLOPT_WRITEFUNCTION, collect);
  KORVANE_SETOPT(options, curl, CURLOPT_WRITEDATA, &received);
  KORVANE_SETOPT(options, curl, CURLOPT_HTTPHEADER, headers);
  KORVANE_SETOPT(options, curl, CURLOPT_CUSTOMREQUEST, method);
  if (body) {
    KORVANE_SETOPT(options, curl, CURLOPT_POSTFIELDS, payload.c_str());
    KORVANE_SETOPT(options, curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(payload.size()));
  }
  if (!options.ok()) {
    curl_slist_free_all(headers);
    return failure(kAutomationError, "Automation error: libcurl refused an option of the request (" +
                                         options.failure() + ")");
  }
  const CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_slist_free_all(headers);
  if (rc != CURLE_OK)
    return failure(kAutomationError,
                   std::string("Automation error: the WebDriver server does not answer (") + curl_easy_strerror(rc) + ")");
  try {
    reply = readWebDriverReply(status, received);
  } catch (const common::RuntimeError& e) {
    return failure(e.number(), e.description());
  }
  return {};
}

Status Client::startDriver() {
  char folder[PATH_MAX];
  std::error_code ec;
  std::string base = fs::temp_directory_path(ec).string();
  if (ec || base.empty()) base = "/tmp";
  const std::string pattern = base + (base.back() == '/' ? "" : "/") + "korvane-browser-XXXXXX";
  if (pattern.size() >= sizeof folder)
    return failure(kCannotCreateObject,
                   "Cannot create the browser's temporary profile folder: " + errnoText(ENAMETOOLONG));
  std::memcpy(folder, pattern.c_str(), pattern.size() + 1);
  if (::mkdtemp(folder) == nullptr)
    return failure(kCannotCreateObject, "Cannot create the browser's temporary profile folder: " + errnoText(errno));
  folder_ = folder;

  Result<int> port = freeLoopbackPort();
  if (!port.status) return port.status;
  port_ = port.value;

  // The driver's output goes to its log (for the message when it gives up);
  // it reads nothing, inherits none of this process's descriptors and starts
  // with the default signal mask and actions.
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, logPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  posix_spawn_file_actions_addclosefrom_np(&files, 3);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::string portArgument = "--port=" + std::to_string(port_);
  char* argv[] = {driverPath_.data(), portArgument.data(), nullptr};
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, driverPath_.c_str(), &files, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0)
    return failure(kCannotCreateObject,
                   "The WebDriver server " + driverPath_ + " could not be started: " + errnoText(spawned));
  driver_ = pid;

  // Ready when /status says so; a driver that gave up at once is told by
  // its exit.
  for (int waited = 0; waited < kDriverStartMs; waited += kDriverPollMs) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kDriverPollMs));
    int waitStatus = 0;
    if (::waitpid(driver_, &waitStatus, WNOHANG) == driver_) {
      driver_ = -1;
      const std::string why = lastLogLine(logPath());
      return failure(kCannotCreateObject, "The WebDriver server " + driverPath_ + " did not start (exit code " +
                                              std::to_string(exitCodeOf(waitStatus)) +
                                              (why.empty() ? std::string(")") : "): " + why));
    }
    WebDriverReply reply;
    if (call("GET", "/status", nullptr, 2, reply) && !reply.failed && driverReadyIn(reply.value)) return {};
    // Not listening yet.
  }
  return failure(kCannotCreateObject, "The WebDriver server " + driverPath_ + " did not get ready in " +
                                          std::to_string(kDriverStartMs / 1000) + " seconds");
}

Status Client::ensureSession() {
  if (!session_.empty()) return {};
  json args = json::array(
      {"--user-data-dir=" + profilePath(), "--no-first-run", "--no-default-browser-check", "--disable-dev-shm-usage"});
  if (!visible_) args.push_back("--headless=new");
  // Chromium refuses to run as root with its sandbox on.
  if (::geteuid() == 0) args.push_back("--no-sandbox");
  const json body = {{"capabilities",
                      {{"alwaysMatch",
                        {{"goog:chromeOptions", {{"binary", browserPath_}, {"args", args}}},
                         {"pageLoadStrategy", "normal"},
                         {"timeouts", {{"pageLoad", kPageLoadMs}, {"script", kPageLoadMs}}}}}}}};
  WebDriverReply reply;
  if (Status status = call("POST", "/session", &body, kLoadTimeoutS, reply); !status) return status;
  if (reply.failed)
    return failure(kCannotCreateObject, "The browser " + browserPath_ + " could not be started: " + reply.message);
  session_ = sessionIdOf(reply.value);
  if (session_.empty())
    return failure(kCannotCreateObject,
                   "The browser " + browserPath_ + " could not be started: the driver gave no session");
  return {};
}

Status Client::command(const char* method, const std::string& what, const json* body, long timeoutS,
                       WebDriverReply& reply) {
  if (driver_ < 0) return failure(kAutomationError, "Automation error: the browser was closed");
  if (Status status = ensureSession(); !status) return status;
  return call(method, "/session/" + session_ + what, body, timeoutS, reply);
}

// A load that outlasts the page-load limit is no failure: the page reader
// goes on with whatever the browser holds, as it does after its own wait.
Status Client::load(const char* what, const json& body, const std::string& describe) {
  WebDriverReply reply;
  if (Status status = command("POST", what, &body, kLoadTimeoutS, reply); !status) return status;
  if (reply.failed && reply.error != "timeout")
    return failure(kAutomationError, "Automation error: " + describe + ": " + reply.message);
  return {};
}

Result<json> Client::script(const std::string& source) {
  const json body = {{"script", source}, {"args", json::array()}};
  WebDriverReply reply;
  if (Status status = command("POST", "/execute/sync", &body, kCommandTimeoutS, reply); !status)
    return {std::move(status)};
  if (reply.failed)
    return {failure(kAutomationError, "Automation error: the page's script failed: " + reply.message)};
  return {{}, std::move(reply.value)};
}

void Client::setVisible(bool visible) {
  // Headless or not is decided when the browser starts, at the first load.
  if (session_.empty()) visible_ = visible;
}

Status Client::navigate(const std::string& url) {
  return load("/url", {{"url", url}}, "the page " + url + " cannot be loaded");
}

Result<int> Client::readyState() {
  Result<json> state = script("return document.readyState");
  if (!state.status) return {std::move(state.status)};
  return {{}, readyStateOf(state.value)};
}

Status Client::refresh() { return load("/refresh", json::object(), "the page cannot be reloaded"); }

Result<std::string> Client::documentInnerHtml() {
  Result<json> html = script("var e = document.documentElement; return e === null ? null : e.innerHTML;");
  if (!html.status) return {std::move(html.status)};
  if (!html.value.is_string())
    return {failure(common::kObjectNotSet, std::string(common::errorDescription(common::kObjectNotSet)) +
                                               " (the document has no root element)")};
  return {{}, html.value.get<std::string>()};
}

void Client::quit() noexcept {
  try {
    if (!session_.empty()) {
      const std::string id = session_;
      session_.clear();
      WebDriverReply reply;
      // The browser is going away anyway; the driver's end closes it.
      (void)call("DELETE", "/session/" + id, nullptr, 20, reply);
    }
  } catch (...) {
  }
  if (driver_ > 0) {
    ::kill(driver_, SIGTERM);
    if (!reap(driver_, kTerminateMs)) {
      ::kill(driver_, SIGKILL);
      reap(driver_, kKillMs);
    }
    driver_ = -1;
  }
  if (!folder_.empty()) {
    std::error_code ec;
    fs::remove_all(folder_, ec);
    folder_.clear();
  }
}

}  // namespace korvane::webdriver
