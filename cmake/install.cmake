# What `cmake --install` puts under the prefix: the libraries, their public
# headers, CMake package configs (LinovarX, Stelo and Lsk, the shared base
# both need), pkg-config files, the programs and their man pages.
include(CMakePackageConfigHelpers)

set(lsk_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake)

# Libraries. Each package has an export set of its own; the Qt widgets are
# components of their control's package.
set_target_properties(lsk_base PROPERTIES EXPORT_NAME lsk)
install(TARGETS lsk_base EXPORT LskTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT devel)
install(TARGETS linovarx EXPORT LinovarXTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT devel)
install(TARGETS stelo EXPORT SteloTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT devel)
install(EXPORT LskTargets NAMESPACE Lsk:: DESTINATION ${lsk_cmake_dir}/Lsk COMPONENT devel)
install(EXPORT LinovarXTargets NAMESPACE LinovarX:: DESTINATION ${lsk_cmake_dir}/LinovarX COMPONENT devel)
install(EXPORT SteloTargets NAMESPACE Stelo:: DESTINATION ${lsk_cmake_dir}/Stelo COMPONENT devel)
if(LSK_BUILD_QT)
  set_target_properties(lsk_qt_container PROPERTIES EXPORT_NAME lsk_qt)
  set_target_properties(lsk_qt_barcode PROPERTIES EXPORT_NAME linovarx_qt)
  set_target_properties(lsk_qt_chart PROPERTIES EXPORT_NAME stelo_qt)
  install(TARGETS lsk_qt_container EXPORT LskQtTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT devel)
  install(TARGETS lsk_qt_barcode EXPORT LinovarXQtTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT devel)
  install(TARGETS lsk_qt_chart EXPORT SteloQtTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT devel)
  install(EXPORT LskQtTargets NAMESPACE Lsk:: DESTINATION ${lsk_cmake_dir}/Lsk COMPONENT devel)
  install(EXPORT LinovarXQtTargets NAMESPACE LinovarX:: DESTINATION ${lsk_cmake_dir}/LinovarX COMPONENT devel)
  install(EXPORT SteloQtTargets NAMESPACE Stelo:: DESTINATION ${lsk_cmake_dir}/Stelo COMPONENT devel)
endif()
# The Qt Designer plugin, in Qt's plugin layout under the prefix: Qt Designer
# and QUiLoader find it with QT_PLUGIN_PATH=PREFIX/lib/qt6/plugins.
if(TARGET lsk_designer_plugin)
  install(TARGETS lsk_designer_plugin LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/qt6/plugins/designer COMPONENT runtime)
endif()

foreach(package Lsk LinovarX Stelo)
  configure_package_config_file(cmake/${package}Config.cmake.in
    ${CMAKE_BINARY_DIR}/cmake/${package}Config.cmake INSTALL_DESTINATION ${lsk_cmake_dir}/${package})
  write_basic_package_version_file(${CMAKE_BINARY_DIR}/cmake/${package}ConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${CMAKE_BINARY_DIR}/cmake/${package}Config.cmake ${CMAKE_BINARY_DIR}/cmake/${package}ConfigVersion.cmake
    DESTINATION ${lsk_cmake_dir}/${package} COMPONENT devel)
endforeach()

# pkg-config files. The prefix is found from the file's own place, so an
# install with `cmake --install --prefix` elsewhere still points to itself.
file(RELATIVE_PATH lsk_pc_to_prefix /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" lsk_pc_to_prefix "${lsk_pc_to_prefix}")
foreach(package lsk linovarx stelo)
  configure_file(cmake/${package}.pc.in ${CMAKE_BINARY_DIR}/pkgconfig/${package}.pc @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/pkgconfig/${package}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
    COMPONENT devel)
endforeach()

# Public headers, as SOURCE=INSTALLED pairs (see install_headers.cmake).
set(lsk_public_headers)
foreach(h common/atomic_file.h common/error.h common/export.h common/font.h common/int16.h common/text.h common/twips.h
          common/variant.h host/colour.h host/container.h host/dispatch.h host/image_format.h host/json_store.h
          host/member.h host/picture.h
          host/surface.h host/cairo/cairo_surface.h host/cairo/vector_file.h)
  list(APPEND lsk_public_headers "${PROJECT_SOURCE_DIR}/${h}=lsk/${h}")
endforeach()
foreach(h barcode/core/dispatch.h barcode/core/drawing.h barcode/core/export.h barcode/core/linovarx.h
          barcode/core/warnings.h barcode/upcean/upcean.h)
  list(APPEND lsk_public_headers "${PROJECT_SOURCE_DIR}/${h}=linovarx/${h}")
endforeach()
foreach(h chart/dispatch.h chart/export.h chart/image.h chart/stelo.h)
  list(APPEND lsk_public_headers "${PROJECT_SOURCE_DIR}/${h}=stelo/${h}")
endforeach()
list(APPEND lsk_public_headers
  "${PROJECT_SOURCE_DIR}/include/linovarx/linovarx.h=linovarx/linovarx.h"
  "${PROJECT_BINARY_DIR}/include/linovarx/version.h=linovarx/version.h"
  "${PROJECT_SOURCE_DIR}/include/stelo/stelo.h=stelo/stelo.h"
  "${PROJECT_BINARY_DIR}/include/stelo/version.h=stelo/version.h")
if(LSK_BUILD_QT)
  foreach(h qt/barcode_widget.h qt/chart_widget.h qt/export.h qt/frm_about.h qt/image.h qt/qt_container.h)
    list(APPEND lsk_public_headers "${PROJECT_SOURCE_DIR}/${h}=lsk/${h}")
  endforeach()
  list(APPEND lsk_public_headers
    "${PROJECT_SOURCE_DIR}/include/linovarx/widget.h=linovarx/widget.h"
    "${PROJECT_SOURCE_DIR}/include/stelo/widget.h=stelo/widget.h")
endif()
install(CODE "set(LSK_HEADERS \"${lsk_public_headers}\")
set(LSK_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
include(\"${PROJECT_SOURCE_DIR}/cmake/install_headers.cmake\")" COMPONENT devel)

# Programs and man pages.
if(TARGET linovarx_app)
  install(TARGETS linovarx_app stelo_app RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
  install(FILES man/linovarx.1 man/stelo.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)
endif()
if(TARGET designer)
  install(TARGETS designer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
endif()
if(TARGET korvane)
  install(TARGETS korvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
endif()
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/linovarx COMPONENT runtime)
