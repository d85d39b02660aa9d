# Runs qmllint over the arguments in ARGS_FILE (one per line) and judges the run.
#   cmake -DQMLLINT=<qmllint> -DQT_QML_DIR=<Qt's qml dir> -DARGS_FILE=<file>
#         -DREPORT_DIR=<scratch folder> -DEXPECT=pass|<regex> -P qmllint.cmake
# EXPECT=pass: no file may have a fault. Otherwise there must be a fault, and one of
# them must match the regular expression EXPECT.
#
# A fault is every message qmllint counts against its status except those about Qt's
# own installed modules (Debian's Qt 6.4 QtWebChannel carries a faulty type description,
# its Qt5Compat.GraphicalEffects lacks one): they are not ours to fix, and an import
# that does not resolve is still a fault.
#
# Every category that qmllint 6.4 can make fail is named at the failing level
# ("warning"), so a settings file cannot weaken the check; --ignore-settings is not
# used because in 6.4 it also drops the import paths given with -I. The compiler
# category stays off: it is about what the ahead-of-time compiler can handle, not
# about faults.
foreach(var QMLLINT QT_QML_DIR ARGS_FILE REPORT_DIR EXPECT)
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
list(LENGTH files count)
if(count EQUAL 0)
  message(FATAL_ERROR "qmllint.cmake: ${ARGS_FILE} names no QML file")
endif()

# One report per argument file, so tests running side by side never share one.
get_filename_component(stem ${ARGS_FILE} NAME_WE)
set(report ${REPORT_DIR}/${stem}.json)
execute_process(
  COMMAND ${QMLLINT} --bare ${levels} ${args} --json ${report}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE out)
if(NOT EXISTS ${report})
  message("${out}")
  message(FATAL_ERROR "qmllint wrote no report (status ${status})")
endif()
file(READ ${report} json)
file(REMOVE ${report})

# The faults, one "file:line:column: message" each.
set(faults "")
set(fault_count 0)
set(foreign_count 0)
string(JSON file_count LENGTH "${json}" files)
if(file_count GREATER 0)
  math(EXPR last_file "${file_count} - 1")
  foreach(i RANGE ${last_file})
    string(JSON name GET "${json}" files ${i} filename)
    string(JSON warning_count LENGTH "${json}" files ${i} warnings)
    if(warning_count EQUAL 0)
      continue()
    endif()
    math(EXPR last_warning "${warning_count} - 1")
    foreach(j RANGE ${last_warning})
      string(JSON type GET "${json}" files ${i} warnings ${j} type)
      if(NOT type MATCHES "^(warning|critical|fatal)$")
        continue()
      endif()
      string(JSON text GET "${json}" files ${i} warnings ${j} message)
      # Qt's own: a message about a file of Qt's installed modules (a type description
      # some Debian module lacks), or the heading qmllint puts above such messages for
      # an import of a module that is not ours.
      string(FIND "${text}" "${QT_QML_DIR}/" at)
      if(at EQUAL 0 OR text MATCHES "^QML types file does not exist: ${QT_QML_DIR}/"
         OR (text MATCHES "^Warnings occurred while importing module \"" AND NOT text MATCHES "^Warnings occurred while importing module \"Qor"))
        message(STATUS "qmllint, not counted (Qt's own types): ${text}")
        math(EXPR foreign_count "${foreign_count} + 1")
        continue()
      endif()
      string(JSON line ERROR_VARIABLE no_line GET "${json}" files ${i} warnings ${j} line)
      string(JSON column ERROR_VARIABLE no_column GET "${json}" files ${i} warnings ${j} column)
      if(no_line)
        set(where "${name}")
      else()
        set(where "${name}:${line}:${column}")
      endif()
      string(APPEND faults "${where}: ${text}\n")
      math(EXPR fault_count "${fault_count} + 1")
    endforeach()
  endforeach()
endif()

# A failing status with nothing to show for it is a failure of the run itself.
if(NOT status MATCHES "^[0-9]+$")
  message("${out}")
  message(FATAL_ERROR "qmllint did not finish: ${status}")
endif()
if(NOT status EQUAL 0 AND fault_count EQUAL 0 AND foreign_count EQUAL 0)
  message("${out}")
  message(FATAL_ERROR "qmllint failed (status ${status}) without saying why")
endif()

if(EXPECT STREQUAL "pass")
  if(fault_count GREATER 0)
    # The full text report, with the code and qmllint's hints, for the reader.
    execute_process(COMMAND ${QMLLINT} --bare ${levels} ${args})
    message("${faults}")
    message(FATAL_ERROR "qmllint found ${fault_count} fault(s) in ${count} file(s), listed above")
  endif()
  message(STATUS "qmllint: ${count} file(s) clean")
  return()
endif()

if(fault_count EQUAL 0)
  message(FATAL_ERROR "qmllint was expected to find a fault (${EXPECT}), but found none")
endif()
if(NOT faults MATCHES "${EXPECT}")
  message("${faults}")
  message(FATAL_ERROR "qmllint found the faults above, but none that says: ${EXPECT}")
endif()
message(STATUS "qmllint found the fault, as expected: ${EXPECT}")
