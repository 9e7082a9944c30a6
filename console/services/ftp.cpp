#include "console/services/ftp.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

#include "console/error_handler.h"
#include "console/net/curl.h"
#include "console/services/services.h"
#include "console/settings.h"
#include "console/ui.h"

namespace korvane {

namespace {

// The agent name the session announces.
constexpr const char* kAgent = "KORVANE";

std::string withSeparator(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// A local test folder from the settings; the system's temporary folder when
// the key is not set.
std::string localFolder(const Settings& settings, std::string_view key) {
  std::string folder = settings.text(key);
  if (folder.empty()) {
    std::error_code ec;
    folder = std::filesystem::temp_directory_path(ec).string();
    if (ec) folder = "/tmp";
  }
  return withSeparator(std::move(folder));
}

// The hourglass for the whole operation; the normal pointer again when it
// ends, however it ends.
class BusyPointer {
 public:
  explicit BusyPointer(Ui& ui) : ui_(ui) { ui_.setBusyCursor(true); }
  ~BusyPointer() { ui_.setBusyCursor(false); }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;

 private:
  Ui& ui_;
};

}  // namespace

ModuloWinInet::ModuloWinInet(Ui& ui, ErrorState& errors) : ui_(ui), errors_(errors) {}

ModuloWinInet::~ModuloWinInet() { ChiudiFtp(); }

Outcome ModuloWinInet::ApriFtp() {
  // A failed open or connect ends the program: the steps after it do nothing.
  Outcome failure;
  const std::array<Step, 5> steps = {
      [this] { errors_.CodicePosizione = kFtpLocationCode; },
      [this] {
        Connesso = 0;
        if (ConnessioneFtp) ui_.runBlocking([this] { ConnessioneFtp.reset(); });
        AccessoInternet.reset();
        TipoTrasferimento = 2;
        OpzioniConnessione = 0x08000000;
      },
      [this, &failure] {
        AccessoInternet = ftp::Session::open(kAgent);
        if (!AccessoInternet) failure = connectionFailed(kFtpOpenFailedText, {ftp::kErrorInternal, {}, {}}, false);
      },
      [this, &failure] {
        if (failure.endsProgram) return;
        if (!AccessoInternet) {
          failure = connectionFailed(kFtpOpenFailedText, {ftp::kErrorInternal, {}, {}}, false);
          return;
        }
        ftp::Connected connected;
        ui_.runBlocking([&] {
          connected = AccessoInternet->connect(
              {ServerFtp, PortaFtp, UtenteFtp, PasswordFtp, TlsFtp, CertificatiFtp, AttesaFtp});
        });
        ConnessioneFtp = std::move(connected.connection);
        if (!ConnessioneFtp) failure = connectionFailed(kFtpConnectFailedText, connected.status);
      },
      [this, &failure] {
        if (!failure.endsProgram) Connesso = 1;
      },
  };
  runArmed(steps, errors_, ui_);
  return failure;
}

void ModuloWinInet::ChiudiFtp() {
  // Closing a live connection sends QUIT and waits for its answer.
  if (ConnessioneFtp) ui_.runBlocking([this] { ConnessioneFtp.reset(); });
  AccessoInternet.reset();
  Connesso = 0;
}

Outcome ModuloWinInet::CambiaCartellaFtp(std::string folder) {
  // A folder written as the host name followed by a path becomes the path.
  if (!ServerFtp.empty() && folder.find(ServerFtp) != std::string::npos)
    folder.erase(0, ServerFtp.size());
  if (folder.empty()) folder = "/";
  if (!ConnessioneFtp) return failed({ftp::kErrorInvalidHandle, {}, {}});
  ftp::Status status;
  ui_.runBlocking([&] { status = ConnessioneFtp->setCurrentDirectory(folder); });
  if (!status) return failed(std::move(status));
  return {};
}

Outcome ModuloWinInet::ScaricaFileFtp() {
  if (Outcome changed = CambiaCartellaFtp(CartellaRemotaRicezione); changed.endsProgram) return changed;
  const std::string path = localPath(CartellaLocaleRicezione, FileLocaleRicezione);
  if (path.empty()) return failed({ftp::kErrorInvalidName, {}, {}});
  ftp::Status status;
  ui_.runBlocking([&] { status = ConnessioneFtp->getFile(FileRemotoRicezione, path); });
  if (!status) return failed(std::move(status));
  return CambiaCartellaFtp("/");
}

Outcome ModuloWinInet::InviaFileFtp() {
  if (Outcome changed = CambiaCartellaFtp(CartellaRemotaInvio); changed.endsProgram) return changed;
  const std::string path = localPath(CartellaLocaleInvio, FileLocaleInvio);
  if (path.empty()) return failed({ftp::kErrorInvalidName, {}, {}});
  ftp::Status status;
  ui_.runBlocking([&] { status = ConnessioneFtp->putFile(path, FileRemotoInvio); });
  if (!status) return failed(std::move(status));
  return CambiaCartellaFtp("/");
}

std::string ModuloWinInet::localPath(const std::string& folder, const std::string& name) {
  // The name must stay inside its folder: no separator, no "." or "..".
  const bool plain = !name.empty() && name != "." && name != ".." &&
                     name.find('/') == std::string::npos &&
                     name.find('\0') == std::string::npos;
  return plain ? withSeparator(folder) + name : std::string();
}

std::string ModuloWinInet::redacted(std::string text) const {
  // A server may echo what it was sent; the password is never shown.
  text = net::maskSecret(std::move(text), PasswordFtp);
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

std::string ModuloWinInet::failureReason() const {
  // The server's reply when it answered with an error; otherwise the code
  // and what it means, so a local or network failure is not an empty "()".
  if (UltimoErroreDll == ftp::kErrorExtended) return redacted(RispostaFtp);
  std::string reason = "codice " + std::to_string(UltimoErroreDll) + ": " + ftp::errorText(UltimoErroreDll);
  if (!DettaglioFtp.empty()) reason += " (" + redacted(DettaglioFtp) + ")";
  return reason;
}

std::string ModuloWinInet::errorBoxText() const {
  return std::string(kFtpErrorText) + "\rERRORE (" + failureReason() + ")\r" +
         std::string(kFtpContinueText);
}

Outcome ModuloWinInet::failed(ftp::Status status) {
  UltimoErroreDll = status.error;
  RispostaFtp = std::move(status.reply);
  DettaglioFtp = std::move(status.detail);
  return SegnalaErroreFtp();
}

Outcome ModuloWinInet::SegnalaErroreFtp() {
  std::string text = errorBoxText();  // the reply is read before closing
  ChiudiFtp();
  return fatalWarning(std::move(text));
}

Outcome ModuloWinInet::connectionFailed(std::string_view what, ftp::Status status, bool withReason) {
  UltimoErroreDll = status.error;
  RispostaFtp = std::move(status.reply);
  DettaglioFtp = std::move(status.detail);
  std::string text(what);
  if (withReason) text += "\rERRORE (" + failureReason() + ")";
  // No connection is open here: closing the session sends nothing, so it
  // may come before the box.
  ChiudiFtp();
  return fatalWarning(std::move(text));
}

namespace {

// A test download from the remote test folder into `folder`, then the
// connection closed.
Outcome downloadAndClose(ModuloWinInet& ftp, const std::string& folder, std::string_view localName,
                         std::string_view remoteName) {
  ftp.CartellaLocaleRicezione = withSeparator(folder);
  ftp.CartellaRemotaRicezione = kFtpRemoteFolder;
  ftp.FileLocaleRicezione = localName;
  ftp.FileRemotoRicezione = remoteName;
  if (Outcome received = ftp.ScaricaFileFtp(); received.endsProgram) return received;
  ftp.ChiudiFtp();
  return {};
}

}  // namespace

Outcome provaDownloadFile(ModuloWinInet& ftp, const std::string& downloadFolder) {
  if (Outcome opened = ftp.ApriFtp(); opened.endsProgram) return opened;
  return downloadAndClose(ftp, downloadFolder, kFtpDownloadLocalName, kFtpDownloadRemoteName);
}

Outcome provaUploadFile(ModuloWinInet& ftp, const std::string& uploadFolder,
                        const std::string& downloadFolder) {
  if (Outcome opened = ftp.ApriFtp(); opened.endsProgram) return opened;
  ftp.CartellaLocaleInvio = withSeparator(uploadFolder);
  ftp.CartellaRemotaInvio = kFtpRemoteFolder;
  ftp.FileLocaleInvio = kFtpUploadLocalName;
  ftp.FileRemotoInvio = kFtpUploadRemoteName;
  if (Outcome sent = ftp.InviaFileFtp(); sent.endsProgram) return sent;
  // The file just sent comes back under a new local name.
  return downloadAndClose(ftp, downloadFolder, kFtpUploadBackName, kFtpUploadRemoteName);
}

std::optional<ftp::Tls> ftpTlsSetting(std::string_view value) {
  std::string v;
  for (char ch : value)
    if (ch != ' ' && ch != '\t') v += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (v.empty() || v == "auto") return ftp::Tls::whenOffered;
  if (v == "required") return ftp::Tls::required;
  if (v == "none") return ftp::Tls::none;
  return std::nullopt;
}

namespace {

// The account, port and TLS use from the settings; a warning when the
// settings cannot make a connection.
Outcome loadAccount(ModuloWinInet& ftp, const ServiceContext& context) {
  const FtpAccount& account = context.window.ftpAccount();
  ftp.ServerFtp = account.server;
  ftp.UtenteFtp = account.user;
  ftp.PasswordFtp = account.password;
  // Port 21 unless the settings name another; a port out of range makes the
  // connection fail with "nome del server non valido".
  const long long port = context.settings.integer("ftp/port", 21);
  ftp.PortaFtp = port >= 1 && port <= 65535 ? static_cast<int>(port) : 0;
  const std::string tls = context.settings.text("ftp/tls");
  const std::optional<ftp::Tls> mode = ftpTlsSetting(tls);
  if (!mode)
    return warning("ERRORE: impostazione ftp/tls NON VALIDA: \"" + tls +
                   "\" (valori ammessi: auto, required, none) in " + context.settings.path());
  ftp.TlsFtp = *mode;
  ftp.CertificatiFtp = context.settings.text("ftp/ca_file");
  // 30 s unless set; a short limit serves a server known to be near.
  ftp.AttesaFtp = static_cast<int>(std::clamp<long long>(context.settings.integer("ftp/timeout_seconds", 30), 1, 3600));
  return {};
}

}  // namespace

Outcome tastoProva1DownloadFile(ServiceContext& context) {
  BusyPointer busy(context.ui);
  ModuloWinInet ftp(context.ui, context.errors);
  if (Outcome refused = loadAccount(ftp, context); !refused.box.empty()) return refused;
  return provaDownloadFile(ftp, localFolder(context.settings, "ftp/download_folder"));
}

Outcome tastoProva1UploadFile(ServiceContext& context) {
  BusyPointer busy(context.ui);
  ModuloWinInet ftp(context.ui, context.errors);
  if (Outcome refused = loadAccount(ftp, context); !refused.box.empty()) return refused;
  return provaUploadFile(ftp, localFolder(context.settings, "ftp/upload_folder"),
                         localFolder(context.settings, "ftp/download_folder"));
}

}  // namespace korvane
