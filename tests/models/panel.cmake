# Panel and remote-configuration records.
qor_test(NAME panel_records_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/panel_lenient_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/panel_user_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/panel_shop_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/panel_support_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/panel_remote_config_test.cpp
  DEPS qor_models)
