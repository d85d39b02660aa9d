#pragma once
// The rich content items as QML types of the scene test's module, registered the
// way the kit's module registers them: by foreign declarations over the library's
// classes.

#include <QtQml/qqmlregistration.h>

#include "kit/rich/rich_content_model.h"
#include "kit/rich/rich_items.h"

namespace qor::kit::testing {

struct RichContentModelForeign {
  Q_GADGET
  QML_FOREIGN(qor::kit::RichContentModel)
  QML_NAMED_ELEMENT(RichContentModel)
};

struct RichTextBlockForeign {
  Q_GADGET
  QML_FOREIGN(qor::kit::RichTextBlockItem)
  QML_NAMED_ELEMENT(RichTextBlock)
};

struct RichImageForeign {
  Q_GADGET
  QML_FOREIGN(qor::kit::RichImageItem)
  QML_NAMED_ELEMENT(RichImage)
};

struct CachedImageForeign {
  Q_GADGET
  QML_FOREIGN(qor::kit::CachedImageItem)
  QML_NAMED_ELEMENT(CachedImage)
};

}  // namespace qor::kit::testing
