/*
 * Renders a Markdown notice from text to pixels. A local HTTP server supplies one picture and has
 * no route for the other, a QML scene lays out the blocks of a RichContentModel, and the window is
 * grabbed once in each colour mode to look for background, text and picture colours. The picture
 * states must settle before the grabs, because the size of the drawn picture is part of the check.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include "common/app_path.h"
#include "kit/rich/rich_content_model.h"
#include "kit/rich/rich_items.h"
#include "kit/rich/rich_test_support.h"
#include "support/async_test.h"

namespace qor::kit {
namespace {

// A scene laid out as the rich content view lays out its blocks: text blocks drawn
// by RichTextBlock, image blocks by RichImage inside a box that shows the error card
// when the picture fails.
constexpr const char* scene = R"(
import QtQuick
import QorRichTest
Rectangle {
  id: root
  property bool dark: false
  property string content
  width: 520; height: 700
  color: dark ? "#141218" : "#fef7ff"
  RichContentModel {
    id: rich
    content: root.content
    onSurface: root.dark ? "#e6e0e9" : "#1d1b20"
    onPrimary: root.dark ? "#381e72" : "#ffffff"
    primary: root.dark ? "#d0bcff" : "#6750a4"
    primaryContainer: root.dark ? "#4f378b" : "#eaddff"
    surface: root.color
    surfaceContainerHighest: root.dark ? "#36343b" : "#e6e0e9"
    onBackground: onSurface
    outline: root.dark ? "#938f99" : "#79747e"
  }
  Column {
    x: 10; y: 10; width: 500
    Repeater {
      model: rich.blocks
      delegate: Loader {
        required property var modelData
        width: 500
        sourceComponent: modelData.kind === "text" ? textBlock : imageBlock
        Component {
          id: textBlock
          RichTextBlock {
            width: 500; height: implicitHeight
            html: modelData.html; styleSheet: rich.styleSheet; textColor: rich.textColor
          }
        }
        Component {
          id: imageBlock
          Item {
            width: 500
            height: picture.show === 0 ? 0 : (picture.show === 2 ? picture.implicitHeight : 140) + 16
            RichImage { id: picture; objectName: "picture"; y: 8; width: 500; height: implicitHeight; src: modelData.src; alt: modelData.alt }
            Rectangle {
              visible: picture.show === 3
              y: 8; width: 500; height: 124; radius: 8
              color: Qt.rgba(0.7, 0.1, 0.1, 0.35)
              Text { anchors.centerIn: parent; text: picture.alt + "  Retry" }
            }
          }
        }
      }
    }
  }
}
)";

// Walks the visual tree depth first, parent before children, and appends the image items it meets
// to out. It follows childItems rather than QObject children, since that is where the Repeater and
// the Loaders place what they create. The pointers are borrowed from the scene and are valid while
// it lives; item must not be null.
void collect(QQuickItem* item, std::vector<RichImageItem*>& out) {
  if (auto* image = qobject_cast<RichImageItem*>(item)) out.push_back(image);
  for (QQuickItem* child : item->childItems()) collect(child, out);
}

TEST(RichViewScene, AMarkdownNoticeWithATableAndAnImageRendersInLightAndDark) {
  QTemporaryDir home;
  // Points the application's paths at the temporary folder before the engine and the scene exist.
  // The last line of the test takes the override away again.
  AppPath::setHomeForTests(home.path());
  QHttpServer server;
  // This is the one route, so the request for /missing.png gets a not found answer and drives the
  // second image to its error card.
  server.route("/banner.png",
               [] { return QHttpServerResponse("image/png", test::pngBytes(200, 100, QColor(0, 160, 0))); });
  // With no port given the system picks a free one, and zero reports failure.
  const quint16 port = server.listen(QHostAddress::LocalHost);
  ASSERT_NE(port, 0);

  // Both %1 marks are the same placeholder, so a single arg call fills in the port twice.
  const QString notice = QStringLiteral(
                             "## Maintenance notice\n\nThe **Basic** and *Pro* plans move to new nodes:\n\n"
                             "| plan | nodes | price |\n|---|---|---|\n| Basic | 12 | 5 |\n| Pro | 40 | 9 |\n\n"
                             "![banner](http://127.0.0.1:%1/banner.png)\n\n![gone](http://127.0.0.1:%1/missing.png)\n\n"
                             "> Thank you for staying with us. See [status](https://status.example).")
                             .arg(port);

  QQmlEngine engine;
  QQmlComponent component(&engine);
  component.setData(scene, QUrl("qrc:/scene.qml"));
  ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
  QQuickWindow window;
  window.resize(520, 700);
  // The notice is an initial property, so it is in place when the bindings are first evaluated.
  // The root is declared after the engine and the window and is therefore destroyed before them;
  // setParentItem below gives it a visual parent and leaves ownership with the unique_ptr.
  std::unique_ptr<QObject> root(component.createWithInitialProperties({{"content", notice}}));
  ASSERT_TRUE(root);
  auto* rootItem = qobject_cast<QQuickItem*>(root.get());
  rootItem->setParentItem(window.contentItem());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  std::vector<RichImageItem*> pictures;
  collect(rootItem, pictures);
  // The image items exist as soon as the scene does, before their downloads finish, so they can be
  // counted here.
  ASSERT_EQ(pictures.size(), 2);
  // The server answers on this same thread, so the wait has to keep the event loop running. Index
  // 0 is the banner, index 1 the missing picture.
  ASSERT_TRUE(test::spinUntil([&] {
    return pictures[0]->show() == int(RichImageShow::picture) && pictures[1]->show() == int(RichImageShow::errorCard);
  }));
  EXPECT_DOUBLE_EQ(pictures[0]->implicitHeight(), 250);  // 200 x 100 fitted into 500

  // The same scene is switched between modes, so this also checks that text already laid out takes
  // the new colours.
  for (bool dark : {false, true}) {
    rootItem->setProperty("dark", dark);
    // These values repeat the literals of the scene above and must be changed together with them.
    const QColor background = dark ? QColor("#141218") : QColor("#fef7ff");
    const QColor text = dark ? QColor("#e6e0e9") : QColor("#1d1b20");
    QImage shot;
    // The grab is repeated until a frame shows the new colours. shot is captured by reference, so
    // the picture check below uses the frame that passed.
    ASSERT_TRUE(test::spinUntil([&] {
      shot = window.grabWindow();
      return test::pixelsNear(shot, background, 40) > 0 && test::pixelsNear(shot, text, 40) > 50;
    })) << (dark ? "dark" : "light");
    // Fitted to 500 x 250 the banner covers 125000 pixels; asking for more than 80000 leaves a
    // margin but fails if it is drawn at its own 200 x 100.
    EXPECT_GT(test::pixelsNear(shot, QColor(0, 160, 0), 40), 400 * 200) << "the picture fills its place";
    // Screenshots are written when the variable names a folder; otherwise nothing is saved.
    if (const QByteArray dir = qgetenv("QOR_RICH_SCREENS_DIR"); !dir.isEmpty())
      shot.save(QString::fromLocal8Bit(dir) + (dark ? "/rich-content-dark.png" : "/rich-content-light.png"));
  }
  AppPath::setHomeForTests(std::nullopt);
}

}  // namespace
}  // namespace qor::kit
