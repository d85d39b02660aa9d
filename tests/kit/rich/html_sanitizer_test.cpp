/*
 * Checks that HTML comes out of sanitizeRichHtml with the permitted tags, attributes and addresses
 * and nothing else. A table of single inputs pins the exact output, and a seeded random mix of
 * fragments checks properties that must hold for whatever input comes up. Both demand that a
 * second pass changes nothing, so the output is a fixed point of the sanitiser. The remaining
 * tests cover HTML embedded in Markdown, through resolveRichHtmlData, and the link rule
 * isAllowedLinkTarget, which the random test also applies to the links it finds in the output.
 */
#include <gtest/gtest.h>

#include "kit/rich/rich_test_support.h"

#include <QRandomGenerator>

#include "kit/rich/html_sanitizer.h"
#include "kit/rich/html_tokens.h"
#include "kit/rich/rich_text.h"

namespace qor::kit {
namespace {

using Case = test::TextCase;

class SanitizeRichHtml : public ::testing::TestWithParam<Case> {};

TEST_P(SanitizeRichHtml, KeepsOnlyWhatIsAllowed) {
  const QString out = sanitizeRichHtml(QString::fromUtf8(GetParam().input));
  // Compared as UTF-8 std::string, which GoogleTest prints readably when a row fails.
  EXPECT_EQ(out.toStdString(), GetParam().expected);
  // What it writes reads back as the same: the renderer sees what was checked.
  EXPECT_EQ(sanitizeRichHtml(out), out);
}

// Rows fall into a few outcomes. An element can go with its content (script, style, object), or
// lose its tags and keep its text (font, button); an unclosed script takes the rest of the input
// with it. A refused address removes the attribute and leaves the tag, and this is judged after
// entities are decoded: java&#x09;script&colon; reads as javascript: with a tab in it. Numeric
// attributes must be plain digits, so width 300 stays while height 40px and rowspan x go. A new
// row's expected text must itself survive a second pass unchanged.
INSTANTIATE_TEST_SUITE_P(
    HostileInputs, SanitizeRichHtml,
    ::testing::Values(
        Case{"script", "<p>hi</p><script>alert(1)</script>", "<p>hi</p>"},
        Case{"unclosedScript", "<p>a</p><script>alert(1)<p>b</p>", "<p>a</p>"},
        Case{"upperCaseScript", "<SCRIPT SRC=\"https://evil.example/x.js\"></SCRIPT>ok", "ok"},
        Case{"splitScriptTag", "<scr<script>ipt>alert(1)</script>", "ipt>alert(1)"},
        Case{"eventAttribute", "<p onclick=\"evil()\" class=\"x\" ONMOUSEOVER=y>a</p>", "<p class=\"x\">a</p>"},
        Case{"javascriptLink", "<a href=\"javascript:alert(1)\">x</a>", "<a>x</a>"},
        Case{"mixedCaseJavascriptLink", "<a href=\"JaVaScRiPt:alert(1)\">x</a>", "<a>x</a>"},
        Case{"entityHiddenJavascript", "<a href=\"java&#x09;script&colon;alert(1)\">x</a>", "<a>x</a>"},
        Case{"decimalEntityJavascript", "<a href=\"&#106;avascript:alert(1)\">x</a>", "<a>x</a>"},
        Case{"blankBeforeJavascript", "<a href=\"  javascript:alert(1)\">x</a>", "<a>x</a>"},
        Case{"dataLink", "<a href=\"data:text/html;base64,PHNjcmlwdD4=\">x</a>", "<a>x</a>"},
        Case{"fileLink", "<a href=\"file:///etc/passwd\">f</a>", "<a>f</a>"},
        Case{"relativeLink", "<a href=\"/relative\">r</a>", "<a>r</a>"},
        Case{"customSchemeLink", "<a href=\"clash://install-config?url=x\">c</a>", "<a>c</a>"},
        Case{"httpsLinkKept", "<a href=\"https://example.com/a?b=1&amp;c=2\" target=\"_blank\">x</a>",
             "<a href=\"https://example.com/a?b=1&amp;c=2\">x</a>"},
        Case{"mailtoKept", "<a href=\"mailto:help@example.com\">m</a>", "<a href=\"mailto:help@example.com\">m</a>"},
        Case{"styleAttribute", "<p style=\"color:red;background:url(javascript:x)\">s</p>", "<p>s</p>"},
        Case{"styleElement", "<style>p{color:red}</style><p>t</p>", "<p>t</p>"},
        Case{"fontColour", "<font color=\"red\" face=\"x\">f</font>", "f"},
        Case{"linkAndMeta",
             "<link rel=\"stylesheet\" href=\"https://e.example/s.css\"><meta http-equiv=\"refresh\" content=\"0\">a",
             "a"},
        Case{"imageErrorHandler",
             "<img src=\"https://example.com/a.png\" alt=\"A\" onerror=\"alert(1)\" width=\"300\" height=\"40px\">",
             "<img src=\"https://example.com/a.png\" alt=\"A\" width=\"300\">"},
        Case{"slashSeparatedImage", "<img/src=\"https://e.example/a.png\"/onerror=alert(1)>",
             "<img src=\"https://e.example/a.png\">"},
        Case{"schemeRelativeImageKept", "<img src=\"//cdn.example.com/a.png\">",
             "<img src=\"//cdn.example.com/a.png\">"},
        Case{"dataImage", "<img src=\"data:image/png;base64,AAAA\" alt=\"d\">", "<img alt=\"d\">"},
        Case{"fileImage", "<img src=\"file:///etc/passwd\">", "<img>"},
        Case{"relativeImage", "<img src=\"x.png\">", "<img>"},
        Case{"iframe", "<iframe src=\"https://evil.example\"></iframe><p>a</p>", "<p>a</p>"},
        Case{"svgOnload", "<svg onload=\"alert(1)\"><circle/></svg>b", "b"},
        Case{"objectAndEmbed", "<object data=\"x\">o</object><embed src=\"y\">e", "e"},
        Case{"formControls", "<form action=\"https://x.example\"><input name=\"a\"><button>b</button></form>", "b"},
        Case{"comment", "<p>a</p><!-- <script>x</script> -->", "<p>a</p>"},
        Case{"strayLessThan", "a < b <3", "a &lt; b &lt;3"},
        Case{"unterminatedAttribute", "<p title=\"x>y", "&lt;p title=\"x>y"},
        Case{"attributeQuotesEscaped", "<p title='a\"b<c'>t</p>", "<p title=\"a&quot;b&lt;c\">t</p>"},
        Case{"tableKept",
             "<table border=\"1\"><thead><tr><th colspan=\"2\">h</th></tr></thead>"
             "<tbody><tr><td>1</td><td rowspan=\"x\">2</td></tr></tbody></table>",
             "<table><thead><tr><th "
             "colspan=\"2\">h</th></tr></thead><tbody><tr><td>1</td><td>2</td></tr></tbody></table>"},
        Case{
            "listsAndCodeKept",
            "<ul><li>a</li></ul><ol start=\"3\"><li>b</li></ol><pre><code class=\"language-js\">x &lt; y</code></pre>",
            "<ul><li>a</li></ul><ol start=\"3\"><li>b</li></ol><pre><code class=\"language-js\">x &lt; y</code></pre>"},
        Case{"voidEndTagDropped", "a<br/>b</br>", "a<br>b"}));

// Every attribute the sanitiser wrote, as the renderer will read them.
std::vector<HtmlAttribute> writtenAttributes(const QString& html) {
  // Going through the tokenizer keeps attribute-like text apart from real attributes: in &lt;p
  // title="x>y nothing is a start tag, so nothing is collected.
  std::vector<HtmlAttribute> out;
  for (const HtmlToken& t : tokenizeHtml(html))
    if (t.kind == HtmlToken::Kind::startTag) out.insert(out.end(), t.attributes.begin(), t.attributes.end());
  return out;
}

// Pieces are joined without separators, so tags, quotes and comments form across their borders:
// "<b ", onclick="x" and ">" together make a b element with a handler. No exact output is expected
// here; the checks are on what the output must not contain.
TEST(SanitizeRichHtmlMixes, NoMixOfHostilePiecesGetsThrough) {
  const QStringList pieces = {"<p>",
                              "</p>",
                              "<a href=\"javascript:x()\">",
                              "<a href='https://e.example/'>",
                              "</a>",
                              "<img src=\"https://e.example/a.png\" onerror=\"x()\">",
                              "<img src=data:x>",
                              "<script>",
                              "</script>",
                              "<style>",
                              "</style>",
                              "<iframe>",
                              "<svg onload=x>",
                              "</svg>",
                              "\"",
                              "'",
                              "<",
                              ">",
                              "=",
                              " ",
                              "/",
                              "<!--",
                              "-->",
                              "&#106;",
                              "&lt;",
                              "onclick=\"x\"",
                              "style=\"color:red\"",
                              "<b ",
                              "<table>",
                              "<td>",
                              "text",
                              "\n",
                              "<div class=a>",
                              "</div>"};
  // The fixed seed gives the same inputs on each run, so a failing mix can be repeated.
  QRandomGenerator random(20240611);
  for (int round = 0; round < 3000; ++round) {
    QString input;
    // bounded(12) yields 0 to 11, hence 1 to 12 pieces.
    const int n = 1 + int(random.bounded(12));
    for (int i = 0; i < n; ++i) input += pieces[int(random.bounded(int(pieces.size())))];
    const QString out = sanitizeRichHtml(input);
    ASSERT_EQ(sanitizeRichHtml(out), out) << input.toStdString();
    // A plain text search is enough, because a literal < in text or in an attribute value is
    // written as &lt;: one of these strings in the output could stand only for real markup.
    for (const char* banned : {"<script", "<style", "<iframe", "<svg", "<!--"})
      ASSERT_FALSE(out.contains(QLatin1String(banned), Qt::CaseInsensitive))
          << input.toStdString() << " -> " << out.toStdString();
    for (const HtmlAttribute& a : writtenAttributes(out)) {
      ASSERT_FALSE(a.name.startsWith("on") || a.name == "style") << input.toStdString();
      // A refused target loses its whole href, so one that is still present must pass the rule;
      // src below works alike with the image rule.
      if (a.name == "href") {
        ASSERT_TRUE(isAllowedLinkTarget(a.value)) << input.toStdString();
      }
      if (a.name == "src") {
        ASSERT_TRUE(isAllowedImageSource(a.value)) << input.toStdString();
      }
    }
  }
}

// The first text mixes Markdown with raw HTML: em survives as an element but loses both
// attributes, while the bold marks become strong.
TEST(SanitizedMarkdown, InlineHtmlInMarkdownIsSanitisedToo) {
  EXPECT_EQ(resolveRichHtmlData("**bold** <em onclick=\"x()\" style=\"color:red\">s</em>"),
            "<p><strong>bold</strong> <em>s</em></p>");
  // The tag filter disarms the script; what is left is text.
  EXPECT_EQ(resolveRichHtmlData("**bold** <script>alert(1)</script>"),
            "<p><strong>bold</strong> &lt;script>alert(1)&lt;/script></p>");
  // A link in Markdown syntax meets the same rule as a written a element: the javascript target
  // drops the href and keeps the word go as its text.
  EXPECT_EQ(resolveRichHtmlData("**x** [go](javascript:alert(1)) [ok](https://example.com)"),
            "<p><strong>x</strong> <a>go</a> <a href=\"https://example.com\">ok</a></p>");
}

// A scheme by itself is not enough: mailto: needs an address and https: needs a host. The scheme's
// case does not matter, a line break inside it is not skipped over, and a fragment or an empty
// string, having no scheme, is refused.
TEST(LinkTargets, OnlyWebAndMailAddresses) {
  EXPECT_TRUE(isAllowedLinkTarget("https://example.com/"));
  EXPECT_TRUE(isAllowedLinkTarget("HTTP://example.com/a"));
  EXPECT_TRUE(isAllowedLinkTarget("mailto:a@example.com"));
  EXPECT_FALSE(isAllowedLinkTarget("mailto:"));
  EXPECT_FALSE(isAllowedLinkTarget("https:///nohost"));
  EXPECT_FALSE(isAllowedLinkTarget("vbscript:msgbox(1)"));
  EXPECT_FALSE(isAllowedLinkTarget("java\nscript:alert(1)"));
  EXPECT_FALSE(isAllowedLinkTarget("#top"));
  EXPECT_FALSE(isAllowedLinkTarget(""));
}

}  // namespace
}  // namespace qor::kit
