# Handling fees, the checkout runner and dialog, the orange confirmation, the top-up page.
target_sources(qor_shop PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/checkout.cpp
)
qt_target_qml_sources(qor_shop
  QML_FILES
    qml/CheckoutDialog.qml
    qml/WarningConfirmDialog.qml
    qml/TopUpPage.qml
)
