#include "pages.h"

namespace qor::screens {

const std::vector<Page>& pages() {
  static const std::vector<Page> all = {
      {QStringLiteral("kit-gallery"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Kit/gallery/KitGallery.qml"))},
      {QStringLiteral("rich-notice"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Screens/RichNoticePage.qml"))},
  };
  return all;
}

}  // namespace qor::screens
