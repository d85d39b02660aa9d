qor_test(NAME database_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/database_test.cpp ${CMAKE_CURRENT_LIST_DIR}/migration_test.cpp
           ${CMAKE_CURRENT_LIST_DIR}/database_tables_test.cpp
  DEPS qor_storage)

# A pass under LeakSanitizer: the program asks it whether anything a pass started
# was left allocated after the pass (only its runtime is needed, so the libraries
# are the normal build's). System libraries' own caches are suppressed as in the
# leak road.
qor_test(NAME migration_frames_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/migration_frames_test.cpp
  DEPS qor_storage)
target_link_options(migration_frames_test PRIVATE -fsanitize=leak)
set_property(TEST migration_frames_test APPEND PROPERTY ENVIRONMENT
  "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/scripts/lsan.supp:print_suppressions=0:fast_unwind_on_malloc=0")
