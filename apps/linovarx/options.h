#pragma once
// The command-line options of linovarx's sub-commands, on the parser both
// command lines share (apps/common/options.h).

#include "apps/common/options.h"

namespace linovarx_cli {

using cli::HelpRequested;
using cli::OptionSpec;
using cli::parseOptions;
using cli::UsageError;

// Keys of the long options that render and batch share.
enum SharedKey : int {
  kOptType = 256,
  kOptText,
  kOptSet,
  kOptLoad,
  kOptSize,
  kOptState,
  kOptSave,
  kOptFormat,
  kOptStrict,
  kOptMono,
  kFirstCommandKey = 512,  // a command's own long options start here
};

}  // namespace linovarx_cli
