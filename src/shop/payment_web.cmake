# The in-app payment web page.
qt_target_qml_sources(qor_shop
  QML_FILES
    qml/PaymentWebViewPage.qml
)
