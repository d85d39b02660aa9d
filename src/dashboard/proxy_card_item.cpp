#include "dashboard/proxy_card_item.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTextLayout>

#include "dashboard/proxies_tab.h"
#include "kit/controls/key_rules.h"
#include "kit/icons/icon_table.h"
#include "kit/qml/kit_items.h"
#include "kit/qml/scheme_colors.h"
#include "kit/qml/theme.h"

namespace qor::dashboard {

namespace {

constexpr double kRadius = 12;
constexpr double kChipHeight = 22;
constexpr double kChipRadius = 8;
constexpr double kChipIconWidth = 28;
constexpr double kSpinnerSize = 14;

QColor withAlpha(QColor c, int alpha) {
  c.setAlpha(alpha);
  return c;
}

// A rounded rectangle filled and outlined, drawn once and kept: the raster engine
// strokes an antialiased rounded outline at a cost far above copying its pixels, and
// a grid's cards share a handful of shapes (one size, a few states; chips a few
// widths). The image covers the device pixels the shape touches, with the shape at
// its fraction of a pixel, so it is copied without resampling and looks as drawn.
struct Plate {
  QSize pixels;
  QPoint fraction;  // in 64ths of a device pixel
  double radius, inset, lineWidth, ratio;
  QRgb fill, line;
  bool operator==(const Plate&) const = default;
};

void drawPlate(QPainter* p, const QRectF& box, double radius, double inset, const QColor& fill, const QPen& pen) {
  // Device pixels, as the painter reaches them (the device's pixel ratio included).
  const QTransform t = p->deviceTransform();
  const double ratio = t.m11();
  // Only a translation and an even scale keep pixels where the image has them.
  if (t.type() > QTransform::TxScale || ratio <= 0 || t.m22() != ratio) {
    p->setPen(pen);
    p->setBrush(fill);
    p->drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), radius, radius);
    return;
  }
  const QRectF device = t.mapRect(box);
  const QPoint origin(int(std::floor(device.left())), int(std::floor(device.top())));
  const QPointF offset = device.topLeft() - QPointF(origin);
  const QPoint fraction(int(std::lround(offset.x() * 64)), int(std::lround(offset.y() * 64)));
  const QSize pixels(int(std::ceil(fraction.x() / 64.0 + device.width())),
                     int(std::ceil(fraction.y() / 64.0 + device.height())));
  if (pixels.isEmpty()) return;
  const bool lined = pen.style() != Qt::NoPen;
  const Plate key{
      pixels, fraction, radius, inset, lined ? pen.widthF() : 0.0, ratio, fill.rgba(), lined ? pen.color().rgba() : 0u};
  // The last shapes drawn, newest first (per thread: each window may render on its own).
  thread_local std::vector<std::pair<Plate, QImage>> kept;
  auto it = std::find_if(kept.begin(), kept.end(), [&](const auto& e) { return e.first == key; });
  if (it == kept.end()) {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter q(&image);
      q.setRenderHint(QPainter::Antialiasing);
      q.translate(fraction.x() / 64.0, fraction.y() / 64.0);
      q.scale(ratio, ratio);
      q.setPen(pen);
      q.setBrush(fill);
      q.drawRoundedRect(QRectF(QPointF(), box.size()).adjusted(inset, inset, -inset, -inset), radius, radius);
    }
    image.setDevicePixelRatio(ratio);
    if (kept.size() >= 16) kept.pop_back();
    kept.emplace(kept.begin(), key, std::move(image));
    it = kept.begin();
  } else if (it != kept.begin()) {
    std::rotate(kept.begin(), it, it + 1);
    it = kept.begin();
  }
  // At the whole device pixel the image starts at, in the painter's coordinates.
  p->drawImage(t.inverted().map(QPointF(origin)), it->second);
}

// A colour rule of the kit's card ({role, alpha}) in the theme's colours.
QColor ruleColor(const QVariantMap& rule) {
  const QString role = rule.value(QStringLiteral("role")).toString();
  if (role.isEmpty()) return Qt::transparent;
  const QColor c = kit::Theme::instance()->colors()->property(role.toLatin1().constData()).value<QColor>();
  return withAlpha(c, rule.value(QStringLiteral("alpha")).toInt());
}

