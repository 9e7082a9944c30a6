#include "console/ftp.h"

#include <array>
#include <cctype>
#include <filesystem>

#include "console/base_korv.h"
#include "console/error_handler.h"
#include "console/net/curl.h"
#include "console/services.h"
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

void ModuloWinInet::ApriFtp() {
  const std::array<Step, 5> steps = {
      [this] { errors_.CodicePosizione = kFtpLocationCode; },
      [this] {
        Connesso = 0;
        ConnessioneFtp.reset();
        AccessoInternet.reset();
        TipoTrasferimento = 2;
        OpzioniConnessione = 0x08000000;
      },
      [this] {
        AccessoInternet = ftp::Session::open(kAgent);
        if (!AccessoInternet) connectionFailed(kFtpOpenFailedText, {ftp::kErrorInternal, {}}, false);
      },
      [this] {
        if (!AccessoInternet) connectionFailed(kFtpOpenFailedText, {ftp::kErrorInternal, {}}, false);
        ftp::Connected connected =
            AccessoInternet->connect({ServerFtp, PortaFtp, UtenteFtp, PasswordFtp, TlsFtp, CertificatiFtp});
        ConnessioneFtp = std::move(connected.connection);
        if (!ConnessioneFtp) connectionFailed(kFtpConnectFailedText, connected.status);
      },
      [this] { Connesso = 1; },
  };
  runArmed(steps, errors_, ui_);
}

void ModuloWinInet::ChiudiFtp() {
  ConnessioneFtp.reset();
  AccessoInternet.reset();
  Connesso = 0;
}

void ModuloWinInet::CambiaCartellaFtp(std::string folder) {
  // A folder written as the host name followed by a path becomes the path.
  if (!ServerFtp.empty() && folder.find(ServerFtp) != std::string::npos)
    folder.erase(0, ServerFtp.size());
  if (folder.empty()) folder = "/";
  if (!ConnessioneFtp) failed({ftp::kErrorInvalidHandle, {}});
  if (ftp::Status status = ConnessioneFtp->setCurrentDirectory(folder); !status) failed(std::move(status));
}

void ModuloWinInet::ScaricaFileFtp() {
  CambiaCartellaFtp(CartellaRemotaRicezione);
  const std::string path = localPath(CartellaLocaleRicezione, FileLocaleRicezione);
  if (ftp::Status status = ConnessioneFtp->getFile(FileRemotoRicezione, path); !status)
    failed(std::move(status));
  CambiaCartellaFtp("/");
}

void ModuloWinInet::InviaFileFtp() {
  CambiaCartellaFtp(CartellaRemotaInvio);
  const std::string path = localPath(CartellaLocaleInvio, FileLocaleInvio);
  if (ftp::Status status = ConnessioneFtp->putFile(path, FileRemotoInvio); !status)
    failed(std::move(status));
  CambiaCartellaFtp("/");
}

std::string ModuloWinInet::localPath(const std::string& folder, const std::string& name) {
  // The name must stay inside its folder: no separator, no "." or "..".
  const bool plain = !name.empty() && name != "." && name != ".." &&
                     name.find('/') == std::string::npos &&
                     name.find('\0') == std::string::npos;
  if (!plain) failed({ftp::kErrorInvalidName, {}});
  return withSeparator(folder) + name;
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
  return UltimoErroreDll == ftp::kErrorExtended
             ? redacted(RispostaFtp)
             : "codice " + std::to_string(UltimoErroreDll) + ": " + ftp::errorText(UltimoErroreDll);
}

std::string ModuloWinInet::errorBoxText() const {
  return std::string(kFtpErrorText) + "\rERRORE (" + failureReason() + ")\r" +
         std::string(kFtpContinueText);
}

void ModuloWinInet::failed(ftp::Status status) {
  UltimoErroreDll = status.error;
  RispostaFtp = std::move(status.reply);
  SegnalaErroreFtp();
}

void ModuloWinInet::SegnalaErroreFtp() {
  const std::string text = errorBoxText();  // the reply is read before closing
  ChiudiFtp();
  ui_.messageBox(text, kProgramTitle, Icon::warning);
  ui_.endProgram(1);
}

void ModuloWinInet::connectionFailed(std::string_view what, ftp::Status status, bool withReason) {
  UltimoErroreDll = status.error;
  RispostaFtp = std::move(status.reply);
  std::string text(what);
  if (withReason) text += "\rERRORE (" + failureReason() + ")";
  ui_.messageBox(text, kProgramTitle, Icon::warning);
  ChiudiFtp();
  ui_.endProgram(1);
}

void provaDownloadFile(ModuloWinInet& ftp, const std::string& downloadFolder) {
  ftp.ApriFtp();
  ftp.CartellaLocaleRicezione = withSeparator(downloadFolder);
  ftp.CartellaRemotaRicezione = kFtpRemoteFolder;
  ftp.FileLocaleRicezione = kFtpDownloadLocalName;
  ftp.FileRemotoRicezione = kFtpDownloadRemoteName;
  ftp.ScaricaFileFtp();
  ftp.ChiudiFtp();
}

void provaUploadFile(ModuloWinInet& ftp, const std::string& uploadFolder,
                     const std::string& downloadFolder) {
  ftp.ApriFtp();
  ftp.CartellaLocaleInvio = withSeparator(uploadFolder);
  ftp.CartellaRemotaInvio = kFtpRemoteFolder;
  ftp.FileLocaleInvio = kFtpUploadLocalName;
  ftp.FileRemotoInvio = kFtpUploadRemoteName;
  ftp.InviaFileFtp();
  // The file just sent comes back under a new local name.
  ftp.CartellaLocaleRicezione = withSeparator(downloadFolder);
  ftp.CartellaRemotaRicezione = kFtpRemoteFolder;
  ftp.FileLocaleRicezione = kFtpUploadBackName;
  ftp.FileRemotoRicezione = kFtpUploadRemoteName;
  ftp.ScaricaFileFtp();
  ftp.ChiudiFtp();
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

// False (after a box) when the settings cannot make a connection.
bool loadAccount(ModuloWinInet& ftp, const ServiceContext& context) {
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
  if (!mode) {
    context.ui.messageBox("ERRORE: impostazione ftp/tls NON VALIDA: \"" + tls +
                              "\" (valori ammessi: auto, required, none) in " + context.settings.path(),
                          kProgramTitle, Icon::warning);
    return false;
  }
  ftp.TlsFtp = *mode;
  ftp.CertificatiFtp = context.settings.text("ftp/ca_file");
  return true;
}

void tastoProva1DownloadFile(ServiceContext& context) {
  BusyPointer busy(context.ui);
  ModuloWinInet ftp(context.ui, context.errors);
  if (!loadAccount(ftp, context)) return;
  provaDownloadFile(ftp, localFolder(context.settings, "ftp/download_folder"));
}

void tastoProva1UploadFile(ServiceContext& context) {
  BusyPointer busy(context.ui);
  ModuloWinInet ftp(context.ui, context.errors);
  if (!loadAccount(ftp, context)) return;
  provaUploadFile(ftp, localFolder(context.settings, "ftp/upload_folder"),
                  localFolder(context.settings, "ftp/download_folder"));
}

}  // namespace

KORVANE_SERVICE(TastoProva1DownloadFile, tastoProva1DownloadFile);
KORVANE_SERVICE(TastoProva1UploadFile, tastoProva1UploadFile);

}  // namespace korvane
