qor_test(NAME preferences_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/prefs_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/config_encrypt_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/profile_files_test.cpp
  DEPS qor_storage)
# Stored files made by a separate writer, read by the configuration-file tests.
target_compile_definitions(preferences_test PRIVATE QOR_STORAGE_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures")
