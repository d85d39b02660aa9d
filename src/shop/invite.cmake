# Invitations, commission, withdrawal and transfer.
target_sources(qor_shop PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/invite_rules.h ${CMAKE_CURRENT_SOURCE_DIR}/invite_rules.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/invite_model.h ${CMAKE_CURRENT_SOURCE_DIR}/invite_model.cpp
)
qt_target_qml_sources(qor_shop
  QML_FILES
    qml/InvitePage.qml
    qml/CommissionPage.qml
    qml/InviteQrDialog.qml
    qml/WithdrawDialog.qml
    qml/TransferDialog.qml
    qml/InviteTile.qml
    qml/InviteSection.qml
    qml/InviteAccountCard.qml
    qml/InviteCodesTab.qml
    qml/CommissionRecordsTab.qml
)