QString glyph(const char* name) {
  const auto cp = kit::iconCodepoint(name);
  return cp ? QString::fromUcs4(&*cp, 1) : QString();
}

QFont iconFont(double px) {
  QFont f(kit::Theme::instance()->iconFamily());
  f.setPixelSize(int(px));
  return f;
}

QColor chipInk(int kind) {
  auto* colors = kit::Theme::instance()->colors();
  switch (kind) {
    case ProxyGroupModel::Timeout:
      return colors->error();
    case ProxyGroupModel::Fast:
      return QColor(0x43, 0xA0, 0x47);
    case ProxyGroupModel::Slow:
      return QColor(0xC5, 0x7F, 0x0A);
    default:
      return colors->primary();
  }
}

QFont chipFont() {
  QFont f = kit::Theme::instance()->bodyMedium();
  f.setPixelSize(11);
  f.setWeight(QFont::DemiBold);
  return f;
}

// The name in at most two lines, the second cut with an ellipsis; emoji from the emoji font.
void drawName(QPainter* p, const QString& text, const QRectF& box, const QColor& color) {
  if (text.isEmpty() || box.width() <= 0) return;
  QFont font = kit::Theme::instance()->bodyMedium();
  font.setWeight(QFont::DemiBold);
  // Only a name with an emoji needs the emoji font (text below U+00A9 is told at once).
  if (kit::CardRules().hasEmoji(text)) font.setFamilies({font.family(), kit::Theme::instance()->emojiFamily()});
  const QFontMetricsF metrics(font);
  const double lineHeight = metrics.height() * 1.25;
  p->setPen(color);
  // A name that fits on one line is drawn as it stands, without a layout of lines.
  if (metrics.horizontalAdvance(text) <= box.width()) {
    p->setFont(font);
    p->drawText(QRectF(box.left(), box.top(), box.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, text);
    return;
  }
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine first = layout.createLine();
  if (!first.isValid()) {
    layout.endLayout();
    return;
  }
  first.setLineWidth(box.width());
  first.setPosition(QPointF(0, (lineHeight - metrics.height()) / 2));
  QTextLine second = layout.createLine();
  int secondStart = -1;
  if (second.isValid()) {
    second.setLineWidth(box.width());
    secondStart = second.textStart();
  }
  layout.endLayout();
  if (secondStart < 0) {
    first.draw(p, box.topLeft());
    return;
  }
  first.draw(p, box.topLeft());
  if (box.height() < lineHeight * 2 - 0.5) return;  // room for one line only
  p->setFont(font);
  const QString rest = metrics.elidedText(text.mid(secondStart), Qt::ElideRight, box.width());
  p->drawText(QRectF(box.left(), box.top() + lineHeight, box.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
              rest);
}

// The kit's loading indicator at the chip's size: one component per engine, shared by
// every card, which makes its spinner from it only while a test runs.
QQmlComponent* spinnerComponent(QQmlEngine* engine) {
  static const QString kName = QStringLiteral("qor.dashboard.cardSpinner");
  if (auto* made = engine->findChild<QQmlComponent*>(kName, Qt::FindDirectChildrenOnly)) return made;
  auto* component = new QQmlComponent(engine, engine);
  component->setObjectName(kName);
  component->setData("import QtQuick\nimport Qor.Kit\nCommonCircleLoading {}\n",
                     QUrl(QStringLiteral("qrc:/qt/qml/Qor/Dashboard/CardSpinner.qml")));
  return component;
}

}  // namespace

// ---- The card ---------------------------------------------------------------

ProxyCardFace::ProxyCardFace(QQuickItem* parent) : kit::PressableItem(parent) {
  setAntialiasing(true);
  setActiveFocusOnTab(true);
  setFlag(ItemIsFocusScope, false);
  auto* theme = kit::Theme::instance();
  connect(theme, &kit::Theme::changed, this, [this] {
    chipWidth_ = -1;  // the chip's font may have changed
    emit chipChanged();
    placeChip();
    update();
  });
  connect(theme->colors(), &kit::SchemeColors::changed, this, [this] { update(); });
}

ProxyCardFace::~ProxyCardFace() = default;

void ProxyCardFace::setName(const QString& name) {
  if (name == name_) return;
  name_ = name;
  emit nameChanged();
  update();
}

void ProxyCardFace::setSelected(bool v) {
  if (v == selected_) return;
  selected_ = v;
  emit lookChanged();
  update();
}

void ProxyCardFace::setCheck(bool v) {
  if (v == check_) return;
  check_ = v;
  emit lookChanged();
  update();
}

void ProxyCardFace::setFixedMark(bool v) {
  if (v == fixed_) return;
  fixed_ = v;
  emit lookChanged();
  update();
}

void ProxyCardFace::setChipKind(int kind) {
  if (kind == chipKind_) return;
  chipKind_ = kind;
  if (chip_) chip_->setEnabled(chipEnabled());
  followTest();
  emit chipChanged();
  update();
}

void ProxyCardFace::followTest() {
  if (chipKind_ != ProxyGroupModel::Testing) {
    delete spinner_.data();
    return;
  }
  if (spinner_ || !isComponentComplete()) return;
  QQmlContext* context = qmlContext(this);
  if (!context) return;
  QQmlComponent* component = spinnerComponent(context->engine());
  auto* item = qobject_cast<QQuickItem*>(component->beginCreate(context));
  if (!item) {
    qWarning("proxy card: no spinner: %s", qPrintable(component->errorString()));
    return;
  }
  item->setParent(this);
  item->setParentItem(chip_ ? static_cast<QQuickItem*>(chip_) : this);
  item->setSize(QSizeF(kSpinnerSize, kSpinnerSize));
  component->completeCreate();
  spinner_ = item;
  placeChip();
}

void ProxyCardFace::componentComplete() {
  kit::PressableItem::componentComplete();
  followTest();
}

void ProxyCardFace::setChipText(const QString& text) {
  if (text == chipText_) return;
  chipText_ = text;
  chipWidth_ = -1;
  emit chipChanged();
  placeChip();
  update();
}

void ProxyCardFace::setChip(ProxyCardChip* chip) {
  if (chip == chip_) return;
  chip_ = chip;
  if (chip_) chip_->setEnabled(chipEnabled());
  if (spinner_) spinner_->setParentItem(chip_ ? static_cast<QQuickItem*>(chip_) : this);
  emit chipChanged();
  placeChip();
}

double ProxyCardFace::chipWidth() const {
  if (chipWidth_ < 0)
    chipWidth_ = chipText_.isEmpty() ? kChipIconWidth : QFontMetricsF(chipFont()).horizontalAdvance(chipText_) + 14;
  return chipWidth_;
}

void ProxyCardFace::placeChip() {
  const QRectF r = chipRect();
  if (chip_) {
    chip_->setPosition(r.topLeft());
    chip_->setSize(r.size());
  }
  if (spinner_) {
    const QPointF centre = chip_ ? QPointF(r.width() / 2, r.height() / 2) : r.center();
    spinner_->setPosition(centre - QPointF(kSpinnerSize / 2, kSpinnerSize / 2));
  }
}

QRectF ProxyCardFace::chipRect() const {
  const double w = chipWidth();
  return QRectF(width() - w - 12, height() - kChipHeight - 8, w, kChipHeight);
}

bool ProxyCardFace::chipEnabled() const { return chipKind_ != ProxyGroupModel::Testing; }

void ProxyCardFace::pressedAt(QPointF at) { pressedOnChip_ = chipEnabled() && chipRect().contains(at); }

void ProxyCardFace::releasedAt(QPointF at, bool inside) {
  if (!inside) return;
  if (pressedOnChip_) {
    if (chipEnabled() && chipRect().contains(at)) emit chipClicked();
  } else {
    emit clicked();
  }
}

void ProxyCardFace::geometryChange(const QRectF& now, const QRectF& before) {
  kit::PressableItem::geometryChange(now, before);
  if (now.size() == before.size()) return;
  emit chipChanged();
  placeChip();
}

void ProxyCardFace::paint(QPainter* p) {
  auto* colors = kit::Theme::instance()->colors();
  const kit::CardRules rules;
  const bool active = hovered() || down() || visualFocus();
  const QColor border = ruleColor(rules.border(false, selected_, false, active));
  const QColor background = ruleColor(rules.background(false, selected_, true));
  p->setRenderHint(QPainter::Antialiasing);

  // Background and border, as the kit's outlined card.
  drawPlate(p, QRectF(0, 0, width(), height()), kRadius, 0.5, background,
            border.alpha() > 0 ? QPen(border, 1) : QPen(Qt::NoPen));

  // The mark of the selected member.
  const bool marked = check_ || fixed_;
  if (check_) {
    p->setFont(iconFont(18));
    p->setPen(colors->primary());
    p->drawText(QRectF(width() - 18 - 8, 8, 18, 18), Qt::AlignCenter, glyph("check_circle"));
  } else if (fixed_) {
    const QRectF ring(width() - 26 - 8, 8, 26, 26);
    p->setPen(Qt::NoPen);
    p->setBrush(colors->secondaryContainer());
    p->drawEllipse(ring);
    const QRectF dot(ring.center().x() - 12, ring.center().y() - 12, 24, 24);
    p->setBrush(colors->inversePrimary());
    p->drawEllipse(dot);
    p->setFont(iconFont(16));
    p->setPen(colors->onSurface());
    p->drawText(dot, Qt::AlignCenter, glyph("check"));
  }

  // The name.
  const QRectF chip = chipRect();
  const QRectF nameBox(12, 8, width() - 24 - (marked ? 22 : 0), height() - 16 - kChipHeight - 4);
  drawName(p, name_, nameBox, colors->onSurface());

  // The delay chip.
  const QColor ink = chipInk(chipKind_);
  const bool measured = !chipText_.isEmpty();
  const bool chipFocus = chip_ && chip_->visualFocus();
  const QColor chipFill = measured ? withAlpha(ink, 31) : withAlpha(colors->surfaceContainerHighest(), 178);
  const QPen chipLine = chipFocus  ? QPen(colors->secondary(), 2)
                        : measured ? QPen(withAlpha(ink, 71), 1)
                                   : QPen(Qt::NoPen);
  drawPlate(p, chip, kChipRadius, chipFocus ? 1 : measured ? 0.5 : 0, chipFill, chipLine);
  if (measured) {
    p->setFont(chipFont());
    p->setPen(ink);
    p->drawText(chip, Qt::AlignCenter, chipText_);
  } else if (chipKind_ == ProxyGroupModel::Untested) {
    p->setFont(iconFont(16));
    p->setPen(colors->primary());
    p->drawText(chip, Qt::AlignCenter, glyph("bolt"));
  }
  // While testing, the card's spinner (an item it makes only then) sits here.
}

// ---- The chip ---------------------------------------------------------------

ProxyCardChip::ProxyCardChip(QQuickItem* parent) : QQuickItem(parent) {
  setActiveFocusOnTab(true);
  setFlag(ItemHasContents, false);
}

bool ProxyCardChip::visualFocus() const { return hasActiveFocus() && kit::isKeyFocusReason(reason_); }

void ProxyCardChip::keyPressEvent(QKeyEvent* e) {
  if (kit::isActivationKey(e)) {
    e->accept();
    if (isEnabled()) emit activated();
    return;
  }
  QQuickItem::keyPressEvent(e);
}

void ProxyCardChip::focusInEvent(QFocusEvent* e) {
  reason_ = e->reason();
  QQuickItem::focusInEvent(e);
  tellCard();
}

void ProxyCardChip::focusOutEvent(QFocusEvent* e) {
  QQuickItem::focusOutEvent(e);
  tellCard();
}

void ProxyCardChip::tellCard() {
  emit visualFocusChanged();
  if (auto* card = qobject_cast<ProxyCardFace*>(parentItem())) card->chipFocusChanged();
}

}  // namespace qor::dashboard
