/*
 * Drives the text block item in a real window: HTML and a style sheet go in, and the tests read
 * back its height, its links, its click signal and its rendered pixels. The fixture gives the item
 * a window, a width and the light sheet; each test then sets the HTML, and those that click or
 * grab also fix the height before calling show(). Rendering is polled until the expected colour
 * appears, because a frame may come later than the change.
 */
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

#include "kit/rich/rich_document.h"
#include "kit/rich/rich_items.h"
#include "kit/rich/rich_text.h"
#include "kit/rich/rich_test_support.h"
#include "support/async_test.h"

namespace qor::kit {
namespace {

// The container, variant and outline roles stay unset, so the sheets built from this use their
// fall-backs.
RichStyleColors schemeColors(bool dark) {
  RichStyleColors c;
  c.onSurface = dark ? QColor("#e6e0e9") : QColor("#1d1b20");
  c.onPrimary = dark ? QColor("#381e72") : QColor("#ffffff");
  c.primary = dark ? QColor("#d0bcff") : QColor("#6750a4");
  c.surface = dark ? QColor("#141218") : QColor("#fef7ff");
  c.onBackground = c.onSurface;
  return c;
}

// The on-screen rectangle of the first fragment that carries a link.
QRectF firstLinkRect(const QTextDocument& doc) {
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      if (!it.fragment().charFormat().isAnchor()) continue;
      const QRectF block = doc.documentLayout()->blockBoundingRect(b);
      // A fragment's position counts from the start of the document, while the block's layout
      // counts from the start of the block, hence the subtraction. The line's coordinates are
      // relative to the block as well, so the block's corner is added below.
      const QTextLine line = b.layout()->lineForTextPosition(it.fragment().position() - b.position());
      const qreal x = line.cursorToX(it.fragment().position() - b.position());
      // The width of 8 is no measure of the link: it marks a narrow strip at its first character,
      // enough for a click on its centre to hit.
      return QRectF(block.left() + x, block.top() + line.y(), 8, line.height());
    }
  }
  return {};
}

class RichTextBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(480, 360);
    window.setColor(Qt::white);
    item.setParentItem(window.contentItem());
    item.setWidth(460);
    item.setStyleSheet(richStyleSheet(buildRichHtmlStyles(schemeColors(false), {})));
  }

  void show() {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  // Declared before the item and so destroyed after it: the item leaves the scene while its window
  // still exists.
  QQuickWindow window;
  RichTextBlockItem item;
};

TEST_F(RichTextBlockTest, HeightFollowsTheContentAtItsWidth) {
  item.setHtml(resolveRichHtmlData("one line"));
  const double oneLine = item.implicitHeight();
  EXPECT_GT(oneLine, 0);
  item.setHtml(resolveRichHtmlData("# Title\n\n" + QString("word ").repeated(200)));
  const double wide = item.implicitHeight();
  EXPECT_GT(wide, 3 * oneLine);
  // The HTML is not set again; a change of width alone has to wrap the text anew and raise the
  // implicit height.
  item.setWidth(200);
  EXPECT_GT(item.implicitHeight(), wide);
}

TEST_F(RichTextBlockTest, AClickOnALinkReportsItsTarget) {
  item.setHtml(resolveRichHtmlData("<p>Read <a href=\"https://help.example/a?x=1&amp;y=2\">the guide</a></p><p>x</p>"));
  item.setHeight(item.implicitHeight());
  show();
  QSignalSpy spy(&item, &RichTextBlockItem::linkActivated);
  const QPointF at = firstLinkRect(item.document()).center();
  // mapToScene() turns the document point into the window coordinates that mouseClick() expects.
  QTest::mouseClick(&window, Qt::LeftButton, {}, item.mapToScene(at).toPoint());
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).toString(), "https://help.example/a?x=1&y=2");
  // This second click lands near the lower right corner, beside the short last paragraph, and must
  // add no signal.
  QTest::mouseClick(&window, Qt::LeftButton, {}, item.mapToScene(QPointF(400, item.height() - 2)).toPoint());
  EXPECT_EQ(spy.count(), 1);
}

TEST_F(RichTextBlockTest, ALinkWithAForbiddenTargetIsNotReported) {
  // Set directly, past the sanitiser: the item checks the target again.
  item.setHtml("<p><a href=\"javascript:alert(1)\">xxxxxxxxxxxxxxxx</a></p>");
  item.setHeight(item.implicitHeight());
  show();
  QSignalSpy spy(&item, &RichTextBlockItem::linkActivated);
  // The refused link is still laid out as an anchor, so the click does hit it; only the signal is
  // held back.
  QTest::mouseClick(&window, Qt::LeftButton, {}, item.mapToScene(firstLinkRect(item.document()).center()).toPoint());
  EXPECT_EQ(spy.count(), 0);
}

