# The orders list and the reset-traffic purchase.
qt_target_qml_sources(qor_shop
  QML_FILES
    qml/OrdersPage.qml
)
