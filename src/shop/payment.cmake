# The payment page.
qt_target_qml_sources(qor_shop
  QML_FILES
    qml/PaymentPage.qml
)
