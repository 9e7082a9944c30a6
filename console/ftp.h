#pragma once
// Module ModuloWinInet: one FTP connection at a time for the console's test
// transfers, with its state and routines, and the two test buttons
// TastoProva1DownloadFile and TastoProva1UploadFile (registered with the
// services registry in ftp.cpp).
//
// Every failure ends the program after a box: a connection that cannot be
// made shows the connection-failure warning; a folder change, download or
// upload that fails goes to SegnalaErroreFtp, which shows the server's reply
// when the server answered with an error. Both handles are closed first; the
// password never appears in a box.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/net/ftp.h"

namespace korvane {

class Ui;
struct ErrorState;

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

  // Local folders end in their separator; a local file name is a plain name.
  std::string CartellaLocaleInvio, CartellaRemotaInvio, FileLocaleInvio, FileRemotoInvio;
  std::string CartellaLocaleRicezione, CartellaRemotaRicezione, FileLocaleRicezione,
      FileRemotoRicezione;

  // Opens the session and connects (error handler armed, location code 800).
  // On a failure: the connection-failure warning, ChiudiFtp, end of program.
  void ApriFtp();
  void ChiudiFtp();
  // A folder that holds ServerFtp loses its first ServerFtp.size()
  // characters ("host/MODRANN" becomes "/MODRANN"); an empty one is "/".
  void CambiaCartellaFtp(std::string folder);
  void ScaricaFileFtp();
  void InviaFileFtp();
  [[noreturn]] void SegnalaErroreFtp();

  // The text of SegnalaErroreFtp's box for the current UltimoErroreDll.
  std::string errorBoxText() const;

 private:
  // Keeps the failed call's status and reports it (SegnalaErroreFtp).
  [[noreturn]] void failed(ftp::Status status);
  [[noreturn]] void connectionFailed(std::string_view what, ftp::Status status,
                                     bool withReason = true);
  // The "(...)" of the boxes: the server's reply or the code and its text.
  std::string failureReason() const;
  // The local path of `folder` + `name`; a name that is not a plain file
  // name (a separator, "." or "..") is refused as a failed call.
  std::string localPath(const std::string& folder, const std::string& name);
  std::string redacted(std::string text) const;

  Ui& ui_;
  ErrorState& errors_;
};

// The ftp/tls setting: "auto" or unset (TLS when the server offers it),
// "required", "none"; nothing for any other value.
std::optional<ftp::Tls> ftpTlsSetting(std::string_view value);

// The two test transfers as the buttons run them, with the local folders
// (each ending in its separator) taken from the settings.
void provaDownloadFile(ModuloWinInet& ftp, const std::string& downloadFolder);
void provaUploadFile(ModuloWinInet& ftp, const std::string& uploadFolder,
                     const std::string& downloadFolder);

}  // namespace korvane
