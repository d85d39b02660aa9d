#include "pages.h"

namespace qor::screens {

const std::vector<Page>& pages() {
  static const std::vector<Page> all = {
      {QStringLiteral("kit-gallery"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Kit/gallery/KitGallery.qml"))},
      {QStringLiteral("rich-notice"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Screens/RichNoticePage.qml"))},
      {QStringLiteral("kit-dialog"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Kit/gallery/FrameDialogGallery.qml"))},
      {QStringLiteral("kit-sheet"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Kit/gallery/FrameSheetGallery.qml"))},
      {QStringLiteral("kit-menu"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Kit/gallery/FrameMenuGallery.qml"))},
      {QStringLiteral("kit-display"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Kit/gallery/DisplayGallery.qml"))},
      {QStringLiteral("kit-list-input"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Kit/gallery/ListInputGallery.qml"))},
  };
  return all;
}

}  // namespace qor::screens
