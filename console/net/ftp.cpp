#include "console/net/ftp.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

#include "common/atomic_file.h"
#include "common/error.h"
#include "console/net/curl.h"

namespace korvane::ftp {

namespace {

// errno of a failed local file operation in the system's file error numbering.
std::uint32_t fileError(int err, bool writing) {
  switch (err) {
    case ENOENT: return writing ? kErrorPathNotFound : kErrorFileNotFound;
    case ENOTDIR: return kErrorPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return kErrorAccessDenied;
    case ENOSPC:
    case EDQUOT: return kErrorDiskFull;
    case ENAMETOOLONG: return kErrorInvalidName;
    default: return writing ? kErrorWriteFault : kErrorReadFault;
  }
}

// A failure of the local file writer (a run-time error number) in the
// system's file error numbering, as fileError() gives it for a write.
std::uint32_t writerError(int number) {
  switch (number) {
    case common::kFileNotFound:
    case common::kPathNotFound: return kErrorPathNotFound;
    case common::kPermissionDenied:
    case common::kPathFileAccess: return kErrorAccessDenied;
    case common::kDiskFull: return kErrorDiskFull;
    case common::kBadFileName: return kErrorInvalidName;
    default: return kErrorWriteFault;
  }
}

bool isReplyEnd(std::string_view line) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  return line.size() >= 3 && digit(line[0]) && digit(line[1]) && digit(line[2]) &&
         (line.size() == 3 || line[3] == ' ');
}

std::string escapeSegment(CURL* curl, std::string_view segment) {
  if (segment.empty()) return {};  // a length of 0 would make libcurl call strlen
  char* escaped = curl_easy_escape(curl, segment.data(), static_cast<int>(segment.size()));
  if (!escaped) return {};
  std::string out(escaped);
  curl_free(escaped);
  return out;
}

// The URL path for a directory (and optionally a file in it), in the form
// libcurl turns into a single CWD: "/%2FMODRANN/Prova.Pdf" sends
// "CWD /MODRANN" and then works on "Prova.Pdf"; a relative directory "a/b"
// gives "/a/b/". An empty directory means the login directory.
std::string urlPath(CURL* curl, std::string_view dir, std::string_view file) {
  std::string path = "/";
  std::string_view rest = dir;
  if (!rest.empty() && rest.front() == '/') {
    path += "%2F";
    rest.remove_prefix(1);
  }
  while (!rest.empty()) {
    const auto slash = rest.find('/');
    path += escapeSegment(curl, rest.substr(0, slash));
    if (slash == std::string_view::npos) {
      rest = {};
    } else {
      path += '/';
      rest.remove_prefix(slash + 1);
    }
  }
  if (!dir.empty() && path.back() != '/' && path != "/%2F") path += '/';
  path += escapeSegment(curl, file);
  return path;
}

// Joins `folder` to the current directory the way a server resolves CWD:
// an absolute folder replaces it, a relative one is appended.
std::string joinDirectory(const std::string& cwd, std::string_view folder) {
  std::string dir;
  if (!folder.empty() && folder.front() == '/') {
    dir = folder;
  } else if (cwd.empty()) {
    dir = folder;
  } else {
    dir = cwd;
    if (dir.back() != '/') dir += '/';
    dir += folder;
  }
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

}  // namespace

std::string errorText(std::uint32_t code) {
  switch (code) {
    case 0: return "nessun errore";
    case kErrorTimeout: return "tempo scaduto in attesa del server";
    case kErrorExtended: return "il server ha risposto con un errore";
    case kErrorInternal: return "errore interno del collegamento";
    case kErrorInvalidUrl: return "nome del server non valido";
    case kErrorInvalidOption: return "opzione di trasferimento rifiutata dalla libreria di rete";
    case kErrorNameNotResolved: return "nome del server non trovato";
    case kErrorCannotConnect: return "impossibile collegarsi al server";
    case kErrorConnectionAborted: return "connessione interrotta";
    case kErrorUntrustedCertificate: return "certificato del server non attendibile";
    case kErrorSecureChannel: return "connessione sicura (TLS) non riuscita o non offerta dal server";
    case kErrorFileNotFound: return "file locale non trovato";
    case kErrorPathNotFound: return "cartella locale non trovata";
    case kErrorAccessDenied: return "accesso al file locale negato";
    case kErrorInvalidHandle: return "collegamento non aperto";
    case kErrorWriteFault: return "errore di scrittura del file locale";
    case kErrorReadFault: return "errore di lettura del file locale";
    case kErrorDiskFull: return "disco pieno";
    case kErrorInvalidName: return "nome di file non valido";
    default: return "errore " + std::to_string(code);
  }
}

struct Connection::Impl {
  net::EasyHandle curl;
  Account account;
  // Reply being read (a multi-line reply arrives line by line) and the code
  // of the last complete reply of the running call.
  std::vector<std::string> replyLines;
  int lastCode = 0;
  // The last complete reply on this connection (lines joined by "\n").
  std::string reply;
  // Local file state of the running transfer: the file being uploaded, or
  // the one a download is written to.
  int fd = -1;
  int fileErrno = 0;
  common::AtomicFile* download = nullptr;
  bool downloadFailed = false;
  // The options of the running call; one refused fails the call.
  net::OptionCheck options;

