# The tree as a part of another project's build (add_subdirectory or
# FetchContent) and as a whole: what is built by default, and the target
# names a consumer links, the same as an installed package's.

# As a sub-project the Qt widget libraries are built when Qt 6 is there; at
# the top level Qt is required unless LSK_BUILD_QT is turned off.
if(PROJECT_IS_TOP_LEVEL)
  set(lsk_qt_default ON)
else()
  find_package(Qt6 QUIET COMPONENTS Core Gui Widgets Network)
  set(lsk_qt_default ${Qt6_FOUND})
endif()

# LinovarX::linovarx, Stelo::stelo, Lsk::lsk and, with Qt,
# LinovarX::linovarx_qt, Stelo::stelo_qt, Lsk::lsk_qt: the names
# find_package(LinovarX), find_package(Stelo) and find_package(Lsk) give, for
# the targets of this tree.
function(lsk_add_aliases)
  add_library(Lsk::lsk ALIAS lsk_base)
  add_library(LinovarX::linovarx ALIAS linovarx)
  add_library(Stelo::stelo ALIAS stelo)
  if(TARGET lsk_qt_container)
    add_library(Lsk::lsk_qt ALIAS lsk_qt_container)
    add_library(LinovarX::linovarx_qt ALIAS lsk_qt_barcode)
    add_library(Stelo::stelo_qt ALIAS lsk_qt_chart)
  endif()
endfunction()
