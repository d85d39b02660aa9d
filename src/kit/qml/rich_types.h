#pragma once
// The rich content classes as types of the kit's module. They live in the window-free
// rich content library, so they are declared here as foreign types: the library stays
// free of QML registration, and its own scene test registers the same declarations
// in a test module without the kit.

#include <QtQml/qqmlregistration.h>

#include "kit/rich/rich_content_model.h"
#include "kit/rich/rich_items.h"

namespace qor::kit {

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

}  // namespace qor::kit
