/*
 * Follows rich content from theme to screen-ready pieces: theme colours and sizes become an
 * ordered table of style entries, the table becomes a sheet that a real QTextDocument applies, and
 * HTML is cut into text and image blocks. The style tests look entries up by selector and compare
 * exact strings. The split cases are table driven, and the last test runs Markdown through both
 * the resolver and the splitter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

#include "kit/rich/rich_document.h"
#include "kit/rich/rich_text.h"

namespace qor::kit {
namespace {

// Sets every role the tests later clear, so that a fall-back can only come from an explicit reset.
// onSurface and onBackground share one value here.
RichStyleColors lightColors() {
  RichStyleColors c;
  c.onSurface = QColor("#1d1b20");
  c.onPrimary = QColor("#ffffff");
  c.primary = QColor("#6750a4");
  c.primaryContainer = QColor("#eaddff");
  c.onSurfaceVariant = QColor("#49454f");
  c.surface = QColor("#fef7ff");
  c.surfaceContainerHighest = QColor("#e6e0e9");
  c.onBackground = QColor("#1d1b20");
  c.outline = QColor("#79747e");
  return c;
}

// Returns a reference into the given table, which must outlive it. The whole selector has to
// match, and an unknown one throws, so a missing entry fails the test instead of comparing against
// an empty value.
const RichStyleEntry& entry(const std::vector<RichStyleEntry>& table, const char* selector) {
  for (const auto& e : table)
    if (e.selector == QLatin1String(selector)) return e;
  throw std::runtime_error(selector);
}

TEST(RichHtmlStyles, HasTheTableInOrder) {
  const auto table = buildRichHtmlStyles(lightColors(), {});
  // Joining the selectors pins the order as well as the set. Among CSS rules of equal specificity
  // the later one wins, so a moved entry could change how a text looks.
  QStringList selectors;
  for (const auto& e : table) selectors << e.selector;
  EXPECT_EQ(selectors.join(' '),
            "body div span a .html-import-btn .html-btn .container .custom-html-style .info-box .oneclick-block "
            ".faq-item .faq-question .faq-answer .tutorial-image .step-text .step-image p strong b h1 h2 h3 h4 "
            "ul ol li hr table th td code pre blockquote img");
  EXPECT_EQ(table.size(), 34u);
}

TEST(RichHtmlStyles, DerivesColoursAndSizesFromTheTheme) {
  // Only two of the four sizes are given: 22 is expected back at h1 and 16 at h3. With no sizes at
  // all h1 is 24px, as the fall-back test below shows.
  const auto table = buildRichHtmlStyles(lightColors(), RichTextSizes{22, std::nullopt, 16, std::nullopt});
  EXPECT_EQ(entry(table, "body").value("font-size"), "14px");
  EXPECT_EQ(entry(table, "body").value("line-height"), "165%");
  EXPECT_EQ(entry(table, "body").value("color"), "#1d1b20");
  EXPECT_EQ(entry(table, "strong").value("color"), "#6750a4");
  EXPECT_EQ(entry(table, ".html-btn").value("background-color"), "#6750a4");
  EXPECT_EQ(entry(table, ".html-btn").value("padding-left"), "20px");
  EXPECT_EQ(entry(table, ".html-btn").value("padding-top"), "12px");
  // Panel tint: surface container highest at alpha 0.55; accent tint: primary container at 0.35.
  EXPECT_EQ(entry(table, ".info-box").value("background-color"), "rgba(230, 224, 233, 140)");
  EXPECT_EQ(entry(table, ".info-box").value("border-left"), "4px solid #6750a4");
  // Alpha is written on a scale of 0 to 255: 0.35 × 255 = 89.25, which gives 89, and the panel
  // tint's 0.55 × 255 = 140.25 gives 140.
  EXPECT_EQ(entry(table, "th").value("background-color"), "rgba(234, 221, 255, 89)");
  EXPECT_EQ(entry(table, "hr").value("border-top"), "1px solid rgba(121, 116, 126, 115)");
  EXPECT_EQ(entry(table, ".oneclick-block").value("border"), "1.5px solid rgba(103, 80, 164, 128)");
  EXPECT_EQ(entry(table, "h1").value("font-size"), "22px");
  EXPECT_EQ(entry(table, "h2").value("font-size"), "20px");
  EXPECT_EQ(entry(table, "h3").value("font-size"), "16px");
  EXPECT_EQ(entry(table, "h4").value("font-size"), "15px");
  // Margins given for some sides set the others to 0; "vertical" leaves left and right unset.
  EXPECT_EQ(entry(table, "p").value("margin-left"), "0px");
  EXPECT_EQ(entry(table, "p").value("margin-bottom"), "12px");
  EXPECT_EQ(entry(table, ".info-box").value("margin-left"), "");
  EXPECT_EQ(entry(table, "blockquote").value("padding-left"), "10px");
  EXPECT_EQ(entry(table, "blockquote").value("padding-top"), "");
}

TEST(RichHtmlStyles, MissingRolesTakeTheirFallBacks) {
  RichStyleColors c = lightColors();
  c.primaryContainer.reset();
  c.onSurfaceVariant.reset();
  c.surfaceContainerHighest.reset();
  c.outline.reset();
  // Black sets onBackground apart from onSurface, which has the same value in lightColors(). The
  // table border below can therefore show that a missing outline falls back to onBackground and
  // not to onSurface.
  c.onBackground = QColor("#000000");
  const auto table = buildRichHtmlStyles(c, {});
  EXPECT_EQ(entry(table, "th").value("background-color"), "rgba(103, 80, 164, 89)");
  EXPECT_EQ(entry(table, ".faq-answer").value("color"), "#1d1b20");
  EXPECT_EQ(entry(table, "code").value("background-color"), "rgba(254, 247, 255, 140)");
  EXPECT_EQ(entry(table, "table").value("border"), "1px solid rgba(0, 0, 0, 77)");
  EXPECT_EQ(entry(table, "h1").value("font-size"), "24px");
}

TEST(RichHtmlStyles, TheTextRendererAppliesTheSheet) {
  QTextDocument doc;
  // The sheet has to be in place before setHtml(): a QTextDocument applies its default style sheet
  // while it parses HTML and does not restyle content that is already there.
  doc.setDefaultStyleSheet(richStyleSheet(buildRichHtmlStyles(lightColors(), {})));
  doc.setHtml("<p>plain <a href=\"https://e.example\">link</a></p><table><tr><th>h</th></tr></table>");
  const QTextBlock first = doc.begin();
  const auto formats = first.textFormats();
  // The link cuts the paragraph into two format ranges, "plain " and "link". The assertion stops
  // the test before the indexing below could run past the end.
  ASSERT_GE(formats.size(), 2);
  EXPECT_EQ(formats[0].format.foreground().color(), QColor("#1d1b20"));
  EXPECT_EQ(formats[1].format.foreground().color(), QColor("#6750a4"));
  EXPECT_TRUE(formats[1].format.fontUnderline());
  EXPECT_DOUBLE_EQ(first.blockFormat().bottomMargin(), 12);
  EXPECT_EQ(first.blockFormat().lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
  EXPECT_DOUBLE_EQ(first.blockFormat().lineHeight(), 165);
  QTextTable* table = nullptr;
  // currentTable() is null for a cursor outside a table, so the walk passes the paragraph and
  // stops at the first block that lies in a cell.
  for (QTextBlock b = doc.begin(); b.isValid() && !table; b = b.next()) table = QTextCursor(b).currentTable();
  ASSERT_NE(table, nullptr);
  const QColor th = table->cellAt(0, 0).format().background().color();
  // rgb() reports the colour as opaque whatever its alpha, so the tint's transparency needs the
  // separate check that follows.
  EXPECT_EQ(th.rgb(), QColor("#eaddff").rgb());
  EXPECT_EQ(th.alpha(), 89);
}

struct SplitCase {
  const char* name;
  const char* html;
  std::vector<RichBlock> blocks;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of the raw bytes of the struct.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

// Each helper leaves the other kind's fields empty. As the test compares all four fields, it also
// proves that a text block carries no source and an image block no HTML.
RichBlock text(const char* html) { return RichBlock{RichBlock::Kind::text, html, {}, {}}; }
RichBlock image(const char* src, const char* alt = "") { return RichBlock{RichBlock::Kind::image, {}, src, alt}; }

class SplitRichHtml : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitRichHtml, SplitsAtImages) {
  const auto blocks = splitRichHtml(QString::fromUtf8(GetParam().html));
  // Must be fatal: the loop indexes the expected list by the size of the actual one.
  ASSERT_EQ(blocks.size(), GetParam().blocks.size());
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    // The enum is compared as int and the strings as std::string so that a failure prints readable
    // values.
    EXPECT_EQ(int(blocks[i].kind), int(GetParam().blocks[i].kind)) << i;
    EXPECT_EQ(blocks[i].html.toStdString(), GetParam().blocks[i].html.toStdString()) << i;
    EXPECT_EQ(blocks[i].src.toStdString(), GetParam().blocks[i].src.toStdString()) << i;
    EXPECT_EQ(blocks[i].alt.toStdString(), GetParam().blocks[i].alt.toStdString()) << i;
  }
}

// At an image the open elements are closed, then reopened with their attributes for the text that
// follows. In nestedElementsReopen the div and p come back, but the b around "x" does not, since
// it was closed before the image. A piece with no content is dropped, yet the "<p></p>" left
// behind an image stays when its piece goes on with "<p>t</p>". Images with a blank or missing
// source vanish without a cut, so "a" and "b" join up. Entities in a source are decoded, but its
// outer spaces remain.
INSTANTIATE_TEST_SUITE_P(
    Blocks, SplitRichHtml,
    ::testing::Values(
        SplitCase{"noImage", "<p>a</p><hr>", {text("<p>a</p><hr>")}},
        SplitCase{"imageInParagraph",
                  "<p class=\"x\">before <img src=\" https://e.example/a.png?x=1&amp;y=2\" alt=\"A\"> after</p>",
                  {text("<p class=\"x\">before </p>"), image(" https://e.example/a.png?x=1&y=2", "A"),
                   text("<p class=\"x\"> after</p>")}},
        SplitCase{"blankAndMissingSourcesTakeNoPlace", "<p>a<img src=\"  \"><img alt=\"x\">b</p>", {text("<p>ab</p>")}},
        SplitCase{"emptyPiecesLeftOut",
                  "<p><img src=\"https://e.example/a.png\"></p><p>t</p>",
                  {image("https://e.example/a.png"), text("<p></p><p>t</p>")}},
        SplitCase{"nestedElementsReopen",
                  "<div class=\"tutorial-image\"><p><b>x</b><img src=\"https://e.example/1.png\"><b>y</b></p></div>",
                  {text("<div class=\"tutorial-image\"><p><b>x</b></p></div>"), image("https://e.example/1.png"),
                   text("<div class=\"tutorial-image\"><p><b>y</b></p></div>")}},
        SplitCase{"twoImages",
                  "<img src=\"https://e.example/1.png\"><img src=\"https://e.example/2.png\" alt=\"two\">",
                  {image("https://e.example/1.png"), image("https://e.example/2.png", "two")}}));

TEST(RichMeasuredWidth, FallsBackToTheWindowWidth) {
  EXPECT_DOUBLE_EQ(richMeasuredWidth(320, 1280), 320);
  EXPECT_DOUBLE_EQ(richMeasuredWidth(std::numeric_limits<double>::infinity(), 1280), 1280);
  EXPECT_DOUBLE_EQ(richMeasuredWidth(0, 1280), 1280);
  // NaN compares false with everything, so a plain "width <= 0" test would let it through; it
  // needs the fall-back just as zero and infinity do.
  EXPECT_DOUBLE_EQ(richMeasuredWidth(std::numeric_limits<double>::quiet_NaN(), 1280), 1280);
}

TEST(RichContent, AMarkdownNoticeBecomesTextTableAndImageBlocks) {
  const QString notice =
      "## Service notice\n\nPlans **renewed**:\n\n| plan | price |\n|---|---|\n| Basic | 5 |\n\n"
      "![banner](//cdn.example.com/b.png)";
  // The Markdown has to become HTML first, as the splitter works on img elements. Heading,
  // paragraph and table share one block because only an image cuts the text.
  const auto blocks = splitRichHtml(resolveRichHtmlData(notice));
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_TRUE(blocks[0].html.contains("<table>"));
  EXPECT_TRUE(blocks[0].html.contains("<strong>renewed</strong>"));
  EXPECT_EQ(blocks[1].kind, RichBlock::Kind::image);
  // The splitter keeps the address without a scheme; normalizeRichHtmlImageUrl() is what puts
  // "https:" in front.
  EXPECT_EQ(blocks[1].src, "//cdn.example.com/b.png");
  EXPECT_EQ(blocks[1].alt, "banner");
}

}  // namespace
}  // namespace qor::kit
