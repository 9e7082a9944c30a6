#pragma once
// Start-up of the console (module MainKorvane): the start-up values and Main,
// written as a list of steps run with the error handler armed, so a failing
// step can be run again (mode 1) or passed over (mode 2).

#include <QDate>
#include <QSize>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "console/error_handler.h"

namespace korvane {

class Ui;

// Values recorded by start-up and kept for the whole run. ArrestoSuErrore and
// CodicePosizione live in ErrorState, where the handler reads them.
struct StartupValues {
  std::int32_t DataCorrente = 0;
  std::string CartellaWindows;
  std::string CartellaProgramma;
  float FattoreScala = 0.0f;
};

// What start-up asks of the system; the tests replace any of them.
struct StartupSystem {
  std::function<QDate()> today;
  // Fills `buffer` (`length` characters) with the system folder, NUL-ended,
  // and returns the number of characters written; 0 or less on failure.
  std::function<int(char* buffer, int length)> systemFolder;
  std::function<std::string()> programFolder;
  // The screen's size in twips.
  std::function<QSize()> screenTwips;
  // Loads the main window, makes it visible and repaints it.
  std::function<void()> showWindow;
};

// The real system: today's date, "/" as the system folder (the platform's
// counterpart of the Windows directory), the folder of the executable, the
// primary screen (1 px = 15 twips), and the given window loader.
StartupSystem realSystem(std::function<void()> showWindow);

// year * 10000 + month * 100 + day.
std::int32_t CodiceData(QDate date);
// The text up to its first NUL; the whole text when it has none.
std::string TroncaAlNul(std::string_view text);
// Asks for the system folder into a 255-character buffer of blanks; empty
// when the call fails, else cut at the NUL, trimmed of blanks, and ending in
// a separator ("\" or "/"; "\" is added when neither ends it).
std::string LeggiCartellaWindows(const std::function<int(char*, int)>& query);
// The mean of the width and height ratios to the 12288 x 9216 twips screen.
float fattoreScala(QSize screenTwips);

// Main: hourglass and ArrestoSuErrore = 1, DataCorrente, CartellaWindows,
// CartellaProgramma, FattoreScala, CodicePosizione = 100, show the window,
// normal pointer. Returns whether all steps ran or start-up was left (mode 3
// with ArrestoSuErrore 0); ends the program (ProgramEnd) when the handler says so.
Armed Main(StartupValues& values, ErrorState& errors, Ui& ui, const StartupSystem& system);

}  // namespace korvane
