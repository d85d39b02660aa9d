# Runs qmllint over the arguments in ARGS_FILE (one per line) and judges the run.
#   cmake -DQMLLINT=<qmllint> -DARGS_FILE=<file> -DEXPECT=pass|<regex> -P qmllint.cmake
# EXPECT=pass: the run must end with status 0. Otherwise the run must fail with a
# report that matches the regular expression EXPECT.
#
# Every category that qmllint 6.4 can make fail is named at the failing level
# ("warning"), so a settings file cannot weaken the check; --ignore-settings is not
# used because in 6.4 it also drops the import paths given with -I. The compiler
# category stays off: it is about what the ahead-of-time compiler can handle, not
# about faults.
foreach(var QMLLINT ARGS_FILE EXPECT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "qmllint.cmake: ${var} is not set")
  endif()
endforeach()

set(levels
  --unqualified warning --property warning --type warning --import warning
  --alias warning --deferred-property-id warning --deprecated warning
  --inheritance-cycle warning --plugin warning --required warning --signal warning
  --with warning --multiline-strings info --unused-imports info --compiler disable)

file(STRINGS ${ARGS_FILE} args)
set(files ${args})
list(FILTER files INCLUDE REGEX "\\.(qml|js|mjs)$")
if(NOT files)
  message(FATAL_ERROR "qmllint.cmake: ${ARGS_FILE} names no QML file")
endif()

execute_process(
  COMMAND ${QMLLINT} --bare ${levels} ${args}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE out)
list(LENGTH files count)

if(EXPECT STREQUAL "pass")
  if(NOT status EQUAL 0)
    message("${out}")
    message(FATAL_ERROR "qmllint found faults in ${count} file(s) (status ${status})")
  endif()
  message(STATUS "qmllint: ${count} file(s) clean")
  return()
endif()

if(status EQUAL 0 OR NOT status MATCHES "^[0-9]+$")
  message("${out}")
  message(FATAL_ERROR "qmllint was expected to fail with a report, but ended with status ${status}")
endif()
if(NOT out MATCHES "${EXPECT}")
  message("${out}")
  message(FATAL_ERROR "qmllint failed, but its report does not say: ${EXPECT}")
endif()
message(STATUS "qmllint rejected the file as expected: ${EXPECT}")
