# Panel and remote-configuration records.
target_sources(qor_models PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/lenient.cpp
  ${CMAKE_CURRENT_LIST_DIR}/texts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/user.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support.cpp
  ${CMAKE_CURRENT_LIST_DIR}/remote_config.cpp)
