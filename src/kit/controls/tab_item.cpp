/*
 * Draws a tab from cached text metrics and the theme. Changes to the text or the theme re-measure
 * the label, which sets the implicit size; colour and selection changes only repaint. paint()
 * relies on the font and width left by measure(), so both must be current before it runs.
 */
#include "kit/controls/tab_item.h"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

#include "kit/color/color_ext.h"
#include "kit/icons/icon_table.h"
#include "kit/qml/scheme_colors.h"
#include "kit/qml/theme.h"
#include "kit/text/emoji_runs.h"

namespace qor::kit {

namespace {

constexpr qreal kIconSize = 20;
constexpr qreal kLeastWidth = 72;
constexpr qreal kSideRoom = 16;
constexpr qreal kFocusLine = 2;

QColor withAlpha(const QColor& c, int alpha) { return QColor::fromRgba(ColorExt::withAlpha(c.rgba(), alpha)); }

}  // namespace

TabItem::TabItem(QQuickItem* parent) : PressableItem(parent) {
  setFlag(ItemIsFocusScope, false);
  auto* theme = Theme::instance();
  // Passing this as the context ends the connection when the tab is destroyed, though the theme
  // lives on.
  connect(theme, &Theme::changed, this, [this] {
    measure();  // the type scale may have changed
    emit textChanged();
    update();
  });
  connect(theme->colors(), &SchemeColors::changed, this, [this] { update(); });
  measure();
}

// A 30 wide label needs 62 and gets the least width, 72; a 60 wide one gets 92.
qreal TabItem::widthFor(qreal labelWidth) { return std::max(kLeastWidth, labelWidth + 2 * kSideRoom); }

qreal TabItem::iconWidth() const { return icon_.isEmpty() ? 0 : kIconSize + Theme::instance()->gapS(); }

void TabItem::measure() {
  font_ = Theme::instance()->titleSmall();
  // Only a label with an emoji needs the emoji font (text below U+00A9 is told at once).
  if (hasEmoji(text_)) font_.setFamilies({font_.family(), Theme::instance()->emojiFamily()});
  const qreal width = text_.isEmpty() ? 0 : QFontMetricsF(font_).horizontalAdvance(text_);
  // Must be set before the implicit size, because labelWidth() reads it.
  textWidth_ = width;
  setImplicitSize(widthFor(labelWidth()), QFontMetricsF(font_).height());
}

void TabItem::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  measure();
  emit textChanged();
  update();
}

void TabItem::setIcon(const QString& icon) {
  if (icon == icon_) return;
  icon_ = icon;
  // The text's width does not depend on the icon, so the label need not be measured again.
  setImplicitWidth(widthFor(labelWidth()));
  emit textChanged();
  update();
}

void TabItem::setSelected(bool v) {
  if (v == selected_) return;
  selected_ = v;
  emit selectedChanged();
  update();
}

void TabItem::setPlain(bool v) {
  if (v == plain_) return;
  plain_ = v;
  setAcceptHoverEvents(!v);
  // With hover events off, the leave event that would clear this may not come.
  if (v) setHovered(false);
  emit plainChanged();
  update();
}

void TabItem::paint(QPainter* p) {
  auto* theme = Theme::instance();
  auto* colors = theme->colors();
  const QColor ink = selected_ ? colors->primary() : colors->onSurfaceVariant();
  const bool focus = visualFocus();
  const QRectF box(0, 0, width(), height());

  // The state layer: the ink at 15 % while pressed, 10 % while hovered or focused.
  if (!plain_ && (down() || hovered() || focus))
    p->fillRect(box, withAlpha(ink, down() ? ColorExt::kOpacity15 : ColorExt::kOpacity10));
  if (focus) {
    p->setPen(QPen(colors->secondary(), kFocusLine, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p->setBrush(Qt::NoBrush);
    // The pen is centred on the rectangle's edge, so moving it in by half the line, 1, keeps the
    // whole ring inside the item.
    p->drawRect(box.adjusted(kFocusLine / 2, kFocusLine / 2, -kFocusLine / 2, -kFocusLine / 2));
  }

  // The icon and the label, centred together.
  qreal x = std::round((width() - labelWidth()) / 2);
  // Set after the ring, which leaves its own pen on the painter.
  p->setPen(ink);
  if (!icon_.isEmpty()) {
    // An icon name without a codepoint draws nothing, but its room is still kept below, so the
    // label stays where labelWidth() places it.
    if (const auto cp = iconCodepoint(icon_.toLatin1().constData())) {
      QFont iconFont(theme->iconFamily());
      iconFont.setPixelSize(int(kIconSize));
      p->setFont(iconFont);
      p->drawText(QRectF(x, std::round((height() - kIconSize) / 2), kIconSize, kIconSize), Qt::AlignCenter,
                  QString::fromUcs4(&*cp, 1));
    }
    x += iconWidth();
  }
  if (text_.isEmpty()) return;
  const QFontMetricsF metrics(font_);
  p->setFont(font_);
  // Drawing at a point places the baseline there, hence the ascent added to the top of the centred
  // line.
  p->drawText(QPointF(x, std::floor((height() - metrics.height()) / 2) + metrics.ascent()), text_);
}

}  // namespace qor::kit
