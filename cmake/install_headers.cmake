# Run by `cmake --install`: copies the public headers into
# <prefix>/include, with the project's own includes rewritten to their
# installed places, so a program needs only -I<prefix>/include:
#   common/ host/ qt/  ->  <lsk/...>       (liblsk and the Qt adapters)
#   barcode/           ->  <linovarx/barcode/...>
#   chart/             ->  <stelo/chart/...>
#   linovarx/ stelo/   ->  as they are (umbrella and version headers)
# and an #error for a compiler below C++20 after each "#pragma once".
# Input: LSK_HEADERS, a list of SOURCE_FILE=INSTALLED_PATH pairs.
set(dest "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${LSK_INCLUDEDIR}")
foreach(pair IN LISTS LSK_HEADERS)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 installed)
  file(READ "${source}" text)
  string(REGEX REPLACE "#include \"((common|host|qt)/[^\"]*)\"" "#include <lsk/\\1>" text "${text}")
  string(REGEX REPLACE "#include \"(barcode/[^\"]*)\"" "#include <linovarx/\\1>" text "${text}")
  string(REGEX REPLACE "#include \"(chart/[^\"]*)\"" "#include <stelo/\\1>" text "${text}")
  string(REGEX REPLACE "#include \"((linovarx|stelo)/[^\"]*)\"" "#include <\\1>" text "${text}")
  # Each header stops at once, with a clear message, under an older C++.
  string(REPLACE "#pragma once\n" "#pragma once\n#if __cplusplus < 202002L\n#error \"<${installed}> needs C++20 (for example -std=c++20)\"\n#endif\n" text "${text}")
  set(target "${dest}/${installed}")
  if(EXISTS "${target}")
    file(READ "${target}" old)
  else()
    set(old "")
  endif()
  if(NOT old STREQUAL text)
    message(STATUS "Installing: ${target}")
    file(WRITE "${target}" "${text}")
  else()
    message(STATUS "Up-to-date: ${target}")
  endif()
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${target}")
endforeach()
