// The connect button's face as its painter draws it, without a window: every frame is
// the face of the state and the moment it is drawn for, whatever was drawn before.

#include <gtest/gtest.h>

#include <functional>

#include <QImage>
#include <QPainter>

#include "dashboard/connect_painter.h"

namespace qor::dashboard {
namespace {

QImage frameOf(ConnectPainter& painter, double ratio) {
  QImage image((QSizeF(painter.width(), painter.height()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  QPainter p(&image);
  painter.paint(&p);
  return image;
}

void colour(ConnectPainter& painter) {
  painter.setPrimary(QColor(0x3f, 0x51, 0xb5));
  painter.setTertiary(QColor(0x00, 0x96, 0x88));
  painter.setPrimaryContainer(QColor(0xc5, 0xca, 0xe9));
  painter.setOutline(QColor(0x79, 0x74, 0x7e));
  painter.setOutlineVariant(QColor(0xca, 0xc4, 0xd0));
  painter.setSurfaceContainerHigh(QColor(0xec, 0xe6, 0xf0));
  painter.setSurfaceContainerHighest(QColor(0xe6, 0xe0, 0xe9));
}

TEST(ConnectPainter, EveryFrameIsTheFaceOfItsStateAndMoment) {
  // One painter taken through a history of states, sizes and moments of its turn;
  // each frame must equal what a painter made afresh for that state draws.
  struct State {
    QString look = QStringLiteral("ready");
    bool dark = false, animating = true;
    double diameter = 144, side = 208, ratio = 1, progress = 0;
    QColor tertiary = QColor(0x00, 0x96, 0x88);
  };
  struct Step {
    const char* what;
    std::function<void(State&)> change;
  };
  const Step steps[] = {
      {"at rest", [](State& s) { s.animating = false; }},
      {"breathing", [](State& s) { s.animating = true; }},
      {"a quarter turn", [](State& s) { s.progress = 0.25; }},
      {"three quarters", [](State& s) { s.progress = 0.75; }},
      {"running", [](State& s) { s.look = QStringLiteral("running"); }},
      {"running, later", [](State& s) { s.progress = 0.4; }},
      {"another accent", [](State& s) { s.tertiary = QColor(0xff, 0x57, 0x22); }},
      {"dark", [](State& s) { s.dark = true; }},
      {"wide", [](State& s) { s.diameter = 156, s.side = 220; }},
      {"on a screen of twice the pixels", [](State& s) { s.ratio = 2; }},
      {"unavailable", [](State& s) { s.look = QStringLiteral("unavailable"); }},
      {"ready again, at rest", [](State& s) { s.look = QStringLiteral("ready"), s.animating = false; }},
  };
  const auto apply = [](ConnectPainter& p, const State& s) {
    colour(p);
    p.setTertiary(s.tertiary);
    p.setLook(s.look);
    p.setDark(s.dark);
    p.setAnimating(s.animating);
    p.setDiameter(s.diameter);
    p.setSize(QSizeF(s.side, s.side));
    p.setProgress(s.progress);
  };
  State state;
  ConnectPainter kept;
  apply(kept, state);
  frameOf(kept, state.ratio);
  for (const Step& step : steps) {
    step.change(state);
    apply(kept, state);
    ConnectPainter fresh;
    apply(fresh, state);
    const QImage expected = frameOf(fresh, state.ratio);
    EXPECT_EQ(frameOf(kept, state.ratio), expected) << step.what;
  }
}

TEST(ConnectPainter, TheAuraBreathesWithTheTurnAndRestsWhenStopped) {
  ConnectPainter painter;
  colour(painter);
  painter.setLook(QStringLiteral("ready"));
  painter.setSize(QSizeF(208, 208));
  painter.setAnimating(true);
  // The glow is strongest at a quarter of the turn and weakest at three quarters:
  // the same pixel of the glow, above the disk, is more opaque at the first.
  const QPoint inGlow(104, 26);
  painter.setProgress(0.25);
  const QImage strong = frameOf(painter, 1);
  painter.setProgress(0.75);
  const QImage weak = frameOf(painter, 1);
  EXPECT_GT(qAlpha(strong.pixel(inGlow)), qAlpha(weak.pixel(inGlow)));
  // Stopped, the face no longer depends on the moment.
  painter.setAnimating(false);
  painter.setProgress(0.25);
  const QImage restA = frameOf(painter, 1);
  painter.setProgress(0.75);
  EXPECT_EQ(frameOf(painter, 1), restA);
}

}  // namespace
}  // namespace qor::dashboard
