# The payment page's rules without a window.
qor_test(NAME payment_web_view_test SOURCES payment_web_view_test.cpp DEPS qor_shop LABELS shop)

# The page through the application's real window against the test panel's payment
# site; each road in a process of its own, under the display the test command
# provides (the web engine needs one), and alone: several web engines on one shared
# test display starve each other's pages.
add_executable(payment_web_window_test payment_web_window_test.cpp ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp)
target_compile_definitions(payment_web_window_test PRIVATE QOR_TEST_WEB_VIEWS)
target_link_libraries(payment_web_window_test PRIVATE qor_app_window qor_app_windowplugin qor_shop qor_web qor_panel
                      qor_testsupport GTest::gtest)
target_include_directories(payment_web_window_test PRIVATE ${CMAKE_SOURCE_DIR}/tests)
qor_warnings(payment_web_window_test)
add_dependencies(payment_web_window_test QorCore qor_test_panel)
foreach(road IN ITEMS "Dialects/PaymentWebWindow.PayOnTheSiteClosesThePageAsPaidAndThePanelHasTheOrderPaid/v2board"
                      "Dialects/PaymentWebWindow.PayOnTheSiteClosesThePageAsPaidAndThePanelHasTheOrderPaid/ppanel"
                      "Dialects/PaymentWebWindow.TheLeaveDialogStaysGivesUpOrTakesThePaymentAsCompleted/v2board"
                      "Dialects/PaymentWebWindow.BackGoesBackThroughTheSitesPagesBeforeAsking/v2board"
                      "Dialects/PaymentWebWindow.ALoadErrorShowsItsKindAndRetryLoadsAgain/v2board"
                      "Dialects/PaymentWebWindow.TheSiteIsRefusedTheCamera/v2board"
                      "Dialects/PaymentWebWindow.AnotherApplicationsSchemeIsNotFollowed/v2board"
                      "Dialects/PaymentWebWindow.ANewWindowOpensInTheView/v2board")
  string(REGEX REPLACE "[^A-Za-z0-9]+" "_" name "${road}")
  add_test(NAME payment_web_window_test_${name} COMMAND payment_web_window_test --gtest_filter=${road})
  set_tests_properties(payment_web_window_test_${name} PROPERTIES
    ENVIRONMENT "QOR_BIN_DIR=${CMAKE_BINARY_DIR}/bin;QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu --use-fake-device-for-media-stream"
    RUN_SERIAL TRUE TIMEOUT 180 LABELS shop)
endforeach()
