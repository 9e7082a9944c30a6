/*
 * Computes the start-up values of the console and runs its start-up sequence. Main() takes
 * whatever it needs from the system through the functions of a StartupSystem, which realSystem()
 * fills with the Qt versions, and passes its steps in order to runArmed(), so errors raised in a
 * step are handled there. The window comes after the values, which are therefore set before it is
 * shown.
 */
#include "console/main_korvane.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "common/error.h"
#include "console/ui.h"

namespace korvane {

// 7 March 2024 gives 20240307, so comparing two codes compares the dates.
std::int32_t CodiceData(QDate date) {
  return std::int32_t(date.year()) * 10000 + std::int32_t(date.month()) * 100 + std::int32_t(date.day());
}

std::string TroncaAlNul(std::string_view text) {
  return std::string(text.substr(0, std::min(text.find('\0'), text.size())));
}

// The count returned by the query only tells success from failure; the length of the name comes
// from the NUL. A name made only of blanks ends up as "\".
std::string LeggiCartellaWindows(const std::function<int(char*, int)>& query) {
  constexpr int kLength = 255;
  std::string buffer(kLength, ' ');
  const int written = query ? query(buffer.data(), kLength) : 0;
  if (written <= 0) return {};
  std::string folder = TroncaAlNul(buffer);
  const auto first = folder.find_first_not_of(' ');
  if (first == std::string::npos) {
    folder.clear();
  } else {
    folder = folder.substr(first, folder.find_last_not_of(' ') - first + 1);
  }
  if (folder.empty() || (folder.back() != '\\' && folder.back() != '/')) folder += '\\';
  return folder;
}

// A screen of 1920 x 1080 pixels is 28800 x 16200 twips: the ratios 2.34375 and 1.7578125 give
// 2.05078125.
float fattoreScala(QSize screenTwips) {
  // The ratios and their mean in double precision; only the result is kept
  // as a 32-bit float, so no rounding creeps in along the way.
  const double width = screenTwips.width() / 12288.0;
  const double height = screenTwips.height() / 9216.0;
  return static_cast<float>((width + height) / 2.0);
}

StartupSystem realSystem(std::function<void()> showWindow) {
  StartupSystem system;
  system.today = [] { return QDate::currentDate(); };
  system.systemFolder = [](char* buffer, int length) {
    constexpr char kFolder[] = "/";
    const int size = int(sizeof kFolder) - 1;
    // The buffer must also have room for the NUL, which is copied but not counted in the result.
    if (length <= size) return 0;
    std::memcpy(buffer, kFolder, sizeof kFolder);
    return size;
  };
  system.programFolder = [] { return QCoreApplication::applicationDirPath().toStdString(); };
  system.screenTwips = [] {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) common::raise(68);  // "Device unavailable"
    return screen->size() * 15;
  };
  system.showWindow = std::move(showWindow);
  return system;
}

Armed Main(StartupValues& values, ErrorState& errors, Ui& ui, const StartupSystem& system) {
  // The steps capture the arguments by reference, which holds because runArmed() finishes with
  // them before Main() returns.
  const std::array<Step, 8> steps{
      Step{[&] {
        ui.setBusyCursor(true);
        errors.ArrestoSuErrore = 1;
      }},
      Step{[&] { values.DataCorrente = CodiceData(system.today()); }},
      Step{[&] { values.CartellaWindows = LeggiCartellaWindows(system.systemFolder); }},
      Step{[&] { values.CartellaProgramma = system.programFolder(); }},
      Step{[&] { values.FattoreScala = fattoreScala(system.screenTwips()); }},
      Step{[&] { errors.CodicePosizione = 100; }},
      Step{[&] { system.showWindow(); }},
      Step{[&] { ui.setBusyCursor(false); }},
  };
  const Armed result = runArmed(steps, errors, ui);
  // Leaving early can skip the last step, and the busy pointer would then stay on.
  if (result == Armed::left) ui.setBusyCursor(false);
  return result;
}

}  // namespace korvane