  ~Impl() {
    if (!curl) return;
    // QUIT's answer is not a reply anyone asked for: keep the last one. Were
    // the callback refused, the answer would only overwrite a reply that
    // goes with this object, so there is nothing to report.
    static_cast<void>(curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, &ignoreHeader));
    curl.reset();  // sends QUIT on a live connection
  }

  static size_t ignoreHeader(char*, size_t size, size_t count, void*) { return size * count; }

  static size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<Impl*>(user);
    std::string line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    self->replyLines.push_back(line);
    if (isReplyEnd(line)) {
      std::string text;
      for (const auto& l : self->replyLines) {
        if (!text.empty()) text += '\n';
        text += l;
      }
      self->reply = std::move(text);
      self->lastCode = std::stoi(line.substr(0, 3));
      self->replyLines.clear();
    }
    return size * count;
  }

  static size_t onWrite(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<Impl*>(user);
    const size_t total = size * count;
    if (!self->download || !self->download->write(data, total)) {
      self->downloadFailed = true;
      return 0;  // makes libcurl stop with CURLE_WRITE_ERROR
    }
    return total;
  }

  static size_t onRead(char* buffer, size_t size, size_t count, void* user) {
    auto* self = static_cast<Impl*>(user);
    for (;;) {
      const ssize_t n = ::read(self->fd, buffer, size * count);
      if (n >= 0) return static_cast<size_t>(n);
      if (errno == EINTR) continue;
      self->fileErrno = errno;
      return CURL_READFUNC_ABORT;
    }
  }

  // The outcome of a call that ended with `code`, with the last reply (and
  // the refused option for kErrorInvalidOption).
  Status status(std::uint32_t code) const {
    return {code, reply, code == kErrorInvalidOption ? options.failure() : std::string()};
  }

  // Points the handle at `path` on the account's server; kErrorInvalidUrl
  // when the host or path does not make a valid address, 0 otherwise.
  std::uint32_t setUrl(const std::string& path) {
    const std::string url = net::serverUrl("ftp", account.host, account.port, path);
    if (!url.empty()) KORVANE_SETOPT(options, curl.get(), CURLOPT_URL, url.c_str());
    if (url.empty() || account.host.empty() || account.port < 1 || account.port > 65535)
      return kErrorInvalidUrl;
    return 0;
  }

  // Runs one request; 0, or the failure's error code.
  std::uint32_t perform() {
    replyLines.clear();
    lastCode = 0;
    fileErrno = 0;
    downloadFailed = false;
    if (!options.ok()) return kErrorInvalidOption;
    const CURLcode rc = curl_easy_perform(curl.get());
    return rc == CURLE_OK ? 0 : mapFailure(rc);
  }

  std::uint32_t mapFailure(CURLcode rc) const {
    if (fileErrno != 0) return fileError(fileErrno, false);  // reading an upload
    switch (rc) {
      case CURLE_PEER_FAILED_VERIFICATION:
      case CURLE_SSL_CACERT_BADFILE:
      case CURLE_SSL_ISSUER_ERROR: return kErrorUntrustedCertificate;
      case CURLE_USE_SSL_FAILED:
      case CURLE_SSL_CONNECT_ERROR: return kErrorSecureChannel;
      default: break;
    }
    if (lastCode >= 400) return kErrorExtended;
    switch (rc) {
      case CURLE_URL_MALFORMAT: return kErrorInvalidUrl;
      case CURLE_COULDNT_RESOLVE_HOST: return kErrorNameNotResolved;
      case CURLE_COULDNT_CONNECT: return kErrorCannotConnect;
      case CURLE_OPERATION_TIMEDOUT: return kErrorTimeout;
      case CURLE_SEND_ERROR:
      case CURLE_RECV_ERROR:
      case CURLE_GOT_NOTHING:
      case CURLE_PARTIAL_FILE:
      case CURLE_FTP_ACCEPT_FAILED:
      case CURLE_FTP_CANT_GET_HOST: return kErrorConnectionAborted;
      default: return kErrorInternal;
    }
  }

  void prepare(bool noBody, bool upload) {
    KORVANE_SETOPT(options, curl.get(), CURLOPT_NOBODY, noBody ? 1L : 0L);
    KORVANE_SETOPT(options, curl.get(), CURLOPT_UPLOAD, upload ? 1L : 0L);
  }
};

