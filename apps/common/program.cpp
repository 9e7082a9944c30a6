#include "apps/common/program.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "apps/common/options.h"
#include "common/error.h"

namespace cli {

namespace {

// Flushes `out`; when it has failed (now or on an earlier write), reports the
// lost output and returns false.
bool flushed(std::string_view program, std::ostream& out, std::ostream& err) {
  errno = 0;
  out.flush();
  if (out) return true;
  const int e = errno;
  const int number = e == ENOSPC || e == EDQUOT ? common::kDiskFull : common::kDeviceIO;
  err << program << ": error " << number << ": " << common::errorDescription(number) << ": writing standard output"
      << (e != 0 ? std::string(": ") + std::strerror(e) : std::string()) << "\n";
  return false;
}

}  // namespace

int guardedMain(std::string_view program, std::ostream& out, std::ostream& err, const std::function<int()>& body) {
  int status = kExitFailed;
  try {
    status = body();
  } catch (const common::RuntimeError& e) {
    status = reportError(err, program, e);
  } catch (const std::bad_alloc&) {
    status = reportOutOfMemory(err, program);
  } catch (const std::exception& e) {
    err << program << ": error 51: Internal error: " << printable(e.what()) << "\n";
  } catch (...) {
    err << program << ": error 51: Internal error\n";
  }
  // A failed command has said what went wrong, a write to `out` included.
  if (status == 0 && !flushed(program, out, err)) return kExitFailed;
  return status;
}

}  // namespace cli
