# Helpers shared by every folder of the project.

# -Wall -Wextra on our own code (third-party headers are SYSTEM). Warnings
# become errors only with LSK_WERROR, which our own test run turns on: a
# user's compiler may warn where ours does not, and that must not break their
# build.
function(lsk_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(LSK_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # GCC 12 at -O3 (Release) reports false -Wrestrict inside libstdc++'s
  # std::string copy for "literal" + string (GCC bug 105329) and false
  # -Wmaybe-uninitialized on std::string members of aggregates in arrays. Both
  # stay on at -O2 and in Debug, where they report real faults.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-Wno-restrict -Wno-maybe-uninitialized>)
  endif()
endfunction()

function(lsk_add_if_present dir)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endfunction()

# Adds every direct subfolder that has a CMakeLists.txt, in name order.
function(lsk_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# lsk_test(NAME name SOURCES ... LIBS ... LABELS ... [ENV ...])
# One GoogleTest executable registered as one CTest test per executable, so
# labels select whole suites (unit, decode, gui, integration).
function(lsk_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  lsk_warnings(${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "LSK_SOURCE_DIR=${PROJECT_SOURCE_DIR};LSK_BIN_DIR=${CMAKE_BINARY_DIR}/bin;${T_ENV}")
endfunction()
