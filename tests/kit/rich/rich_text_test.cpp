/*
 * Pins the exact HTML produced from rich text input, and checks the classifiers and clean-up steps
 * on their own. The parameterised suite passes whole inputs through resolveRichHtmlData, while the
 * two plain tests call single functions, so a failure there points at one rule. Output is compared
 * as complete strings, which makes line breaks, attribute order and kept blanks part of what is
 * tested.
 */
#include <gtest/gtest.h>

#include "kit/rich/rich_test_support.h"

#include "kit/rich/rich_text.h"

namespace qor::kit {
namespace {

using Case = test::TextCase;

class ResolveRichHtml : public ::testing::TestWithParam<Case> {};

TEST_P(ResolveRichHtml, GivesTheExpectedHtml) {
  // Going back to std::string lets gtest print both texts readably when they differ.
  EXPECT_EQ(resolveRichHtmlData(QString::fromUtf8(GetParam().input)).toStdString(), GetParam().expected);
}

// Several cases sit in pairs on either side of a threshold. Three plain lines stay one paragraph,
// while four lines, the blank one counted, go through Markdown and become two. One opening tag
// still lets **y** turn bold; two opening tags make the input HTML and the asterisks stay. A line
// with six or fewer hashes may be a heading, seven are plain text. In the style shell case the
// outer wrapper goes but the inner div of the same class stays.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, ResolveRichHtml,
    ::testing::Values(
        Case{"empty", "", "<p></p>"}, Case{"blank", "  \n\t \n  ", "<p></p>"},
        Case{"lessThanWithoutLetter", "a < b & c > d", "<p>a &lt; b &amp; c &gt; d</p>"},
        Case{"tagNeverClosed", "x <b never closed", "<p>x &lt;b never closed</p>"},
        Case{"threePlainLines", "one\ntwo\nthree", "<p>one\ntwo\nthree</p>"},
        Case{"fourPlainLinesAreMarkdown", "one\ntwo\n\nthree", "<p>one\ntwo</p>\n<p>three</p>"},
        Case{"oneInlineTagWithBoldMarkers", "<b>x</b> and **y**", "<p><b>x</b> and <strong>y</strong></p>"},
        Case{"twoOpeningTagsWithBoldMarkers", "<b>x</b> <i>z</i> **y**", "<b>x</b> <i>z</i> **y**"},
        Case{"paragraphThenHashLine", "<p>intro</p>\n#   Title  ", "<p>intro</p>\n<h1>Title</h1>"},
        Case{"sevenHashesArePlain", "####### word", "<p>####### word</p>"},
        Case{"sevenHashesInHtmlStay", "<p>a</p><p>b</p>\n####### word", "<p>a</p><p>b</p>\n####### word"},
        Case{"wholeDocument",
             "<!DOCTYPE html>\n<html><head><title>T</title><style>p{color:red}</style>"
             "<meta charset=\"utf-8\"><link rel=\"stylesheet\" href=\"x.css\"></head>\n"
             "<body>\n  <script>alert(1)</script>\n  <meta name=\"k\"><title>In body</title>"
             "<link rel=\"icon\" href=\"i.png\">\n  <p>Hello</p>\n</body></html>",
             "<p>Hello</p>"},
        Case{"customStyleShell",
             "<div class=\"a custom-html-style\"><p>a</p><div class=\"custom-html-style\">b</div></div>",
             "<p>a</p><div class=\"custom-html-style\">b</div>"},
        Case{"linkAroundButton",
             "<p>x</p><a href=\"https://panel.example/import\" title=\"t\"><button class=\"b\">Import</button></a>",
             "<p>x</p><a href=\"https://panel.example/import\" title=\"t\" class=\"html-import-btn\">"
             "<span class=\"html-btn\">Import</span></a>"},
        Case{"buttonOutsideLink", "<p>x</p><button id=\"k\">Go</button>",
             "<p>x</p><span class=\"html-btn\" id=\"k\">Go</span>"},
        Case{"emptyIconGoes", "<p>a</p><i class=\"fa fa-star\"></i><i class=\"fa\">text</i>",
             "<p>a</p><i class=\"fa\">text</i>"},
        Case{"markdownHeadingAndList", "# Title\n\n- one\n- two",
             "<h1>Title</h1>\n<ul>\n<li>one</li>\n<li>two</li>\n</ul>"},
        Case{"markdownStrikethroughAndAutolink", "~~old~~ see https://example.com/x\n\n- a",
             "<p><del>old</del> see <a "
             "href=\"https://example.com/x\">https://example.com/x</a></p>\n<ul>\n<li>a</li>\n</ul>"},
        Case{"markdownTable", "| a | b |\n|---|---|\n| 1 | 2 |",
             "<table>\n<thead>\n<tr>\n<th>a</th>\n<th>b</th>\n</tr>\n</thead>\n<tbody>\n<tr>\n<td>1</td>\n<td>2</td>\n"
             "</tr>\n</tbody>\n</table>"},
        Case{"markdownImage", "![logo](https://cdn.example.com/l.png)",
             "<p><img src=\"https://cdn.example.com/l.png\" alt=\"logo\"></p>"},
        Case{"scriptOnlyBecomesEmptyParagraph", "<script>alert(1)</script>", "<p></p>"}));

TEST(RichTextClassification, FollowsTheRulesInOrder) {
  // Leading blanks are skipped and, as the next two lines show, tag names match in either case.
  EXPECT_TRUE(looksLikeHtmlDocument("  <!DOCTYPE html><p>x"));
  EXPECT_TRUE(looksLikeHtmlDocument("<HTML>"));
  EXPECT_TRUE(looksLikeHtmlDocument("text <BODY class=x>"));
  // A span alone is enough to count as a document, a b tag is not, and the tag name must end
  // there, so "spanner" does not match.
  EXPECT_TRUE(looksLikeHtmlDocument("<span>a</span>"));
  EXPECT_FALSE(looksLikeHtmlDocument("<b>a</b>"));
  EXPECT_FALSE(looksLikeHtmlDocument("<spanner>"));

  EXPECT_FALSE(looksLikeMarkdown("   "));
  EXPECT_FALSE(looksLikeMarkdown("# x <table>"));       // a block tag wins over the heading
  EXPECT_FALSE(looksLikeMarkdown("< img src=a> # x"));  // blank after "<" still a block tag
  // From here to the image line each input carries a single marker, which must be enough by
  // itself. The list item shows that indentation is allowed.
  EXPECT_TRUE(looksLikeMarkdown("## Heading"));
  EXPECT_TRUE(looksLikeMarkdown("  * item"));
  EXPECT_TRUE(looksLikeMarkdown("3. third"));
  EXPECT_TRUE(looksLikeMarkdown("```\ncode\n```"));
  EXPECT_TRUE(looksLikeMarkdown("| a | b |"));
  EXPECT_TRUE(looksLikeMarkdown("see ![x](y)"));
  // A heading needs a blank after its hashes.
  EXPECT_FALSE(looksLikeMarkdown("#hashtag"));
  EXPECT_FALSE(looksLikeMarkdown("a\nb\nc\nd <"));  // four lines, but a "<"
  EXPECT_FALSE(looksLikeMarkdown("**\n**"));        // bold markers must share a line
  // Lines ended by CR LF still count as lines.
  EXPECT_TRUE(looksLikeMarkdown("| a | b |\r\n| 1 | 2 |\r\n"));
  EXPECT_TRUE(looksLikeMarkdown("intro\r\n## Heading\r\n"));
  // A lone carriage return inside the brackets stops the image from matching, although CR LF is
  // accepted as a line end above.
  EXPECT_FALSE(looksLikeMarkdown("![a\r](b)"));
}

TEST(RichTextCleanUp, StepsKeepWhatTheyDoNotMatch) {
  // Quotes, apostrophes and the line break pass through; &, < and > are the characters replaced
  // here.
  EXPECT_EQ(escapePlainText("\"a\" & <b>\n'c'"), "\"a\" &amp; &lt;b&gt;\n'c'");
  // Lines that are not headings keep their own white space.
  EXPECT_EQ(preprocessHybridMarkdownHeaders("  ### Three \n  keep  \n<p># not</p>\n######x"),
            "<h3>Three</h3>\n  keep  \n<p># not</p>\n######x");
  // Without the custom-html-style class the div is not a shell and comes back unchanged.
  EXPECT_EQ(unwrapCustomHtmlStyleShell("<div class=\"other\">a</div>"), "<div class=\"other\">a</div>");
  // This step returns nothing for blank input; the empty paragraph seen in the suite above is the
  // answer of resolveRichHtmlData.
  EXPECT_EQ(prepareHtmlForRenderer("   "), "");
  // A leading byte order mark is dropped.
  EXPECT_EQ(prepareHtmlForRenderer(QChar(0xFEFF) + QStringLiteral("<p>a</p>")), "<p>a</p>");
  // With no body tag the content is still freed from its html wrapper.
  EXPECT_EQ(prepareHtmlForRenderer("<html><p>a</p><p>b</p></html>"), "<p>a</p><p>b</p>");
  // Only the first body counts, up to its first closing tag.
  EXPECT_EQ(prepareHtmlForRenderer("<body> <p>1</p> </body><body><p>2</p></body>"), "<p>1</p>");
  // Blanks between the link and its button disappear. The link keeps its own attributes, with the
  // new class added after them, while the button's class is dropped.
  EXPECT_EQ(prepareHtmlForRenderer("<a href=\"u\" data-k=\"1\">\n <button class=\"b\">Go</button> </a>"),
            "<a href=\"u\" data-k=\"1\" class=\"html-import-btn\"><span class=\"html-btn\">Go</span></a>");
  // Outside a link the button's attributes are carried over behind the new class instead of being
  // dropped.
  EXPECT_EQ(prepareHtmlForRenderer("<button class=\"own\" type=\"button\">Go</button>"),
            "<span class=\"html-btn\" class=\"own\" type=\"button\">Go</span>");
}

}  // namespace
}  // namespace qor::kit
