/*
 * Runs tables of cases over two decisions: whether a renderer's name means software drawing, and
 * which scene graph the QOR_SCENE_GRAPH variable selects. The second is read back from Qt's
 * settings for the whole process, so its rows run in order, each replacing the choice before it.
 */
#include <gtest/gtest.h>

#include <QQuickWindow>

#include "app/scene_graph.h"

namespace qor::app {
namespace {

TEST(SceneGraph, OnlyRasterisersOnTheProcessorCountAsSoftware) {
  struct Case {
    const char* renderer;
    bool software;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Mesa X11 swrast", true},
      {"zink (lavapipe)", true},
      // GPUs whose names carry the compiler Mesa builds their shaders with.
      {"AMD Radeon RX 580 Series (radeonsi, polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
      {"SVGA3D; build: RELEASE;  LLVM;", false},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
      {"virgl (Intel(R) Iris(R) Xe Graphics)", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isSoftwareRasteriser(c.renderer), c.software) << c.renderer;
}

TEST(SceneGraph, ANamedSceneGraphIsTheOneSet) {
  struct Case {
    const char* named;
    SceneGraph chosen;
    const char* backend;  // the scene graph's name, empty for the default (hardware) one
  };
  // Software comes before and after OpenGL, so switching is checked both ways: a backend name left
  // over from the row before would fail the second or third row.
  const Case cases[] = {{"software", SceneGraph::software, "software"},
                        {"opengl", SceneGraph::openGl, ""},
                        {"software", SceneGraph::software, "software"}};
  for (const Case& c : cases) {
    qputenv("QOR_SCENE_GRAPH", c.named);
    EXPECT_EQ(chooseSceneGraph(), c.chosen) << c.named;
    EXPECT_EQ(QQuickWindow::sceneGraphBackend(), QString::fromLatin1(c.backend)) << c.named;
  }
  // The last row chose software, yet the graphics API is a setting apart from the backend name and
  // still reads OpenGL.
  EXPECT_EQ(QQuickWindow::graphicsApi(), QSGRendererInterface::OpenGL) << "the hardware scene graph is OpenGL's";
  qunsetenv("QOR_SCENE_GRAPH");
}

}  // namespace
}  // namespace qor::app
