qor_test(NAME models_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/rule_model_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settings_model_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/profile_model_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/runtime_model_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/script_file_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/delay_map_test.cpp
  DEPS qor_models)
