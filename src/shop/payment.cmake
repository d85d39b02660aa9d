# The payment page.
target_sources(qor_shop PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/payment_model.h
  ${CMAKE_CURRENT_SOURCE_DIR}/payment_model.cpp
)
qt_target_qml_sources(qor_shop
  QML_FILES
    qml/PaymentPage.qml
    qml/PaymentOrderRow.qml
    qml/PaymentMethodCard.qml
)
