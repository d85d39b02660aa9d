#include "pages.h"

namespace qor::screens {

const std::vector<Page>& pages() {
  static const std::vector<Page> all = {
      {QStringLiteral("kit-gallery"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Kit/Gallery/KitGallery.qml"))},
      {QStringLiteral("rich-notice"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Screens/RichNoticePage.qml"))},
      {QStringLiteral("kit-dialog"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Kit/Gallery/FrameDialogGallery.qml"))},
      {QStringLiteral("kit-sheet"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Kit/Gallery/FrameSheetGallery.qml"))},
      {QStringLiteral("kit-menu"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Kit/Gallery/FrameMenuGallery.qml"))},
      {QStringLiteral("kit-display"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Kit/Gallery/DisplayGallery.qml"))},
      {QStringLiteral("kit-controls"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Kit/Gallery/ControlsGallery.qml"))},
      {QStringLiteral("kit-collections"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Kit/Gallery/CollectionGallery.qml"))},
      {QStringLiteral("kit-list-input"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Kit/Gallery/ListInputGallery.qml"))},
      {QStringLiteral("login"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Account/qml/LoginPage.qml")), QStringLiteral("v2board")},
      {QStringLiteral("register-v2board"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Account/qml/RegisterPage.qml")), QStringLiteral("v2board")},
      {QStringLiteral("register-ppanel"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Account/qml/RegisterPage.qml")), QStringLiteral("ppanel")},
      {QStringLiteral("reset-password"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Account/qml/ResetPasswordPage.qml")), QStringLiteral("v2board")},
      {QStringLiteral("home"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Home/qml/HomePage.qml"))},
  };
  return all;
}

}  // namespace qor::screens
