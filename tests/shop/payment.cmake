# The payment page's model over a recording stand-in for the panel and its dialogs.
qor_test(NAME payment_model_test SOURCES payment_model_test.cpp DEPS qor_shop LABELS shop)

# The payment page through the application's real window, each road in a process of
# its own, in both dialects.
add_executable(payment_window_test payment_window_test.cpp ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp)
target_link_libraries(payment_window_test PRIVATE qor_app_window qor_app_windowplugin qor_shop qor_panel qor_testsupport GTest::gtest)
target_include_directories(payment_window_test PRIVATE ${CMAKE_SOURCE_DIR}/tests)
qor_warnings(payment_window_test)
add_dependencies(payment_window_test QorCore qor_test_panel)
set(payment_roads "PaymentPpanel.EachPressMakesANewOrderAndChecksItOut")
foreach(road IN ITEMS "BackWithoutAnOrderClosesAtOnce" "ALinkGoesToTheBrowserAndIHavePaidReachesTheDashboard"
                      "BackOnAWaitingOrderAsksAndContinueCancelCancelsIt" "TheKeyboardChoosesAMethodAndPays")
  foreach(dialect IN ITEMS 0 1)
    list(APPEND payment_roads "Dialects/PaymentWindow.${road}/${dialect}")
  endforeach()
endforeach()
foreach(filter IN LISTS payment_roads)
  string(REGEX REPLACE "[^A-Za-z0-9]+" "_" name "${filter}")
  add_test(NAME payment_window_test_${name} COMMAND payment_window_test --gtest_filter=${filter})
  set_tests_properties(payment_window_test_${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QOR_BIN_DIR=${CMAKE_BINARY_DIR}/bin" TIMEOUT 120 LABELS shop)
endforeach()
