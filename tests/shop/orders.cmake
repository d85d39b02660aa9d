# The orders list and the reset-traffic purchase without a window.
qor_test(NAME orders_test SOURCES orders_test.cpp DEPS qor_shop LABELS shop)

# The orders list and the reset purchase through the application's real window, each
# road in a process of its own, in both panel dialects.
add_executable(orders_window_test orders_window_test.cpp ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp)
target_link_libraries(orders_window_test PRIVATE qor_app_window qor_app_windowplugin qor_shop qor_panel qor_testsupport GTest::gtest)
target_include_directories(orders_window_test PRIVATE ${CMAKE_SOURCE_DIR}/tests)
qor_warnings(orders_window_test)
add_dependencies(orders_window_test QorCore qor_test_panel)
foreach(road IN ITEMS TheListShowsThePanelsOrdersAndSetsTheUnpaidBadge
                      CancelPressedTwiceSendsOneRequest
                      PayReachesThePaymentPageWithTheOrdersNumber
                      TheResetBoughtFromTheAccountPageReachesThePaymentPage
                      ResetPressedAgainWhileTheFirstRunsSendsNoSecondOrder
                      ASecondResetRefusedForTheUnpaidOneOffersTheOrdersList
                      TheResetFromTheDashboardsSubscriptionCardReachesThePaymentPage)
  foreach(dialect IN ITEMS 0 1)
    set(filter "Dialects/OrdersWindow.${road}/${dialect}")
    string(REGEX REPLACE "[^A-Za-z0-9]+" "_" name "${filter}")
    add_test(NAME orders_window_test_${name} COMMAND orders_window_test --gtest_filter=${filter})
    set_tests_properties(orders_window_test_${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QOR_BIN_DIR=${CMAKE_BINARY_DIR}/bin" TIMEOUT 120 LABELS shop)
  endforeach()
endforeach()