TEST_F(RichTextBlockTest, ListsItsOpenableLinksWhereTheyAreDrawn) {
  // A link in a paragraph, one in a table cell, one long enough to wrap, and one the
  // item refuses (set past the sanitiser).
  item.setWidth(240);
  item.setHtml(
      "<p>Read <a href=\"https://help.example/a\">the guide</a> first.</p>"
      "<table><tr><td>plan</td><td><a href=\"mailto:desk@help.example\">desk</a></td></tr></table>"
      "<p><a href=\"https://help.example/long\">" +
      QString("many words ").repeated(12) +
      "</a></p>"
      "<p><a href=\"javascript:alert(1)\">never</a></p>");
  const QVariantList links = item.links();
  // Four anchors go in and three come out: the javascript one is left out of the list, not listed
  // with an empty target.
  ASSERT_EQ(links.size(), 3);
  const QStringList hrefs = {"https://help.example/a", "mailto:desk@help.example", "https://help.example/long"};
  const QStringList texts = {"the guide", "desk", QString("many words ").repeated(12).trimmed()};
  for (int i = 0; i < links.size(); ++i) {
    const QVariantMap link = links[i].toMap();
    EXPECT_EQ(link["href"].toString(), hrefs[i]);
    EXPECT_EQ(link["text"].toString(), texts[i]);
    const QRectF rect(link["x"].toReal(), link["y"].toReal(), link["width"].toReal(), link["height"].toReal());
    EXPECT_GT(rect.width(), 0) << i;
    // Probes just inside the left edge at half height. For the wrapped link the rectangle spans
    // several lines, and wrapped lines start at that edge, whereas their right ends may be blank.
    EXPECT_EQ(item.linkAt(rect.topLeft() + QPointF(2, rect.height() / 2)), hrefs[i]) << i;
  }
  const QVariantMap wrapped = links[2].toMap();
  EXPECT_GT(wrapped["height"].toReal(), 2 * links[0].toMap()["height"].toReal()) << "spans its lines";

  // A narrower width moves the links; the list follows.
  QSignalSpy moved(&item, &RichTextBlockItem::linksChanged);
  item.setWidth(120);
  // Exactly one signal for one change of width, although several links move.
  EXPECT_EQ(moved.count(), 1);
}

using test::pixelsNear;

TEST_F(RichTextBlockTest, RendersOffscreenInTheSchemeColours) {
  const QString notice =
      "## Notice\n\n| plan | price |\n|---|---|\n| **Basic** | 5 |\n\nSee [details](https://e.example).";
  const auto blocks = splitRichHtml(resolveRichHtmlData(notice));
  ASSERT_EQ(blocks.size(), 1u);
  item.setHtml(blocks[0].html);
  item.setHeight(item.implicitHeight());
  show();
  // The HTML was set once, before this loop, so each new sheet has to restyle content that is
  // already there.
  for (bool dark : {false, true}) {
    const RichStyleColors colors = schemeColors(dark);
    window.setColor(colors.surface);
    item.setStyleSheet(richStyleSheet(buildRichHtmlStyles(colors, {})));
    // Once set explicitly, an item's height no longer follows its implicit height, so it is
    // renewed after the sheet changes.
    item.setHeight(item.implicitHeight());
    QImage shot;
    ASSERT_TRUE(test::spinUntil([&] {
      shot = window.grabWindow();
      // Also tells a new frame from an old one: the light and dark primaries differ by 105 + 108 +
      // 91 = 304 in channel distance, far beyond the tolerance of 60, so the second round does not
      // accept the first round's text colour.
      return pixelsNear(shot, colors.primary) > 20;
    }));
    EXPECT_GT(pixelsNear(shot, colors.onSurface), 20) << (dark ? "dark" : "light");
    EXPECT_GT(pixelsNear(shot, colors.surface), shot.width() * shot.height() / 2);
  }
}

TEST_F(RichTextBlockTest, TableCellsTakeTheTextColourInDark) {
  const RichStyleColors colors = schemeColors(true);
  window.setColor(colors.surface);
  item.setStyleSheet(richStyleSheet(buildRichHtmlStyles(colors, {})));
  item.setTextColor(colors.onSurface);
  item.setHtml(resolveRichHtmlData("| a |\n|---|\n| cellcellcell |\n| cellcellcell |"));
  item.setHeight(item.implicitHeight());
  show();
  QImage shot;
  ASSERT_TRUE(test::spinUntil([&] {
    shot = window.grabWindow();
    return pixelsNear(shot, colors.onSurface) > 40;
  }));
  // The dark surface (20, 18, 24) lies 62 from black, just outside the tolerance of 60, so the
  // background is not counted and only text drawn in black could fail this.
  EXPECT_LT(pixelsNear(shot, Qt::black), 10);
}

TEST_F(RichTextBlockTest, AHeaderCellsTintIsPaintedOnceBehindItsText) {
  // A strong tint shows a second coat: white under 35 % blue is (166, 166, 255), a
  // second coat behind the text would be (108, 108, 255).
  RichStyleColors colors = schemeColors(false);
  colors.surface = Qt::white;
  colors.primaryContainer = QColor(0, 0, 255);
  window.setColor(Qt::white);
  item.setStyleSheet(richStyleSheet(buildRichHtmlStyles(colors, {})));
  item.setHtml(resolveRichHtmlData("| heading heading |\n|---|\n| cell |"));
  item.setHeight(item.implicitHeight());
  show();
  QImage shot;
  ASSERT_TRUE(test::spinUntil([&] {
    shot = window.grabWindow();
    // With a tolerance of 12 the two coats cannot be confused: (166, 166, 255) and (108, 108, 255)
    // are 58 + 58 = 116 apart.
    return pixelsNear(shot, QColor(166, 166, 255), 12) > 200;
  }));
  EXPECT_LT(pixelsNear(shot, QColor(108, 108, 255), 12), 10);
}

}  // namespace
}  // namespace qor::kit
