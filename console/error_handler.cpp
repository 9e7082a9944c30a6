#include "console/error_handler.h"

#include <algorithm>
#include <exception>
#include <initializer_list>
#include <new>
#include <utility>

#include "common/error.h"

namespace korvane {

OpenFiles::Token OpenFiles::add(std::function<void()> close) {
  const Token token = next_++;
  files_.emplace(token, std::move(close));
  return token;
}

void OpenFiles::forget(Token token) { files_.erase(token); }

void OpenFiles::closeAll() {
  // Take the list first: a closer may forget its own token.
  auto files = std::move(files_);
  files_.clear();
  for (auto& [token, close] : files)
    if (close) close();
}

namespace {

bool oneOf(std::int32_t value, std::initializer_list<std::int32_t> list) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Location codes at which a missing file (53) is expected and passed over.
bool fileNotFoundExpected(std::int16_t code) {
  return oneOf(code, {100, 140, 150, 170, 180, 185, 186, 187, 260, 600});
}

// Location codes whose every failure is passed over silently.
bool silentCode(std::int16_t code) {
  return (code >= 110 && code <= 119) || (code >= 2000 && code <= 2009);
}

// Errors after which the program's own open files are closed.
bool closesFiles(std::int32_t number) {
  return oneOf(number, {24, 52, 54, 55, 57, 58, 61, 67, 68, 72});
}

// The errors that have a message of their own instead of the general text.
std::string_view ownMessage(std::int32_t number) {
  switch (number) {
    case 25: return "ERRORE: Stampante SPENTA o GUASTO HARDWARE !";
    case 27: return "ERRORE:  La Stampante e` SENZA CARTA !";
    case 24:
    case 57:
    case 68: return "ERRORE: Dispositivo (Drive, Stampante,..) NON DISPONIBILE !";
    case 53: return "ERRORE: Assenza di un FILE necessario sul DISCO  in USO !";
    case 61:
    case 67: return "ERRORE:  Il Disco in uso e` TROPPO PIENO!";
    case 70: return "ERRORE: Il Disco in uso e` PROTETTO da SCRITTURA !";
    case 71: return "ERRORE: Il Drive da usare e` APERTO o VUOTO !";
    case 72: return "ERRORE: Il Disco in uso risulta ROVINATO !";
    case 76: return "ERRORE: Assenza di una Directory necessaria sul DISCO in USO !";
    default: return {};
  }
}

// The resume mode, first matching rule; 0 means "no rule: end the program".
std::int16_t resumeMode(std::int32_t number, std::int16_t code, std::int16_t stopFlag) {
  if (number == 5 && (code == 100 || code == 150)) return 2;
  if (number == 25 || number == 27) return 1;
  if (oneOf(number, {24, 57, 68})) return 3;
  if (number == 53) return fileNotFoundExpected(code) ? 2 : 3;
  if (number == 61 || number == 67) return 3;
  if (number == 70) return code == 610 ? 2 : 1;
  if (number == 71 && code == 600) return 2;
  if (number == 71 || number == 72) return 1;
  if (silentCode(code)) return 2;
  if (stopFlag != 0) return 0;
  return 3;
}

}  // namespace

Failure failureOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const common::RuntimeError& e) {
    return {e.number(), e.description()};
  } catch (const std::bad_alloc&) {
    return {common::kOutOfMemory, std::string(common::errorDescription(common::kOutOfMemory))};
  } catch (const std::exception& e) {
    return {51, std::string(common::errorDescription(51)) + " (" + e.what() + ")"};
  }
}

bool isSilent(std::int32_t number, std::int16_t code) {
  if (number == 5 && (code == 100 || code == 150)) return true;
  if (number == 53 && fileNotFoundExpected(code)) return true;
  if (number == 70 && code == 610) return true;
  if (number == 71 && code == 600) return true;
  return silentCode(code);
}

std::string errorBoxText(const Failure& failure, std::int16_t code, std::int16_t stopFlag) {
  if (const auto own = ownMessage(failure.number); !own.empty())
    return std::string(own) + " (" + std::to_string(code) + ")";
  std::string text = " ERRORE " + std::to_string(failure.number) + "/" + std::to_string(code) +
                     ": " + failure.description + "\r";
  text += stopFlag != 0 ? "Registrare la situazione e CHIAMARE L'ASSISTENZA!"
                        : "Premere il Tasto \u00abOK\u00bb per CONTINUARE! ";
  return text;
}

std::string repeatLimitText(const Failure& failure, std::int16_t code) {
  return " ERRORE " + std::to_string(failure.number) + "/" + std::to_string(code) + ": " +
         failure.description + "\rL'errore si ripete: operazione ABBANDONATA dopo " +
         std::to_string(kMaxRepeats) + " tentativi.";
}

void GestisciErrore(const Failure& failure, ErrorState& state, Ui& ui) {
  const std::int16_t code = state.CodicePosizione;
  if (closesFiles(failure.number)) state.files.closeAll();
  if (!isSilent(failure.number, code)) {
    ui.beep();
    ui.messageBox(errorBoxText(failure, code, state.ArrestoSuErrore), kErrorBoxTitle, Icon::warning);
  }
  const std::int16_t mode = resumeMode(failure.number, code, state.ArrestoSuErrore);
  if (mode == 0) ui.endProgram(1);
  state.ModoRipresa = mode;
}

Armed runArmed(std::span<const Step> steps, ErrorState& state, Ui& ui) {
  // Mode 3, and a step that keeps failing: end when stopping on errors,
  // else leave the operation.
  const auto leave = [&] {
    if (state.ArrestoSuErrore == 1) ui.endProgram(1);
    return Armed::left;
  };
  std::size_t step = 0;
  int repeats = 0;
  while (step < steps.size()) {
    std::exception_ptr error;
    try {
      steps[step]();
    } catch (const ProgramEnd&) {
      throw;
    } catch (const std::exception&) {
      error = std::current_exception();
    }
    if (!error) {
      ++step;
      repeats = 0;
      continue;
    }
    const Failure failure = failureOf(error);
    GestisciErrore(failure, state, ui);
    switch (state.ModoRipresa) {
      case 1:
        if (++repeats > kMaxRepeats) {
          ui.messageBox(repeatLimitText(failure, state.CodicePosizione), kErrorBoxTitle, Icon::warning);
          return leave();
        }
        break;
      case 2:
        ++step;
        repeats = 0;
        break;
      case 3: return leave();
      default: ui.endProgram(1);
    }
  }
  return Armed::completed;
}

}  // namespace korvane
