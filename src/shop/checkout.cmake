# Handling fees, the checkout runner and dialog, the orange confirmation, the top-up page.
target_sources(qor_shop PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/checkout.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/checkout_dialog_model.h
  ${CMAKE_CURRENT_SOURCE_DIR}/checkout_dialog_model.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/checkout_runner.h
  ${CMAKE_CURRENT_SOURCE_DIR}/checkout_runner.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/top_up_model.h
  ${CMAKE_CURRENT_SOURCE_DIR}/top_up_model.cpp
)
qt_target_qml_sources(qor_shop
  QML_FILES
    qml/CheckoutDialog.qml
    qml/WarningConfirmDialog.qml
    qml/WarningConfirmButton.qml
    qml/PaymentMethodIcon.qml
    qml/TopUpPage.qml
    qml/TopUpSectionLabel.qml
    qml/WideButton.qml
)
