# The orders list and the reset-traffic purchase.
target_sources(qor_shop PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/orders_model.h ${CMAKE_CURRENT_SOURCE_DIR}/orders_model.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/reset_traffic.h ${CMAKE_CURRENT_SOURCE_DIR}/reset_traffic.cpp
)
qt_target_qml_sources(qor_shop
  QML_FILES
    qml/OrdersPage.qml
    qml/OrderCard.qml
)
