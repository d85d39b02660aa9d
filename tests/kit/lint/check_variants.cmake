# Runs qmllint over the variant fixtures: the named ones pass, and every misnamed
# variant is reported (a typo in an enumeration name, a string where a number goes).
# With BUILD (a Ninja build folder) it then lints every module of the application
# and fails on any such report in the sources.
#   cmake -D QMLLINT=... -D IMPORT=<build>/qml -D DIR=<this folder> [-D BUILD=<build>] -P check_variants.cmake
execute_process(COMMAND ${QMLLINT} -I ${IMPORT} ${DIR}/variants_named.qml
                RESULT_VARIABLE named_rc OUTPUT_VARIABLE named_out ERROR_VARIABLE named_out)
if(NOT named_rc EQUAL 0)
  message(FATAL_ERROR "qmllint refused the named variants:\n${named_out}")
endif()

execute_process(COMMAND ${QMLLINT} -I ${IMPORT} ${DIR}/variants_misnamed.qml
                RESULT_VARIABLE misnamed_rc OUTPUT_VARIABLE misnamed_out ERROR_VARIABLE misnamed_out)
if(misnamed_rc EQUAL 0)
  message(FATAL_ERROR "qmllint passed misnamed variants:\n${misnamed_out}")
endif()
foreach(expected
    "Property \"Fillled\" not found on type \"KitButton\""
    "Property \"Swich\" not found on type \"ListItem\""
    "Property \"Filed\" not found on type \"CommonCard\""
    "Property \"Card\" not found on type \"ListSection\""
    "Property \"Proxyy\" not found on type \"EmptyIllustration\""
    "Property \"Deleet\" not found on type \"CommonChip\""
    "Cannot assign literal of type string to int")
  string(FIND "${misnamed_out}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "qmllint did not report: ${expected}\n${misnamed_out}")
  endif()
endforeach()

if(DEFINED BUILD)
  # The module lint targets end in failure for warnings of other kinds: keep going
  # and read what they say.
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target all_qmllint -- -k 0
                  OUTPUT_VARIABLE modules_out ERROR_VARIABLE modules_out)
  string(FIND "${modules_out}" "qmllint" ran)
  if(ran EQUAL -1)
    message(FATAL_ERROR "the module lint did not run:\n${modules_out}")
  endif()
  string(REGEX MATCHALL
         "Warning: [^\n]*(not found on type \"(KitButton|ListItem|CommonCard|ListSection|EmptyIllustration|CommonChip)\"|Cannot assign literal of type string to int)[^\n]*"
         misnamed_in_sources "${modules_out}")
  if(misnamed_in_sources)
    string(REPLACE ";" "\n" misnamed_in_sources "${misnamed_in_sources}")
    message(FATAL_ERROR "misnamed variants in the sources:\n${misnamed_in_sources}")
  endif()
endif()
