#pragma once
// What the node sheet's benchmarks share: the QML modules, the windows they draw (the
// sheet's proxies tab view, and the floor's ListView of names), finding an item in a
// drawn scene, and the main of a benchmark that draws offscreen on the main thread.
// Included by one source file of each benchmark.

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QString>
#include <QUrl>

#include <benchmark/benchmark.h>

// The QML modules the sheet is made of.
Q_IMPORT_QML_PLUGIN(Qor_KitPlugin)
Q_IMPORT_QML_PLUGIN(Qor_L10nPlugin)
Q_IMPORT_QML_PLUGIN(Qor_ViewPlugin)
Q_IMPORT_QML_PLUGIN(Qor_DashboardPlugin)

namespace qor::bench {

// A 1000x700 window showing the proxies tab view over the model given as `tabs`.
inline void setSheetHost(QQmlComponent& host) {
  host.setData(
      "import QtQuick\nimport Qor.Dashboard\n"
      "Window { width: 1000; height: 700; visible: true\n"
      "  property QtObject tabs\n"
      "  ProxiesTabView { anchors.fill: parent; tabModel: tabs } }\n",
      QUrl(QStringLiteral("qrc:/bench/SheetHost.qml")));
}

// A window of the same size with a ListView (named "names") of the list model given as `names`.
inline void setListHost(QQmlComponent& host) {
  host.setData(
      "import QtQuick\n"
      "Window { width: 1000; height: 700; visible: true\n"
      "  property QtObject names\n"
      "  ListView { objectName: \"names\"; anchors.fill: parent; model: names\n"
      "    delegate: Text { required property string display; text: display } } }\n",
      QUrl(QStringLiteral("qrc:/bench/ListHost.qml")));
}

// The item of that name in the visual tree under root (delegates are not QObject
// children of their views).
inline QQuickItem* findItem(QQuickItem* root, const QString& name) {
  if (!root) return nullptr;
  if (root->objectName() == name) return root;
  for (QQuickItem* c : root->childItems())
    if (QQuickItem* found = findItem(c, name)) return found;
  return nullptr;
}

}  // namespace qor::bench

// The main of a benchmark that draws windows: the basic render loop, so that the
// offscreen platform renders on the main thread and frames can be timed there.
#define QOR_QUICK_BENCHMARK_MAIN()       \
  int main(int argc, char** argv) {      \
    qputenv("QSG_RENDER_LOOP", "basic"); \
    QGuiApplication app(argc, argv);     \
    benchmark::Initialize(&argc, argv);  \
    benchmark::RunSpecifiedBenchmarks(); \
    benchmark::Shutdown();               \
    return 0;                            \
  }
