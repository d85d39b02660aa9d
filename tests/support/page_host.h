#pragma once
// A window of a given size that shows one page of a QML module, as the root window
// shows it, for the scene tests. The engine imports the modules from their resources.

#include <memory>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

namespace qor::test {

class PageHost {
 public:
  PageHost(const QString& pageUrl, int width, int height) {
    engine_.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent host(&engine_);
    host.setData(QStringLiteral("import QtQuick\n"
                                "Window { width: %1; height: %2; visible: true\n"
                                "  property alias page: loader.item\n"
                                "  Loader { id: loader; anchors.fill: parent; source: \"%3\" } }\n")
                     .arg(width)
                     .arg(height)
                     .arg(pageUrl)
                     .toUtf8(),
                 QUrl(QStringLiteral("qrc:/tests/PageHost.qml")));
    window_.reset(qobject_cast<QQuickWindow*>(host.create()));
    error_ = host.errorString();
  }

  QQuickWindow* window() const { return window_.get(); }
  QString error() const { return error_; }
  // The page's root object once loaded, or none.
  QObject* page() const { return window_ ? window_->property("page").value<QObject*>() : nullptr; }
  void close() { window_.reset(); }

  // The item of that name in the window's visual tree (a repeater's delegates are
  // not its QObject children), or none.
  QQuickItem* find(const QString& name) const { return window_ ? find(window_->contentItem(), name) : nullptr; }
  static QQuickItem* find(QQuickItem* item, const QString& name) {
    if (item->objectName() == name) return item;
    for (auto* c : item->childItems())
      if (auto* found = find(c, name)) return found;
    return nullptr;
  }

 private:
  QQmlEngine engine_;
  std::unique_ptr<QQuickWindow> window_;
  QString error_;
};

}  // namespace qor::test
