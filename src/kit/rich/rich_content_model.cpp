/*
 * Keeps the blocks and the style sheet in step with the inputs bound by the view. Each input's
 * change signal leads to rebuild, which reads the text, splits it into blocks, makes the style
 * sheet and then announces both with one signal. The notice flag picks the reading and the style
 * table together.
 */
#include "kit/rich/rich_content_model.h"

#include <QVariantMap>

#include "kit/rich/notice_markdown.h"
#include "kit/rich/rich_text.h"

namespace qor::kit {

namespace {

// An invalid colour becomes an empty optional, which lets the style builders' value_or choose the
// fall-back role.
std::optional<QColor> role(const QColor& c) { return c.isValid() ? std::optional<QColor>(c) : std::nullopt; }
std::optional<double> size(qreal v) { return v > 0 ? std::optional<double>(v) : std::nullopt; }

}  // namespace

RichContentModel::RichContentModel(QObject* parent) : QObject(parent) {
  // A property written through MEMBER has no setter to call rebuild, so its change signal must be
  // in this list; an input left out would change without any effect on the blocks or styles.
  for (auto changed :
       {&RichContentModel::contentChanged, &RichContentModel::noticeChanged, &RichContentModel::imageFailureTextChanged,
        &RichContentModel::onSurfaceChanged, &RichContentModel::onPrimaryChanged, &RichContentModel::primaryChanged,
        &RichContentModel::surfaceChanged, &RichContentModel::onBackgroundChanged,
        &RichContentModel::primaryContainerChanged, &RichContentModel::onSurfaceVariantChanged,
        &RichContentModel::surfaceContainerHighestChanged, &RichContentModel::outlineChanged,
        &RichContentModel::headlineSmallChanged, &RichContentModel::titleLargeChanged,
        &RichContentModel::titleMediumChanged, &RichContentModel::titleSmallChanged})
    connect(this, changed, this, &RichContentModel::rebuild);
  // Gives the model a style sheet before any input is set.
  rebuild();
}

RichStyleColors RichContentModel::colors() const {
  // Matched to the fields by position, so the order has to follow the struct. Only the roles a
  // scheme may lack go through role().
  return RichStyleColors{onSurface_,
                         onPrimary_,
                         primary_,
                         role(primaryContainer_),
                         role(onSurfaceVariant_),
                         surface_,
                         role(surfaceContainerHighest_),
                         onBackground_,
                         role(outline_)};
}

RichTextSizes RichContentModel::textSizes() const {
  return RichTextSizes{size(headlineSmall_), size(titleLarge_), size(titleMedium_), size(titleSmall_)};
}

double RichContentModel::measuredWidth(double maxWidth, double windowWidth) const {
  return richMeasuredWidth(maxWidth, windowWidth);
}

// Starts from nothing each time. A blank notice resolves to an empty paragraph, which
// splitRichHtml drops, so it ends with no blocks.
void RichContentModel::rebuild() {
  blocks_.clear();
  const QString html = notice_ ? resolveNoticeHtml(content_) : resolveRichHtmlData(content_);
  for (const RichBlock& b : splitRichHtml(html)) {
    const bool text = b.kind == RichBlock::Kind::text;
    blocks_.push_back(
        QVariantMap{{"kind", text ? QStringLiteral("text") : QStringLiteral("image")},
                    {"html", b.html},
                    {"src", b.src},
                    {"alt", b.alt},
                    {"failure", notice_ && !text ? noticeImageFailureText(imageFailureText_, b.alt) : QString()}});
  }
  styleSheet_ = richStyleSheet(notice_ ? buildNoticeHtmlStyles(colors(), textSizes())
                                       : buildRichHtmlStyles(colors(), textSizes()));
  // Sent last, so a listener never reads new blocks beside the old style sheet.
  emit rebuilt();
}

}  // namespace qor::kit
