#include "app/scene_graph.h"

#include <QAnimationDriver>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QTimer>

namespace qor::app {

bool isSoftwareRasteriser(QByteArrayView renderer) {
  const QByteArray name = renderer.toByteArray().toLower();
  // Mesa's llvmpipe and softpipe, its older swrast ("Software Rasterizer"), and the
  // Vulkan one behind Zink. Renderer names, not user text.
  for (const char* cpu : {"llvmpipe", "softpipe", "software rasterizer", "swrast", "lavapipe"})
    if (name.contains(cpu)) return true;
  return false;
}

namespace {

// The renderer's name of the context the web views share (made by the application
// object), or of a context made for asking; empty when the platform has no OpenGL.
QByteArray openGlRenderer() {
  QOpenGLContext* shared = QOpenGLContext::globalShareContext();
  QOpenGLContext own;
  QOpenGLContext* context = shared;
  if (!context) {
    if (!own.create()) return {};
    context = &own;
  }
  QOffscreenSurface surface;
  surface.setFormat(context->format());
  surface.create();
  if (!surface.isValid() || !context->makeCurrent(&surface)) return {};
  const auto* text = reinterpret_cast<const char*>(context->functions()->glGetString(GL_RENDERER));
  const QByteArray renderer = text ? QByteArray(text) : QByteArray("unknown");
  context->doneCurrent();
  return renderer;
}

// Advances every animation of the thread at a fixed pace instead of at the display's
// rate. The animations themselves follow the time elapsed, so each still takes as
// long as it says; only the number of frames that show it changes.
class PacedAnimationDriver final : public QAnimationDriver {
 public:
  explicit PacedAnimationDriver(int intervalMs) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(intervalMs);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { advance(); });
  }

 protected:
  void start() override {
    QAnimationDriver::start();
    timer_.start();
  }
  void stop() override {
    timer_.stop();
    QAnimationDriver::stop();
  }

 private:
  QTimer timer_;
};

void paceAnimations() {
  static PacedAnimationDriver* driver = nullptr;
  if (driver) return;
  bool named = false;
  const int ms = qEnvironmentVariableIntValue("QOR_ANIMATION_FRAME_MS", &named);
  driver = new PacedAnimationDriver(named && ms > 0 ? ms : kSoftwareAnimationFrameMs);
  driver->install();
}

}  // namespace

SceneGraph chooseSceneGraph() {
  if (!qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
    return qgetenv("QT_QUICK_BACKEND") == "software" ? SceneGraph::software : SceneGraph::openGl;
  const QByteArray named = qgetenv("QOR_SCENE_GRAPH");
  SceneGraph choice;
  if (named == "opengl") {
    choice = SceneGraph::openGl;
  } else if (named == "software") {
    choice = SceneGraph::software;
  } else {
    const QByteArray renderer = openGlRenderer();
    choice = renderer.isEmpty() || isSoftwareRasteriser(renderer) ? SceneGraph::software : SceneGraph::openGl;
  }
  if (choice == SceneGraph::software) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    paceAnimations();
  } else {
    QQuickWindow::setSceneGraphBackend(QString());  // the default, OpenGL through the hardware interface
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
  }
  return choice;
}

}  // namespace qor::app
