# Shared target helpers: one static library per subsystem, one test program per subsystem.

function(qor_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # QObject::event(QEvent*) beside our own event signals is intended.
    target_compile_options(${target} PRIVATE -Wno-overloaded-virtual)
  endif()
  if(QOR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# qor_library(NAME <name> SOURCES ... DEPS ...)
function(qor_library)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_library(${ARG_NAME} STATIC ${ARG_SOURCES})
  target_include_directories(${ARG_NAME} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/src)
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS})
  qor_warnings(${ARG_NAME})
endfunction()

# Coverage counters and undefined-behaviour checks for the fuzzers, on every source of
# the target that holds no coroutine: clang 14 fails to emit either inside coroutine
# frames. Those files are still built with AddressSanitizer.
function(qor_fuzz_coverage target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  foreach(src IN LISTS sources)
    if(NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    if(IS_ABSOLUTE "${src}")
      set(path "${src}")
    else()
      set(path "${dir}/${src}")
    endif()
    if(NOT EXISTS "${path}")
      continue()
    endif()
    file(STRINGS "${path}" coroutine REGEX "co_(await|return|yield)" LIMIT_COUNT 1)
    if(NOT coroutine)
      set_property(SOURCE "${path}" DIRECTORY "${dir}" APPEND PROPERTY COMPILE_OPTIONS
                   -fsanitize=fuzzer-no-link,undefined -fno-sanitize-recover=undefined)
    endif()
  endforeach()
endfunction()

# qor_test(NAME <name> SOURCES ... DEPS ... [LABELS ...])
# A GoogleTest program registered with CTest; every test runs on the offscreen platform.
function(qor_test)
  # OWN_MAIN: the program makes (and ends) its application objects itself.
  cmake_parse_arguments(ARG "OWN_MAIN" "NAME" "SOURCES;DEPS;LABELS" ${ARGN})
  if(ARG_NAME IN_LIST QOR_UNIT_TESTS)
    list(APPEND ARG_LABELS unit)
  endif()
  if(ARG_OWN_MAIN)
    add_executable(${ARG_NAME} ${ARG_SOURCES})
  else()
    add_executable(${ARG_NAME} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp)
  endif()
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} qor_testsupport GTest::gtest GTest::gmock)
  target_include_directories(${ARG_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  qor_warnings(${ARG_NAME})
  add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
  set_tests_properties(${ARG_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QOR_BIN_DIR=${CMAKE_BINARY_DIR}/bin"
    TIMEOUT 300
    LABELS "${ARG_LABELS}")
endfunction()

# qor_bench(NAME <name> SOURCES ... DEPS ...)
function(qor_bench)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  qor_warnings(${ARG_NAME})
endfunction()
