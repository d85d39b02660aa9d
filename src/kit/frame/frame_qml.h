#pragma once
// The page frame's rules and navigator as QML sees them.

#include <memory>

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQmlParserStatus>
#include <QRectF>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "kit/frame/route_stack.h"

namespace qor::kit {

class FrameRulesQml : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(FrameRules)
  QML_SINGLETON
 public:
  using QObject::QObject;
  Q_INVOKABLE bool isMobileWidth(qreal width) const;
  Q_INVOKABLE qreal dialogContentWidth(qreal windowWidth) const;
  Q_INVOKABLE qreal dialogMaxHeight(qreal windowHeight) const;
  Q_INVOKABLE QRectF placePopup(qreal areaWidth, qreal areaHeight, qreal width, qreal height, qreal anchorX,
                                qreal anchorY) const;
  Q_INVOKABLE QPointF popupAnchor(qreal triggerX, qreal triggerY, qreal insetRight, qreal insetTop, qreal offsetX,
                                  qreal offsetY) const;
  Q_INVOKABLE int clampTabIndex(int index, int count) const;
  Q_INVOKABLE qreal tabIndicatorLeft(int index, int count, qreal width) const;
  Q_INVOKABLE qreal sideSheetX(qreal areaWidth, qreal panelWidth, qreal t) const;
  Q_INVOKABLE int sideSheetBarrierAlpha(qreal t) const;
  Q_INVOKABLE qreal containerCurve(qreal t, bool reversing, bool interrupted) const;
  Q_INVOKABLE qreal containerOpenOpacity(qreal t, bool reversing, bool interrupted) const;
  Q_INVOKABLE QStringList addKeyword(const QStringList& keywords, const QString& keyword) const;
  Q_INVOKABLE QStringList deleteKeyword(const QStringList& keywords, const QString& keyword) const;
  Q_INVOKABLE QString limitEdit(const QString& oldText, const QString& newText, int max) const;
  Q_INVOKABLE int graphemeCount(const QString& text) const;
};

// For pages and dialogs of other modules: closes the route an item lies in.
// `KitRoute.close(this, value)`, `KitRoute.dismiss(this)`.
class KitRouteQml : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(KitRoute)
  QML_SINGLETON
 public:
  using QObject::QObject;
  Q_INVOKABLE bool close(QObject* item, const QVariant& value) const;
  Q_INVOKABLE bool dismiss(QObject* item) const;
  // The navigator an item lies in, or null.
  Q_INVOKABLE QObject* navigatorOf(QObject* item) const;
};

// The routes of one navigator. Kinds by name: "mobilePage", "desktopPage",
// "bottomSheet", "sideSheet", "dialog", "popup".
class NavigatorModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int depth READ depth NOTIFY changed)
  Q_PROPERTY(int topPage READ topPage NOTIFY changed)
  Q_PROPERTY(int top READ top NOTIFY changed)
 public:
  enum Outcome { Nothing, ClosedLayer, AskedPage, ClosedRoute };
  Q_ENUM(Outcome)
  explicit NavigatorModel(QObject* parent = nullptr);

  // A page at this view width: its kind is chosen now and kept.
  Q_INVOKABLE int pushPage(qreal viewWidth);
  Q_INVOKABLE int insertPage(qreal viewWidth);
  Q_INVOKABLE bool remove(int id);
  Q_INVOKABLE int open(const QString& kind, bool dismissible = true);
  Q_INVOKABLE bool close(int id, const QVariant& value);
  Q_INVOKABLE bool closeNone(int id);
  Q_INVOKABLE int back();
  Q_INVOKABLE bool dismissTop();
  Q_INVOKABLE void setPopGuard(int id, bool guarded);
  Q_INVOKABLE QString kindOf(int id) const;
  Q_INVOKABLE bool isOpen(int id) const;
  Q_INVOKABLE int backEntryCount(int id) const;
  int depth() const { return stack_.depth(); }
  int topPage() const;
  int top() const;

  RouteStack& stack() { return stack_; }

 signals:
  void changed();
  // hasValue false: dismissed, closed by Back, or popped without a value.
  void routeClosed(int id, const QVariant& value, bool hasValue);

 private:
  RouteStack stack_;
};

// A temporary mode of a page (search, edit) that Back closes before the page.
class BackLayerScope : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(qor::kit::NavigatorModel* navigator READ navigator WRITE setNavigator NOTIFY navigatorChanged)
  Q_PROPERTY(int routeId READ routeId WRITE setRouteId NOTIFY routeIdChanged)
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
  Q_PROPERTY(bool registered READ registered NOTIFY registeredChanged)
 public:
  explicit BackLayerScope(QObject* parent = nullptr);
  ~BackLayerScope() override;

  NavigatorModel* navigator() const { return navigator_; }
  void setNavigator(NavigatorModel* n);
  int routeId() const { return routeId_; }
  void setRouteId(int id);
  bool active() const { return active_; }
  void setActive(bool a);
  bool registered() const { return layer_ && layer_->hasEntry(); }

  void classBegin() override {}
  void componentComplete() override;

 signals:
  void navigatorChanged();
  void routeIdChanged();
  void activeChanged();
  void registeredChanged();
  // The layer is to close: Back took its entry, or its page is no longer selected.
  void removed();

 private:
  void pass();

  QPointer<NavigatorModel> navigator_;
  int routeId_ = -1;
  bool active_ = true;
  bool complete_ = false;
  std::unique_ptr<BackLayer> layer_;
};

}  // namespace qor::kit
