#include "pages.h"

namespace qor::screens {

const std::vector<Page>& pages() {
  static const std::vector<Page> all = {
      {QStringLiteral("kit-gallery"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Kit/gallery/KitGallery.qml"))},
      {QStringLiteral("kit-display"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Kit/gallery/DisplayGallery.qml"))},
      {QStringLiteral("kit-list-input"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Kit/gallery/ListInputGallery.qml"))},
  };
  return all;
}

}  // namespace qor::screens
