// A hidden window makes no frames and spends no time on its animations: the render
// pause, wired as the application wires it, on a live scene where the kit's loading
// indicator and a plain animation run, and while hidden another indicator appears and
// a value with a behaviour changes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <atomic>
#include <functional>

#include "base/clock.h"
#include "common/debouncer.h"
#include "kit/frame/render_pause.h"

Q_IMPORT_QML_PLUGIN(Qor_KitPlugin)
Q_IMPORT_QML_PLUGIN(Qor_L10nPlugin)

using namespace qor;
using namespace qor::kit;

namespace {

void spinFor(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool spinUntil(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

// Every change of an animated value counts as a tick.
constexpr auto kScene = R"(import QtQuick
import Qor.Kit
Window {
  id: win
  width: 320; height: 240
  property int ticks: 0
  property alias lateShown: late.visible
  property alias madeLate: made.active
  property alias faded: fader.opacity
  property bool fading: fade.running
  Rectangle { id: fader; width: 10; height: 10; Behavior on opacity { OpacityAnimator { id: fade; duration: 250 } } }
  CommonCircleLoading { onPointsChanged: ticks++ }
  CommonCircleLoading { id: late; visible: false; onPointsChanged: ticks++ }
  Loader { id: made; active: false; sourceComponent: CommonCircleLoading { onPointsChanged: win.ticks++ } }
  Item {
    property real t
    onTChanged: ticks++
    NumberAnimation on t { from: 0; to: 1; duration: 400; loops: Animation.Infinite }
  }
})";

TEST(HiddenWindow, RendersNoFrameAndRunsNoAnimationUntilShownAgain) {
  ScopedVirtualClock clock;
  Throttler throttler;
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  QQmlComponent component(&engine);
  component.setData(kScene, QUrl(QStringLiteral("qrc:/tests/HiddenScene.qml")));
  std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
  ASSERT_TRUE(window) << component.errorString().toStdString();
  std::atomic<int> frames{0};
  QObject::connect(
      window.get(), &QQuickWindow::frameSwapped, window.get(), [&] { ++frames; }, Qt::DirectConnection);
  const auto ticks = [&] { return window->property("ticks").toInt(); };

  WindowFrameGate gate(window.get());
  Render render(gate, throttler);
  RenderTriggers triggers(render, [] { return false; });
  triggers.follow(window.get());

  window->show();
  ASSERT_TRUE(spinUntil([&] { return frames >= 3 && ticks() >= 10; })) << "frames " << frames << " ticks " << ticks();

  window->hide();
  clock->advance(Render::kPauseDelayMs);
  ASSERT_TRUE(render.isPaused());
  spinFor(100);  // a frame or tick already on its way lands here
  const int framesHidden = frames, ticksHidden = ticks();
  // A loading indicator that appears while the window is hidden does not spin either;
  // a value changed while hidden is at its place at once, with no animation left.
  window->setProperty("lateShown", true);
  window->setProperty("faded", 0.25);
  EXPECT_TRUE(spinUntil([&] { return !window->property("fading").toBool(); }, 100));
  EXPECT_DOUBLE_EQ(window->property("faded").toDouble(), 0.25);
  spinFor(600);
  EXPECT_EQ(frames - framesHidden, 0);
  EXPECT_EQ(ticks() - ticksHidden, 0);
  // One made while hidden (a page opened behind the window) stops at the next look.
  window->setProperty("madeLate", true);
  clock->advance(WindowFrameGate::kRescanMs);
  spinFor(100);
  const int ticksMade = ticks();
  spinFor(600);
  EXPECT_EQ(ticks() - ticksMade, 0);
  EXPECT_EQ(frames - framesHidden, 0);

  // Shown again: frames and animations come back at once.
  window->show();
  EXPECT_FALSE(render.isPaused());
  const int ticksShown = ticks();
  EXPECT_TRUE(spinUntil([&] { return frames > framesHidden + 2 && ticks() > ticksShown + 10; }))
      << "frames " << frames - framesHidden << " ticks " << ticks() - ticksShown;
}

}  // namespace
