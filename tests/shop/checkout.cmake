# The fees, the checkout answer, the checkout dialog's model, the runner and the
# top-up rules, without a window.
qor_test(NAME checkout_test
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/checkout_fees_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/checkout_dialog_model_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/checkout_runner_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/top_up_test.cpp
  DEPS qor_shop LABELS shop)

