#pragma once
// The one way from QML to the running application: the QML singleton `AppContext`
// (module Qor.View). It holds what every feature module's views reach (the state
// container, the actions, the root navigator, the presenter, the link opener, the
// window's facts) and opens pages through the page directory. The composition root
// attaches it once; the screenshot program and the test fixtures attach their own
// parts the same way.

#include <functional>
#include <map>
#include <utility>

#include <QCoro/QCoroTask>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "shell/page_directory.h"
#include "shell/presenter.h"
#include "shell/routes.h"
#include "view/link_opener.h"
#include "view/view_actions.h"
#include "view/window_host.h"

class QQmlEngine;
class QJSEngine;

namespace qor::state {
class Container;
}

namespace qor::view {

// The shell's types as QML knows them through the context.
struct RootNavigatorForeign {
  Q_GADGET
  QML_FOREIGN(qor::shell::RootNavigator)
  QML_ANONYMOUS
};
struct QmlPresenterForeign {
  Q_GADGET
  QML_FOREIGN(qor::shell::QmlPresenter)
  QML_ANONYMOUS
};
// The page ids and the ways pages open: `Pages.Home`, `Pages.Sheet`.
namespace PagesForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(qor::shell::pages)
QML_NAMED_ELEMENT(Pages)
}  // namespace PagesForeign

struct ViewBindings {
  state::Container* container = nullptr;
  actions::AppActions* actions = nullptr;
  actions::UpdateCheck* updateCheck = nullptr;
  shell::RootNavigator* navigator = nullptr;
  shell::QmlPresenter* presenter = nullptr;
  // A short notice to the user (the application's notifier); none: the presenter's.
  std::function<void(const QString&)> notify;
};

class ViewContext : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(AppContext)
  QML_SINGLETON
  Q_PROPERTY(bool attached READ attached NOTIFY attachedChanged)
  Q_PROPERTY(qor::shell::RootNavigator* navigator READ navigator NOTIFY attachedChanged)
  Q_PROPERTY(qor::shell::QmlPresenter* presenter READ presenter NOTIFY attachedChanged)
  Q_PROPERTY(qor::view::ViewActions* actions READ actions CONSTANT)
  Q_PROPERTY(qor::view::LinkOpener* links READ links CONSTANT)
  Q_PROPERTY(qor::view::WindowHost* window READ window CONSTANT)

 public:
  static ViewContext& instance();
  static ViewContext* create(QQmlEngine*, QJSEngine*);

  // Everything the views reach, at once; also attaches the kit's theme to the container.
  void attach(ViewBindings bindings);
  // Back to nothing attached: views then find no container and do nothing.
  void detach();

  bool attached() const { return bindings_.container != nullptr; }
  state::Container* container() const { return bindings_.container; }
  // The action objects behind `actions`, for the views' C++ models; none while detached.
  actions::AppActions* appActions() const { return bindings_.actions; }
  shell::RootNavigator* navigator() const { return bindings_.navigator; }
  shell::QmlPresenter* presenter() const { return bindings_.presenter; }
  ViewActions* actions() { return &actions_; }
  LinkOpener* links() { return &links_; }
  WindowHost* window() { return &window_; }
  void notify(const QString& text) const;

  // The page directory for the views.
  Q_INVOKABLE QUrl pageUrl(int id) const;
  Q_INVOKABLE QUrl routeUrl(const QString& route) const;
  Q_INVOKABLE QUrl destinationUrl(const QString& pageLabel) const;
  // Opens a page as the directory says: a root route on the root navigator, a home
  // destination through the navigation action, anything else on the navigator that
  // `from` lies in, with `props` (the key `sheetMaxWidth` sets a side sheet's width
  // instead of a property, and `dismissible` false keeps a dialog open on a tap
  // outside); `onResult` gets what the page closed with. False
  // when the page cannot be opened from there.
  Q_INVOKABLE bool open(QObject* from, int id, const QVariantMap& props = {}, const QJSValue& onResult = QJSValue());
  // The same from C++, waiting until the page closes: the value it closed with, or an
  // invalid QVariant when it closed without one, could not be opened, or its
  // navigator went away first.
  QCoro::Task<QVariant> openForResult(QObject* from, shell::PageId id, QVariantMap props = {});

 signals:
  void attachedChanged();

 private:
  explicit ViewContext(QObject* parent = nullptr);
  QQmlComponent* componentFor(QQmlEngine* engine, shell::PageId id);

  ViewBindings bindings_;
  ViewActions actions_;
  LinkOpener links_;
  WindowHost window_;
  std::map<std::pair<QQmlEngine*, int>, QPointer<QQmlComponent>> components_;
};

}  // namespace qor::view
