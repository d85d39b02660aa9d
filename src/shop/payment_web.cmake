# The in-app payment web page.
target_sources(qor_shop PRIVATE payment_web_view.h payment_web_view.cpp)
# The page's rules read the web view's loading info and follow its error rules; the
# web engine itself enters only with the view, which the page loads by address.
target_link_libraries(qor_shop PUBLIC qor_web)
qt_target_qml_sources(qor_shop
  QML_FILES
    qml/PaymentWebViewPage.qml
    qml/PaymentLeaveDialog.qml
)
