#pragma once
// The version `linovarx --version` prints: the project's one version, as the
// build defines it.

#include <string>

namespace linovarx_cli {

inline std::string versionText() { return LSK_PROJECT_VERSION; }

}  // namespace linovarx_cli
