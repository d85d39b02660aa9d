qor_test(NAME database_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/database_test.cpp ${CMAKE_CURRENT_LIST_DIR}/migration_test.cpp
           ${CMAKE_CURRENT_LIST_DIR}/database_tables_test.cpp
  DEPS qor_storage)
