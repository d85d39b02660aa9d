/*
 * Connects QML to the frame's plain functions and to the route stack. FrameRulesQml forwards to
 * the functions, while KitRouteQml climbs from an item to the route or navigator around it.
 * NavigatorModel wraps a RouteStack, turning ids into ints, kinds into names and callbacks into
 * signals. BackLayerScope gathers its properties and hands them to a BackLayer through pass(),
 * using the stack of the navigator it was given.
 */
#include "kit/frame/frame_qml.h"

#include "kit/frame/frame_rules.h"

#include <QQuickItem>

namespace qor::kit {

// The kit:: prefix is needed: inside the member an unqualified name would find the member itself,
// not the free function.
bool FrameRulesQml::isMobileWidth(qreal width) const { return kit::isMobileWidth(width); }
// Width and height are computed independently, so the 0 passed for the other side has no effect on
// the result.
qreal FrameRulesQml::dialogContentWidth(qreal w) const { return dialogBox(w, 0).contentWidth; }
qreal FrameRulesQml::dialogMaxHeight(qreal h) const { return dialogBox(0, h).maxContentHeight; }

QRectF FrameRulesQml::placePopup(qreal areaWidth, qreal areaHeight, qreal width, qreal height, qreal anchorX,
                                 qreal anchorY) const {
  const auto p = kit::placePopup(QSizeF(areaWidth, areaHeight), QSizeF(width, height), QPointF(anchorX, anchorY));
  return QRectF(p.x, p.y, p.width, p.height);
}

QPointF FrameRulesQml::popupAnchor(qreal triggerX, qreal triggerY, qreal insetRight, qreal insetTop, qreal offsetX,
                                   qreal offsetY) const {
  return kit::popupAnchor(QPointF(triggerX, triggerY), insetRight, insetTop, QPointF(offsetX, offsetY));
}

int FrameRulesQml::clampTabIndex(int index, int count) const { return kit::clampTabIndex(index, count); }
qreal FrameRulesQml::tabIndicatorLeft(int index, int count, qreal width) const {
  return kit::tabIndicatorLeft(index, count, width);
}
qreal FrameRulesQml::sideSheetX(qreal areaWidth, qreal panelWidth, qreal t) const {
  return kit::sideSheetX(areaWidth, panelWidth, t);
}
int FrameRulesQml::sideSheetBarrierAlpha(qreal t) const { return kit::sideSheetBarrierAlpha(t); }
qreal FrameRulesQml::containerCurve(qreal t, bool r, bool i) const { return kit::containerCurve(t, r, i); }
qreal FrameRulesQml::containerOpenOpacity(qreal t, bool r, bool i) const { return kit::containerOpenOpacity(t, r, i); }
QStringList FrameRulesQml::addKeyword(const QStringList& k, const QString& w) const { return kit::addKeyword(k, w); }
QStringList FrameRulesQml::deleteKeyword(const QStringList& k, const QString& w) const {
  return kit::deleteKeyword(k, w);
}
QString FrameRulesQml::limitEdit(const QString& o, const QString& n, int max) const {
  return kit::limitEdit(o, n, max);
}
int FrameRulesQml::graphemeCount(const QString& text) const { return kit::graphemeCount(text); }

// ---------------------------------------------------------------------------

namespace {
// The search starts with the item itself. Visual items are climbed by parentItem, other objects by
// their QObject parent, so a non-visual helper inside an item still reaches the visual tree. An
// object without the property reads as false, and a null item gives null.
QObject* nearestWith(QObject* item, const char* flag) {
  for (QObject* o = item; o;) {
    if (o->property(flag).toBool()) return o;
    auto* q = qobject_cast<QQuickItem*>(o);
    o = q ? static_cast<QObject*>(q->parentItem()) : o->parent();
  }
  return nullptr;
}

bool closeNearest(QObject* item, const QVariant& value, bool hasValue) {
  QObject* route = nearestWith(item, "kitRoute");
  if (!route) return false;
  // The result tells whether closeRoute could be invoked, not whether the route did close. Both
  // arguments travel as QVariant, the type that untyped parameters of QML functions have.
  return QMetaObject::invokeMethod(route, "closeRoute", Q_ARG(QVariant, value), Q_ARG(QVariant, QVariant(hasValue)));
}
}  // namespace

// The value counts as given even when it is an invalid QVariant; only dismiss reports that there
// is none.
bool KitRouteQml::close(QObject* item, const QVariant& value) const { return closeNearest(item, value, true); }
bool KitRouteQml::dismiss(QObject* item) const { return closeNearest(item, QVariant(), false); }

QObject* KitRouteQml::navigatorOf(QObject* item) const {
  if (QObject* route = nearestWith(item, "kitRoute")) {
    const QVariant nav = route->property("navigator");
    // A route without a usable navigator property falls through to the search for an enclosing
    // navigator.
    if (auto* o = nav.value<QObject*>()) return o;
  }
  return nearestWith(item, "kitNavigator");
}

namespace {
// open() and kindOf() both read this table, so a name accepted by one is the name returned by the
// other.
const std::pair<RouteKind, const char*> kKinds[] = {
    {RouteKind::mobilePage, "mobilePage"},   {RouteKind::desktopPage, "desktopPage"},
    {RouteKind::bottomSheet, "bottomSheet"}, {RouteKind::sideSheet, "sideSheet"},
    {RouteKind::dialog, "dialog"},           {RouteKind::popup, "popup"}};
}

NavigatorModel::NavigatorModel(QObject* parent) : QObject(parent) {
  stack_.onChanged = [this] { emit changed(); };
  // The optional is split into a value and a flag, so a handler can tell a route closed with an
  // empty value from one closed without any.
  stack_.onClosed = [this](RouteId id, const std::optional<QVariant>& value) {
    emit routeClosed(int(id), value.value_or(QVariant()), value.has_value());
  };
}

int NavigatorModel::pushPage(qreal viewWidth) { return int(stack_.pushPage(viewWidth)); }

int NavigatorModel::insertPage(qreal viewWidth) { return int(stack_.insertPage(viewWidth)); }
// Ids that are zero or negative, such as the -1 from a failed open(), are turned away before the
// cast to RouteId. The other methods taking an id do the same.
bool NavigatorModel::remove(int id) { return id > 0 && stack_.remove(RouteId(id)); }

int NavigatorModel::open(const QString& kind, bool dismissible) {
  // Names must match exactly, including case. An unknown one opens nothing and gives -1.
  for (const auto& [k, name] : kKinds)
    if (kind == QLatin1String(name)) return int(stack_.open(k, dismissible));
  return -1;
}

bool NavigatorModel::close(int id, const QVariant& value) { return id > 0 && stack_.close(RouteId(id), value); }
bool NavigatorModel::closeNone(int id) { return id > 0 && stack_.close(RouteId(id)); }
int NavigatorModel::back() { return int(stack_.back()); }
bool NavigatorModel::dismissTop() { return stack_.dismissTop(); }
void NavigatorModel::setPopGuard(int id, bool guarded) {
  if (id > 0) stack_.setPopGuard(RouteId(id), guarded);
}

QString NavigatorModel::kindOf(int id) const {
  if (id <= 0) return {};
  const auto kind = stack_.kindOf(RouteId(id));
  if (!kind) return {};
  for (const auto& [k, name] : kKinds)
    if (k == *kind) return QLatin1String(name);
  return {};
}

bool NavigatorModel::isOpen(int id) const { return id > 0 && stack_.isOpen(RouteId(id)); }
int NavigatorModel::backEntryCount(int id) const { return id > 0 ? stack_.backEntryCount(RouteId(id)) : 0; }
// 0 stands for no page here, and for no route in top().
int NavigatorModel::topPage() const { return int(stack_.topPage().value_or(0)); }
int NavigatorModel::top() const { return int(stack_.top().value_or(0)); }

// ---------------------------------------------------------------------------

BackLayerScope::BackLayerScope(QObject* parent) : QObject(parent) {
  // One turn of the event loop stands for the frame after which the entry registers.
  layer_ = std::make_unique<BackLayer>(
      [this] {
        emit registeredChanged();
        emit removed();
      },
      [this](std::function<void()> step) {
        // With this as the context object, Qt drops the queued step if the scope is destroyed
        // first.
        QMetaObject::invokeMethod(
            this,
            [this, step = std::move(step)] {
              step();
              emit registeredChanged();
            },
            Qt::QueuedConnection);
      });
}

BackLayerScope::~BackLayerScope() {
  // navigator_ is a QPointer and turns null when the navigator is destroyed. Its stack is then
  // gone as well, so the layer is told to abandon its entry.
  if (!navigator_) layer_->abandon();
}

// As in the other setters, an unchanged value returns early and causes neither a signal nor
// another pass.
void BackLayerScope::setNavigator(NavigatorModel* n) {
  if (navigator_ == n) return;
  navigator_ = n;
  emit navigatorChanged();
  pass();
}

void BackLayerScope::setRouteId(int id) {
  if (routeId_ == id) return;
  routeId_ = id;
  emit routeIdChanged();
  pass();
}

void BackLayerScope::setActive(bool a) {
  if (active_ == a) return;
  active_ = a;
  emit activeChanged();
  pass();
}

void BackLayerScope::componentComplete() {
  complete_ = true;
  pass();
}

void BackLayerScope::pass() {
  // QML assigns initial properties one by one. Waiting for componentComplete means the layer first
  // sees navigator, route and active together instead of a half-set mixture.
  if (!complete_) return;
  std::optional<RouteId> route;
  // The default routeId of -1 leaves the route empty, as does a missing navigator.
  if (navigator_ && routeId_ > 0) route = RouteId(routeId_);
  layer_->update(navigator_ ? &navigator_->stack() : nullptr, route, active_);
  // registered is computed from the layer when read, so bindings are notified after each update,
  // even if the answer stayed the same.
  emit registeredChanged();
}

}  // namespace qor::kit
