# The fees, the checkout answer, the checkout dialog's model, the runner and the
# top-up rules, without a window.
qor_test(NAME checkout_test
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/checkout_fees_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/checkout_dialog_model_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/checkout_runner_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/top_up_test.cpp
  DEPS qor_shop LABELS shop)

# A top-up through the application's real window, each dialect in a process of its own.
add_executable(top_up_window_test ${CMAKE_CURRENT_SOURCE_DIR}/top_up_window_test.cpp ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp)
target_link_libraries(top_up_window_test PRIVATE qor_app_window qor_app_windowplugin qor_shop qor_panel qor_testsupport GTest::gtest)
target_include_directories(top_up_window_test PRIVATE ${CMAKE_SOURCE_DIR}/tests)
qor_warnings(top_up_window_test)
add_dependencies(top_up_window_test QorCore qor_test_panel)
foreach(road IN ITEMS ALinkTopUpIsPaidThroughTheConfirmationDialog ThinkAgainAsksFirstAndAConfirmedCancelCancelsTheOrderAndKeepsTheForm)
  foreach(dialect IN ITEMS 0 1)
    set(filter "Dialects/TopUpWindow.${road}/${dialect}")
    add_test(NAME top_up_window_test_${road}_${dialect} COMMAND top_up_window_test --gtest_filter=${filter})
    set_tests_properties(top_up_window_test_${road}_${dialect} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QOR_BIN_DIR=${CMAKE_BINARY_DIR}/bin" TIMEOUT 120 LABELS shop)
  endforeach()
endforeach()
