# Gift cards, invitations, commission, withdrawal and transfer.
qt_target_qml_sources(qor_shop
  QML_FILES
    qml/GiftCardPage.qml
    qml/InvitePage.qml
    qml/CommissionPage.qml
)
