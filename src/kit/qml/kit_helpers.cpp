/*
 * Bridges QML to the kit's plain C++ rules: the singletons convert Qt types, call the rule and
 * convert the answer back. Colours pass through 8-bit ARGB on the way, except in mixColors, which
 * works on floating-point channels. FocusTraversalQml does more, since it builds a fresh snapshot
 * of the window's item tree for the traversal policy on every move. StarPainter is a drawn item
 * whose setters schedule its repaint.
 */
#include "kit/qml/kit_helpers.h"

#include <algorithm>
#include <functional>

#include <QPainter>
#include <QQuickWindow>

#include "kit/color/color_ext.h"
#include "kit/focus/traversal.h"
#include "kit/icons/icon_table.h"
#include "kit/motion/curves.h"
#include "kit/qml/theme.h"
#include "kit/scroll/scroll_rules.h"
#include "kit/shapes/star_path.h"

namespace qor::kit {

namespace {
Argb argbOf(const QColor& c) { return c.rgba(); }
// fromRgba keeps the alpha byte, whereas fromRgb would make the colour opaque.
QColor colorOf(Argb c) { return QColor::fromRgba(c); }
}  // namespace

QColor ColorExtQml::opacity(const QColor& c, int step) const {
  static const std::pair<int, int> table[] = {
      {0, ColorExt::kOpacity0},   {10, ColorExt::kOpacity10}, {15, ColorExt::kOpacity15}, {30, ColorExt::kOpacity30},
      {38, ColorExt::kOpacity38}, {50, ColorExt::kOpacity50}, {60, ColorExt::kOpacity60}, {80, ColorExt::kOpacity80}};
  // The named steps must be tried first, because they need not equal the plain percentage: step 10
  // is alpha 15 here, but the formula below would give 26. For an unnamed step such as 12 the
  // formula rounds to the nearest alpha, (3060 + 50) / 100 = 31.
  for (const auto& [s, a] : table)
    if (s == step) return colorOf(ColorExt::withAlpha(argbOf(c), a));
  // Pages also name exact percentages of their own (a 12 % track, a 20 % border): those
  // have no named step, so they are taken as they are.
  if (step >= 0 && step <= 100) return colorOf(ColorExt::withAlpha(argbOf(c), (step * 255 + 50) / 100));
  // A step outside 0..100 leaves the colour as it was.
  qWarning("ColorExt.opacity: %d is no percentage", step);
  return c;
}
QColor ColorExtQml::withAlpha(const QColor& c, int alpha) const {
  return colorOf(ColorExt::withAlpha(argbOf(c), alpha));
}
QColor ColorExtQml::darken(const QColor& c, int amount) const { return colorOf(ColorExt::darken(argbOf(c), amount)); }
QColor ColorExtQml::blendDarken(const QColor& c, qreal amount) const {
  return colorOf(ColorExt::blendDarken(argbOf(c), amount, Theme::instance()->dark()));
}
QString ColorExtQml::hex(const QColor& c) const { return ColorExt::hex(argbOf(c)); }
QColor ColorExtQml::mix(const QColor& a, const QColor& b, qreal t) const { return mixColors(a, b, t); }

QColor mixColors(const QColor& a, const QColor& b, qreal t) {
  // Keeps every channel between its two end values, and so within the range that fromRgbF accepts.
  t = std::clamp(t, 0.0, 1.0);
  const auto at = [t](float x, float y) { return x + (y - x) * float(t); };
  return QColor::fromRgbF(at(a.redF(), b.redF()), at(a.greenF(), b.greenF()), at(a.blueF(), b.blueF()),
                          at(a.alphaF(), b.alphaF()));
}

// An invalid colour is handed back as it is; converting it would turn "no colour" into a valid
// translucent black.
QColor TextStyleExtQml::toLight(const QColor& c) const {
  return c.isValid() ? colorOf(ColorExt::withAlpha(argbOf(c), ColorExt::kOpacity80)) : c;
}
QColor TextStyleExtQml::toLighter(const QColor& c) const {
  return c.isValid() ? colorOf(ColorExt::withAlpha(argbOf(c), ColorExt::kOpacity60)) : c;
}
QFont TextStyleExtQml::toBold(QFont f) const {
  f.setWeight(QFont::Bold);
  return f;
}
QFont TextStyleExtQml::toSoftBold(QFont f) const {
  f.setWeight(QFont::Medium);
  return f;
}
QFont TextStyleExtQml::toJetBrainsMono(QFont f) const {
  f.setFamily(Theme::instance()->monoFamily());
  // The hint steers Qt to another fixed-width font if the family is not installed.
  f.setStyleHint(QFont::Monospace);
  return f;
}
QFont TextStyleExtQml::adjustSize(QFont f) const {
  // A font carries either a pixel size or a point size, and pixelSize() is -1 for the latter, so
  // the size in use is the one that grows.
  if (f.pixelSize() > 0)
    f.setPixelSize(f.pixelSize() + 1);
  else
    f.setPointSizeF(f.pointSizeF() + 0.75);  // one logical pixel at 96 dpi
  return f;
}

qreal MotionQml::curve(const QString& name, qreal t) const { return curveAt(name, t); }

QString IconsQml::glyph(const QString& name) const {
  const auto cp = iconCodepoint(name.toStdString());
  if (!cp) return QString();
  const char32_t c = *cp;
  // Going through UCS-4 lets a code point above 0xFFFF become a surrogate pair, which a single
  // QChar could not hold.
  return QString::fromUcs4(&c, 1);
}
bool IconsQml::has(const QString& name) const { return iconCodepoint(name.toStdString()).has_value(); }

int ScrollRulesQml::endMove(bool oldEnable, bool newEnable, const QVariant& oldList, const QVariant& newList) const {
  const bool equal = sameItems(oldList.toList(), newList.toList());
  // Translates the rule's result into the Move values that QML can name.
  switch (endMoveFor(oldEnable, newEnable, equal)) {
    case EndMove::none:
      return None;
    case EndMove::tryToEnd:
      return TryToEnd;
    case EndMove::fastToEnd:
      return FastToEnd;
  }
  return None;
}

qreal ScrollRulesQml::clampToExtent(qreal pixels, qreal minExtent, qreal maxExtent) const {
  // Asks the release rule what it would do at zero velocity; unless it answers with a spring to
  // the edge, the position stays. Content shorter than the viewport can give a maximum below the
  // minimum, so 0 and -50 are treated as 0 and 0.
  const auto sim = clampingRelease({pixels, minExtent, std::max(minExtent, maxExtent)}, 0.0);
  if (sim && sim->kind == ReleaseSimulation::Kind::springToEdge) return sim->start;
  return pixels;
}

qreal ScrollRulesQml::revealY(qreal contentY, qreal viewport, qreal itemStart, qreal itemEnd, qreal margin, qreal minY,
                              qreal maxY) const {
  return revealOffset(contentY, viewport, itemStart, itemEnd, margin, minY, maxY);
}

bool FocusTraversalQml::move(QQuickItem* focused, int direction) const {
  if (!focused || !focused->window()) return false;
  QQuickItem* root = focused->window()->contentItem();
  // The live focus tree: scopes and the items that take focus by keyboard.
  std::vector<TraversalNode> nodes;
  std::vector<QQuickItem*> items;
  // `nodes` and `items` grow in step, so an index from the policy also finds the item. Index 0 is
  // the root scope, and rectangles are in scene coordinates so that items under different parents
  // can be compared.
  nodes.push_back({-1, true, root->mapRectToScene(root->boundingRect())});
  items.push_back(root);
  int focusedIndex = -1;
  std::function<void(QQuickItem*, int)> walk = [&](QQuickItem* item, int scope) {
    for (QQuickItem* child : item->childItems()) {
      // Skips the whole subtree as well, so nothing inside a hidden or disabled item can be
      // reached.
      if (!child->isVisible() || !child->isEnabled()) continue;
      int next = scope;
      const bool target = child->activeFocusOnTab();
      if (child->isFocusScope() || target) {
        nodes.push_back({scope, child->isFocusScope() && !target, child->mapRectToScene(child->boundingRect())});
        items.push_back(child);
        const int index = int(nodes.size()) - 1;
        // Only a scope that is not itself a tab target becomes the parent of what lies inside it.
        // A field that is both counts as a target, and its descendants are recorded under the
        // surrounding scope.
        if (child->isFocusScope() && !target) next = index;
      }
      walk(child, next);
    }
  };
  walk(root, 0);
  // Focus may sit inside a target (the text input of a field): start from the target.
  for (QQuickItem* p = focused; p && focusedIndex < 0; p = p->parentItem())
    for (std::size_t i = 1; i < items.size(); ++i)
      if (items[i] == p) focusedIndex = int(i);
  if (focusedIndex < 0) return false;
  const PageTraversalPolicy policy(std::move(nodes));
  // The number from QML is cast unchecked, so Direction and TraversalDirection must keep the same
  // values.
  const auto hit = policy.directionalMove(focusedIndex, TraversalDirection(direction));
  if (!hit) return false;
  // forceActiveFocus also activates the enclosing focus scopes, which setting focus on the item
  // alone would not do.
  items[std::size_t(*hit)]->forceActiveFocus(Qt::TabFocusReason);
  return true;
}

StarPainter::StarPainter(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void StarPainter::setPoints(qreal p) {
  // Returning early on an equal value avoids a needless repaint and a change signal that could set
  // bindings off again.
  if (qFuzzyCompare(p, points_)) return;
  points_ = p;
  emit pointsChanged();
  update();
}

void StarPainter::setColor(const QColor& c) {
  if (c == color_) return;
  color_ = c;
  emit colorChanged();
  update();
}

void StarPainter::paint(QPainter* painter) {
  // Counts real paints, which paintCount() reports; update() calls may be merged into one.
  ++paints_;
  StarShape shape;
  shape.points = points_;
  painter->setRenderHint(QPainter::Antialiasing);
  painter->fillPath(starPath(shape, QSizeF(width(), height())), color_);
}

}  // namespace qor::kit
