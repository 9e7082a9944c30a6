#pragma once
// Module ModuloWinInet: one FTP connection at a time for the console's test
// transfers, with its state and routines, and the two test buttons
// TastoProva1DownloadFile and TastoProva1UploadFile.
//
// Every failure ends the program after a box: a connection that cannot be
// made gives the connection-failure warning; a folder change, download or
// upload that fails goes to SegnalaErroreFtp, whose box shows the server's
// reply when the server answered with an error. Each routine returns its
// Outcome: empty when it went on, else that box (the program ending after
// it), which the caller returns at once for the window to show. Both handles
// are closed first; the password never appears in a box.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/net/ftp.h"
#include "console/services/services.h"

namespace korvane {

// Texts of the module's boxes (title kProgramTitle, warning icon).
inline constexpr std::string_view kFtpOpenFailedText =
    "ERRORE: Apertura dell'Accesso a INTERNET NON RIUSCITA !";
inline constexpr std::string_view kFtpConnectFailedText =
    "ERRORE: Connessione al Server FTP NON RIUSCITA !";
inline constexpr std::string_view kFtpErrorText =
    "Si e` verificato un ERRORE nella Connessione con il Server FTP !";
inline constexpr std::string_view kFtpContinueText = "Premere il Tasto «OK» per CONTINUARE! ";

// The remote folder and the file names of the two test transfers.
inline constexpr std::string_view kFtpRemoteFolder = "/MODRANN";
inline constexpr std::string_view kFtpDownloadLocalName = "DOWN_Prova.PDF";
inline constexpr std::string_view kFtpDownloadRemoteName = "Prova.Pdf";
inline constexpr std::string_view kFtpUploadLocalName = "IconaAnalisi.jpg";
inline constexpr std::string_view kFtpUploadRemoteName = "ProvaIconaAnalisi.jpg";
inline constexpr std::string_view kFtpUploadBackName = "IconaAnalisiDown.jpg";

// The location code that ApriFtp sets for the error handler.
inline constexpr std::int16_t kFtpLocationCode = 800;

class ModuloWinInet {
 public:
  ModuloWinInet(Ui& ui, ErrorState& errors);
  // Closes whatever is still open, also when the program is ending.
  ~ModuloWinInet();
  ModuloWinInet(const ModuloWinInet&) = delete;
  ModuloWinInet& operator=(const ModuloWinInet&) = delete;

  // Account (loaded by the window), the control port and the use of TLS
  // (ftp/tls, ftp/ca_file).
  std::string ServerFtp;
  std::string UtenteFtp;
  std::string PasswordFtp;
  int PortaFtp = 21;
  ftp::Tls TlsFtp = ftp::Tls::whenOffered;
  std::string CertificatiFtp;

  std::unique_ptr<ftp::Session> AccessoInternet;
  std::unique_ptr<ftp::Connection> ConnessioneFtp;
  std::int16_t Connesso = 0;
  std::int32_t TipoTrasferimento = 2;              // binary
  std::int32_t OpzioniConnessione = 0x08000000;    // passive mode
  std::uint32_t UltimoErroreDll = 0;
  std::string RispostaFtp;  // the server's reply to the call that failed
  std::string DettaglioFtp;  // what else the failed call said (a refused option)
  int AttesaFtp = 30;        // seconds to reach the server and read its greeting

  // Local folders end in their separator; a local file name is a plain name.
  std::string CartellaLocaleInvio, CartellaRemotaInvio, FileLocaleInvio, FileRemotoInvio;
  std::string CartellaLocaleRicezione, CartellaRemotaRicezione, FileLocaleRicezione,
      FileRemotoRicezione;

  // Opens the session and connects (error handler armed, location code 800).
  // On a failure: ChiudiFtp, and the connection-failure warning that ends
  // the program.
  Outcome ApriFtp();
  void ChiudiFtp();
  // A folder that holds ServerFtp loses its first ServerFtp.size()
  // characters ("host/MODRANN" becomes "/MODRANN"); an empty one is "/".
  Outcome CambiaCartellaFtp(std::string folder);
  Outcome ScaricaFileFtp();
  Outcome InviaFileFtp();
  // ChiudiFtp, and the box for the current UltimoErroreDll that ends the
  // program.
  Outcome SegnalaErroreFtp();

  // The text of SegnalaErroreFtp's box for the current UltimoErroreDll.
  std::string errorBoxText() const;

 private:
  // Keeps the failed call's status and reports it (SegnalaErroreFtp).
  Outcome failed(ftp::Status status);
  Outcome connectionFailed(std::string_view what, ftp::Status status, bool withReason = true);
  // The "(...)" of the boxes: the server's reply or the code and its text.
  std::string failureReason() const;
  // The local path of `folder` + `name`; empty for a name that is not a
  // plain file name (a separator, "." or ".."), which is refused as a
  // failed call.
  static std::string localPath(const std::string& folder, const std::string& name);
  std::string redacted(std::string text) const;

  Ui& ui_;
  ErrorState& errors_;
};

// The ftp/tls setting: "auto" or unset (TLS when the server offers it),
// "required", "none"; nothing for any other value.
std::optional<ftp::Tls> ftpTlsSetting(std::string_view value);

// The two test transfers as the buttons run them, with the local folders
// (each ending in its separator) taken from the settings.
Outcome provaDownloadFile(ModuloWinInet& ftp, const std::string& downloadFolder);
Outcome provaUploadFile(ModuloWinInet& ftp, const std::string& uploadFolder,
                        const std::string& downloadFolder);

// The clicks of TastoProva1DownloadFile and TastoProva1UploadFile: the
// account, port and TLS use from the settings (a warning and nothing else
// when ftp/tls is not valid), the busy pointer for the whole transfer.
Outcome tastoProva1DownloadFile(ServiceContext& context);
Outcome tastoProva1UploadFile(ServiceContext& context);

}  // namespace korvane
