# Preference store, encrypted preferences, engine-configuration and profile files.
target_sources(qor_storage PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/preferences.h ${CMAKE_CURRENT_LIST_DIR}/preferences.cpp
  ${CMAKE_CURRENT_LIST_DIR}/prefs_cipher.h ${CMAKE_CURRENT_LIST_DIR}/prefs_cipher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/secure_preferences.h ${CMAKE_CURRENT_LIST_DIR}/secure_preferences.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config_encrypt.h ${CMAKE_CURRENT_LIST_DIR}/config_encrypt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile_files.h ${CMAKE_CURRENT_LIST_DIR}/profile_files.cpp)
target_link_libraries(qor_storage PUBLIC OpenSSL::Crypto)
