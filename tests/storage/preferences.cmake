qor_test(NAME preferences_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/prefs_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/config_encrypt_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/profile_files_test.cpp
  DEPS qor_storage)
# Stored files made by a separate writer, read by the configuration-file tests.
target_compile_definitions(preferences_test PRIVATE QOR_STORAGE_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures"
                                                   QOR_DEPLOYMENT_FILE="${QOR_DEPLOYMENT}")
# The executables hold the configuration secret only masked: their bytes must not
# contain the deployment file's secret.
add_test(NAME config_secret_not_in_executables
  COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/secret_absent.py ${QOR_DEPLOYMENT}
          ${CMAKE_BINARY_DIR}/bin/qor ${CMAKE_BINARY_DIR}/bin/QorCore)
set_tests_properties(config_secret_not_in_executables PROPERTIES TIMEOUT 120)

# The key of the encrypted preferences: in memory, then against the real keyring on
# a private session bus of each kind (keyring_session.py), the last one through the
# application's own start in a process of its own.
qor_test(NAME installation_key_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/installation_key_test.cpp
  DEPS qor_storage qor_panel Qt6::Network)
add_dependencies(installation_key_test qor_road_child qor_test_panel QorCore)
foreach(kind secret-service no-service hanging no-bus)
  add_test(NAME installation_key_${kind}
    COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/keyring_session.py ${kind}
            $<TARGET_FILE:installation_key_test> --gtest_filter=*Keyring*)
  set_tests_properties(installation_key_${kind} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QOR_BIN_DIR=${CMAKE_BINARY_DIR}/bin" TIMEOUT 300 LABELS reliability)
endforeach()
