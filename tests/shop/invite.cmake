# Invitations and commissions without a window.
qor_test(NAME invite_test SOURCES invite_test.cpp DEPS qor_shop LABELS shop)

# The same through the application's real window, each road in a process of its own.
pkg_check_modules(ZBAR REQUIRED IMPORTED_TARGET zbar)
add_executable(invite_window_test invite_window_test.cpp ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp)
target_link_libraries(invite_window_test PRIVATE qor_app_window qor_app_windowplugin qor_shop qor_panel qor_testsupport
                      PkgConfig::ZBAR GTest::gtest)
target_include_directories(invite_window_test PRIVATE ${CMAKE_SOURCE_DIR}/tests)
qor_warnings(invite_window_test)
add_dependencies(invite_window_test QorCore qor_test_panel)
foreach(road IN ITEMS "AnInviteCodeIsCreatedAndASecondPressAtOnceIsIgnored" "TheQrCodeIsSavedAsAPictureThatReadsAsTheInviteLink" "ATransferAndAWithdrawalAreBookedByThePanel"
                      "TheTabContentsChangeByASwipe")
  foreach(dialect IN ITEMS 0 1)
    add_test(NAME invite_window_test_${road}_${dialect}
             COMMAND invite_window_test --gtest_filter=Dialects/InviteWindow.${road}/${dialect})
    set_tests_properties(invite_window_test_${road}_${dialect} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QOR_BIN_DIR=${CMAKE_BINARY_DIR}/bin" TIMEOUT 120 LABELS shop)
  endforeach()
endforeach()
