# Settings, engine configuration, rules, groups, runtime, profile, engine-call and state records.
target_sources(qor_models PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/json_fields.h
  ${CMAKE_CURRENT_LIST_DIR}/model_enums.h ${CMAKE_CURRENT_LIST_DIR}/model_enums.cpp
  ${CMAKE_CURRENT_LIST_DIR}/color.h ${CMAKE_CURRENT_LIST_DIR}/color.cpp
  ${CMAKE_CURRENT_LIST_DIR}/defaults.h ${CMAKE_CURRENT_LIST_DIR}/defaults.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rule.h ${CMAKE_CURRENT_LIST_DIR}/rule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/proxy_group.h ${CMAKE_CURRENT_LIST_DIR}/proxy_group.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clash_config.h ${CMAKE_CURRENT_LIST_DIR}/clash_config.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config.h ${CMAKE_CURRENT_LIST_DIR}/config.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runtime.h ${CMAKE_CURRENT_LIST_DIR}/runtime.cpp
  ${CMAKE_CURRENT_LIST_DIR}/script_file.h ${CMAKE_CURRENT_LIST_DIR}/script_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vm.h
  ${CMAKE_CURRENT_LIST_DIR}/profile.h ${CMAKE_CURRENT_LIST_DIR}/profile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core_params.h ${CMAKE_CURRENT_LIST_DIR}/core_params.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view_records.h ${CMAKE_CURRENT_LIST_DIR}/view_records.cpp
  ${CMAKE_CURRENT_LIST_DIR}/delay_map.h ${CMAKE_CURRENT_LIST_DIR}/delay_map.cpp
  ${CMAKE_CURRENT_LIST_DIR}/setup_state.h ${CMAKE_CURRENT_LIST_DIR}/setup_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/callback.h
  ${CMAKE_CURRENT_LIST_DIR}/app_state.h ${CMAKE_CURRENT_LIST_DIR}/app_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view_state.h ${CMAKE_CURRENT_LIST_DIR}/view_state.cpp
)
