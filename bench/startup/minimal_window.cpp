// The floor of the start-up benchmark: a bare QML window of the application's size
// that exits after its first frame.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  QQmlApplicationEngine engine;
  engine.loadData(R"(import QtQuick
Window { width: 750; height: 600; visible: true; Rectangle { anchors.fill: parent; color: "white" } })");
  if (engine.rootObjects().isEmpty()) return 1;
  auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
  QObject::connect(window, &QQuickWindow::frameSwapped, &app, [] { QCoreApplication::exit(0); });
  return QGuiApplication::exec();
}