Session::~Session() = default;

std::unique_ptr<Session> Session::open(std::string agent) {
  if (!net::curlReady()) return nullptr;
  return std::unique_ptr<Session>(new Session(std::move(agent)));
}

Connected Session::connect(const Account& account) {
  auto impl = std::make_unique<Connection::Impl>();
  impl->account = account;
  impl->curl = net::openEasy();
  if (!impl->curl) return {nullptr, {kErrorInternal, {}, {}}};
  CURL* c = impl->curl.get();
  KORVANE_SETOPT(impl->options, c, CURLOPT_PROTOCOLS_STR, "ftp");
  KORVANE_SETOPT(impl->options, c, CURLOPT_NOSIGNAL, 1L);
  // A direct connection: no proxy, whatever ftp_proxy or all_proxy in the
  // environment would name.
  KORVANE_SETOPT(impl->options, c, CURLOPT_PROXY, "");
  KORVANE_SETOPT(impl->options, c, CURLOPT_USERAGENT, agent_.c_str());
  KORVANE_SETOPT(impl->options, c, CURLOPT_USERNAME, account.user.c_str());
  KORVANE_SETOPT(impl->options, c, CURLOPT_PASSWORD, account.password.c_str());
  // TLS on the control and data connections (AUTH TLS, then PBSZ 0 and
  // PROT P), verified as for mail sending.
  const long useTls = account.tls == Tls::none       ? CURLUSESSL_NONE
                      : account.tls == Tls::required ? CURLUSESSL_ALL
                                                     : CURLUSESSL_TRY;
  KORVANE_SETOPT(impl->options, c, CURLOPT_USE_SSL, useTls);
  KORVANE_SETOPT(impl->options, c, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
  KORVANE_SETOPT(impl->options, c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  KORVANE_SETOPT(impl->options, c, CURLOPT_SSL_VERIFYPEER, 1L);
  KORVANE_SETOPT(impl->options, c, CURLOPT_SSL_VERIFYHOST, 2L);
  net::setTrustedCertificates(impl->options, c, account.caFile);
  // Passive mode (EPSV, falling back to PASV) and binary transfers (TYPE I)
  // are libcurl's defaults; stated here because the console relies on them.
  KORVANE_SETOPT(impl->options, c, CURLOPT_FTP_USE_EPSV, 1L);
  KORVANE_SETOPT(impl->options, c, CURLOPT_TRANSFERTEXT, 0L);
  // Connect the data channel to the control connection's address, whatever
  // address a PASV reply names.
  KORVANE_SETOPT(impl->options, c, CURLOPT_FTP_SKIP_PASV_IP, 1L);
  // One CWD with the whole folder, as a client that sets its current
  // directory sends it; the path is taken as written (no dot folding).
  KORVANE_SETOPT(impl->options, c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
  KORVANE_SETOPT(impl->options, c, CURLOPT_PATH_AS_IS, 1L);
  // The time limit for reaching the server and reading its greeting.
  KORVANE_SETOPT(impl->options, c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(account.connectTimeoutSeconds));
  KORVANE_SETOPT(impl->options, c, CURLOPT_SERVER_RESPONSE_TIMEOUT, 60L);
  KORVANE_SETOPT(impl->options, c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  KORVANE_SETOPT(impl->options, c, CURLOPT_LOW_SPEED_TIME, 60L);
  KORVANE_SETOPT(impl->options, c, CURLOPT_HEADERFUNCTION, &Connection::Impl::onHeader);
  KORVANE_SETOPT(impl->options, c, CURLOPT_HEADERDATA, impl.get());
  KORVANE_SETOPT(impl->options, c, CURLOPT_WRITEFUNCTION, &Connection::Impl::onWrite);
  KORVANE_SETOPT(impl->options, c, CURLOPT_WRITEDATA, impl.get());
  KORVANE_SETOPT(impl->options, c, CURLOPT_READFUNCTION, &Connection::Impl::onRead);
  KORVANE_SETOPT(impl->options, c, CURLOPT_READDATA, impl.get());

  // Log in now, so a wrong account or an unreachable server fails here; the
  // handle keeps the logged-in connection for the calls that follow.
  std::uint32_t code = impl->setUrl("/");
  if (code == 0) {
    impl->prepare(true, false);
    code = impl->perform();
  }
  if (code != 0) return {nullptr, impl->status(code)};
  Status done = impl->status(0);
  return {std::unique_ptr<Connection>(new Connection(std::move(impl))), std::move(done)};
}

Connection::Connection(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Connection::~Connection() = default;

Status Connection::setCurrentDirectory(std::string_view folder) {
  impl_->options = {};
  const std::string dir = joinDirectory(cwd_, folder);
  std::uint32_t code = impl_->setUrl(urlPath(impl_->curl.get(), dir, {}));
  if (code == 0) {
    impl_->prepare(true, false);
    code = impl_->perform();
  }
  if (code == 0) cwd_ = dir;
  return impl_->status(code);
}

Status Connection::getFile(std::string_view remote, const std::filesystem::path& local) {
  impl_->options = {};
  if (remote.empty() || local.filename().empty()) return impl_->status(kErrorInvalidName);
  if (const std::uint32_t code = impl_->setUrl(urlPath(impl_->curl.get(), cwd_, remote)))
    return impl_->status(code);

  // The project's atomic file writer: the bytes go to a file beside the
  // destination that takes its name, flushed to the disk, only once the
  // whole file has arrived.
  std::optional<common::AtomicFile> out;
  try {
    out.emplace(local.string(), common::Durability::Flush);
  } catch (const common::RuntimeError& e) {
    return impl_->status(writerError(e.number()));
  }
  impl_->download = &*out;
  impl_->prepare(false, false);
  std::uint32_t code = impl_->perform();
  impl_->download = nullptr;
  // A write that failed stopped the transfer; commit() names its cause.
  if (code == 0 || impl_->downloadFailed) {
    try {
      out->commit();
      code = 0;
    } catch (const common::RuntimeError& e) {
      code = writerError(e.number());
    }
  }
  return impl_->status(code);
}

Status Connection::putFile(const std::filesystem::path& local, std::string_view remote) {
  impl_->options = {};
  if (remote.empty()) return impl_->status(kErrorInvalidName);
  const int fd = ::open(local.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return impl_->status(fileError(errno, false));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const std::uint32_t code = S_ISDIR(st.st_mode) ? kErrorAccessDenied : fileError(errno, false);
    ::close(fd);
    return impl_->status(code);
  }
  if (const std::uint32_t code = impl_->setUrl(urlPath(impl_->curl.get(), cwd_, remote))) {
    ::close(fd);
    return impl_->status(code);
  }
  impl_->fd = fd;
  impl_->prepare(false, true);
  KORVANE_SETOPT(impl_->options, impl_->curl.get(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(st.st_size));
  const std::uint32_t code = impl_->perform();
  impl_->fd = -1;
  impl_->prepare(true, false);
  ::close(fd);
  return impl_->status(code);
}

}  // namespace korvane::ftp
