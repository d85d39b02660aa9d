# Preference store, encrypted preferences, engine-configuration and profile files.
target_sources(qor_storage PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/preferences.h ${CMAKE_CURRENT_LIST_DIR}/preferences.cpp
  ${CMAKE_CURRENT_LIST_DIR}/prefs_cipher.h ${CMAKE_CURRENT_LIST_DIR}/prefs_cipher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/installation_key.h ${CMAKE_CURRENT_LIST_DIR}/installation_key.cpp
  ${CMAKE_CURRENT_LIST_DIR}/secure_preferences.h ${CMAKE_CURRENT_LIST_DIR}/secure_preferences.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config_encrypt.h ${CMAKE_CURRENT_LIST_DIR}/config_encrypt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile_files.h ${CMAKE_CURRENT_LIST_DIR}/profile_files.cpp)
target_link_libraries(qor_storage PUBLIC OpenSSL::Crypto)
# The key of the encrypted preferences lives in the system keyring (Secret Service).
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)
target_link_libraries(qor_storage PRIVATE PkgConfig::LIBSECRET)
