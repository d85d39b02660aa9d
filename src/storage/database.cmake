# Application database, tables, upgrade, restore and the older-layout migration.
target_sources(qor_storage PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/database.h ${CMAKE_CURRENT_LIST_DIR}/database_sql.cpp
  ${CMAKE_CURRENT_LIST_DIR}/database_worker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/database.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profiles_dao.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scripts_dao.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rules_dao.cpp
  ${CMAKE_CURRENT_LIST_DIR}/proxy_groups_dao.cpp)
target_link_libraries(qor_storage PUBLIC SQLite::SQLite3 Qt6::Core)
target_sources(qor_storage PRIVATE ${CMAKE_CURRENT_LIST_DIR}/migration.cpp)
target_link_libraries(qor_storage PUBLIC Qt6::Concurrent)
