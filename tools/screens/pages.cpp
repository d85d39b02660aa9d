#include "pages.h"

namespace qor::screens {

const std::vector<Page>& pages() {
  static const std::vector<Page> all = {
      {QStringLiteral("kit-gallery"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Kit/gallery/KitGallery.qml"))},
      {QStringLiteral("login"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Account/qml/LoginPage.qml")), QStringLiteral("v2board")},
      {QStringLiteral("register-v2board"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Account/qml/RegisterPage.qml")), QStringLiteral("v2board")},
      {QStringLiteral("register-ppanel"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Account/qml/RegisterPage.qml")), QStringLiteral("ppanel")},
      {QStringLiteral("reset-password"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Account/qml/ResetPasswordPage.qml")), QStringLiteral("v2board")},
  };
  return all;
}

}  // namespace qor::screens
