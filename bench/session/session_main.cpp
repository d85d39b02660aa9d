// The session roads' program: the graphics set up as the application's own start
// sets them up (the web views' OpenGL settings before the application object, then
// the scene graph chosen for the OpenGL at hand), so that what a road measures is
// what a user's window does on the same machine.

#include <gtest/gtest.h>

#include <cstdio>

#include <QGuiApplication>

#include "app/scene_graph.h"
#include "web/web_setup.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  qor::web::prepareWebViews();
  QGuiApplication app(argc, argv);
  const qor::app::SceneGraph chosen = qor::app::chooseSceneGraph();
  std::printf("scene graph: %s, platform %s\n", chosen == qor::app::SceneGraph::software ? "software" : "OpenGL",
              qPrintable(QGuiApplication::platformName()));
  return RUN_ALL_TESTS();
}
