// How a panel notice's content is read and cleaned before it is drawn: which texts
// count as Markdown, what each construct becomes, and what hostile content is left
// with after the sanitiser and the split into text and picture blocks.

#include <gtest/gtest.h>

#include <QVariantMap>

#include "kit/rich/notice_markdown.h"
#include "kit/rich/rich_content_model.h"
#include "kit/rich/rich_document.h"

namespace qor::kit {
namespace {

// A single construct anywhere makes the whole notice Markdown; nothing else does.
TEST(NoticeContent, WhichTextsAreMarkdown) {
  const struct {
    const char* text;
    bool markdown;
  } cases[] = {
      {"# Maintenance tonight", true},
      {"Servers are **back**", true},
      {"Offer ends *today*", true},
      {"See [status](https://status.qor.test)", true},
      {"![map](https://cdn.qor.test/map.png)", true},
      {"Changes:\n- faster nodes", true},
      {"Steps:\n1. update", true},
      {"above\n---\nbelow", true},
      {"```\ncode\n```", true},
      {"Run `qor --fix` once", true},
      {"> quoted line", true},
      {"| a | b |", true},
      {"line one\r\n> quoted after a CR LF", true},
      {"Plain words only.", false},
      {"   \n  ", false},
      {"<p>HTML <b>only</b></p>", false},
      {"2 * 3 = 6", false},
      {"#hashtag without a blank", false},
      {"-dash without a blank", false},
      {"5. ", true},
  };
  for (const auto& c : cases) EXPECT_EQ(looksLikeNoticeMarkdown(QString::fromUtf8(c.text)), c.markdown) << c.text;
}

// What each construct becomes, and what hostile content keeps: the text blocks only
// ever hold sanitised HTML without pictures; a picture from an outside host is an
// image block, loaded by the kit's own loader (cache, size cap), never by the text
// renderer; refused schemes leave nothing behind.
TEST(NoticeContent, EachConstructAndHostileInputAfterTheSanitiser) {
  const struct {
    const char* what;
    const char* raw;
    std::vector<const char*> present;
    std::vector<const char*> absent;
    std::vector<const char*> images;  // the image blocks' sources, in order
  } cases[] = {
      {"emphasis with one asterisk", "Offer ends *today*", {"<em>today</em>"}, {"*"}, {}},
      {"a link",
       "See [status](https://status.qor.test/now)",
       {"<a href=\"https://status.qor.test/now\">status</a>"},
       {"]("},
       {}},
      {"inline code", "Run `qor --fix` once", {"<code>qor --fix</code>"}, {"`"}, {}},
      {"a quotation", "> keep calm", {"<blockquote>", "keep calm"}, {"&gt;"}, {}},
      {"a rule", "above\n\n---\n\nbelow", {"<hr"}, {"---"}, {}},
      {"a heading", "# Tonight", {"<h1>Tonight</h1>"}, {"#"}, {}},
      {"plain text is escaped into one paragraph", "1 < 2 & 3", {"<p>1 &lt; 2 &amp; 3</p>"}, {}, {}},
      {"HTML stays as written", "<p>a <b>b</b></p>", {"<p>a <b>b</b></p>"}, {}, {}},
      {"a javascript link keeps its words only", "[click](javascript:alert(1))", {"click"}, {"javascript", "href"}, {}},
      {"an HTML javascript link", "<p><a href=\" javascript:alert(1)\">x</a></p>", {"x"}, {"javascript"}, {}},
      {"a picture from an outside host",
       "<p>hi</p><img src=\"https://evil.example/pixel.png\" onerror=\"steal()\">",
       {"hi"},
       {"<img", "onerror", "steal"},
       {"https://evil.example/pixel.png"}},
      {"a Markdown picture from an outside host",
       "Look ![x](http://evil.example/a.png)",
       {"Look"},
       {"<img"},
       {"http://evil.example/a.png"}},
      {"a picture from a file", "<p>hi</p><img src=\"file:///etc/passwd\">", {"hi"}, {"<img", "passwd"}, {}},
      {"a script inside Markdown is only text",
       "**bold**<script>steal()</script>",
       {"<strong>bold</strong>"},
       {"<script"},
       {}},
      {"a styled element", "<p style=\"position:fixed\" onclick=\"x()\">a</p>", {"<p>a</p>"}, {"style", "onclick"}, {}},
  };
  for (const auto& c : cases) {
    const QString html = resolveNoticeHtml(QString::fromUtf8(c.raw));
    QString text;
    std::vector<QString> images;
    for (const RichBlock& b : splitRichHtml(html)) {
      if (b.kind == RichBlock::Kind::image)
        images.push_back(b.src);
      else
        text += b.html;
    }
    for (const char* p : c.present)
      EXPECT_TRUE(text.contains(QString::fromUtf8(p))) << c.what << ": " << text.toStdString();
    for (const char* a : c.absent)
      EXPECT_FALSE(text.contains(QString::fromUtf8(a), Qt::CaseInsensitive)) << c.what << ": " << text.toStdString();
    std::vector<QString> expected;
    for (const char* i : c.images) expected.push_back(QString::fromUtf8(i));
    EXPECT_EQ(images, expected) << c.what;
  }
}

// The view's model reads a notice by the notices' rules (one emphasised word is
// Markdown there, not in an article), styles it with their table, and gives a
// notice's picture the words it shows when it cannot load.
// The one line a notice gives where only plain text fits: what the dialog would
// render, without a mark of Markdown or HTML left in it.
TEST(NoticeContent, ThePlainLineOfEachKindOfNotice) {
  const struct {
    const char* raw;
    const char* line;
  } cases[] = {
      {"Two **new** lines in *Europe*.", "Two new lines in Europe."},
      {"See [the status page](https://status.qor.test) now", "See the status page now"},
      {"Run `qor --fix`, then restart", "Run qor --fix, then restart"},
      {"# Tonight\n\n- faster nodes\n- fewer drops", "Tonight faster nodes fewer drops"},
      {"> calm\n\n---\n\nafter", "calm after"},
      {"| a | b |\n|---|---|\n| 1 | 2 |", "a b 1 2"},
      {"Look ![map](https://cdn.qor.test/map.png) here", "Look here"},
      {"<p>Hello <b>world</b></p>", "Hello world"},
      {"<p>new<b>er</b> line<br>next</p>", "newer line next"},
      {"<div>a</div>\n\n<span>b</span>\t c", "a b c"},
      {"<p>Fish &amp; chips &lt;today&gt;</p>", "Fish & chips <today>"},
      {"Plain text shows as written: &amp;", "Plain text shows as written: &amp;"},
      {"1 < 2 & 3", "1 < 2 & 3"},
      {"<p>kept</p><script>alert(1)</script><style>p{}</style>", "kept"},
      {"<p> </p><br/>", ""},
      {"   ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(noticePlainText(QString::fromUtf8(c.raw)), QString::fromUtf8(c.line)) << c.raw;
}

TEST(NoticeContent, TheModelReadsNoticesByTheirOwnRules) {
  RichContentModel model;
  model.setProperty("imageFailureText", QStringLiteral("Failed to load data"));
  model.setProperty("content", QStringLiteral("Only *today*"));
  auto textOf = [&] { return model.blocks().front().toMap().value(QStringLiteral("html")).toString(); };
  EXPECT_FALSE(textOf().contains(QStringLiteral("<em>"))) << "an article took one emphasised word for Markdown";

  model.setProperty("notice", true);
  EXPECT_TRUE(textOf().contains(QStringLiteral("<em>today</em>"))) << textOf().toStdString();
  model.setProperty("content", QStringLiteral("Only *today*\n\n![route map](https://cdn.qor.test/map.png)"));
  ASSERT_EQ(model.blocks().size(), 2);
  const QVariantMap picture = model.blocks().back().toMap();
  EXPECT_EQ(picture.value(QStringLiteral("src")).toString(), QStringLiteral("https://cdn.qor.test/map.png"));
  EXPECT_EQ(picture.value(QStringLiteral("failure")).toString(), QStringLiteral("Failed to load data route map"));
  // Inline code in the monospace font, paragraphs 8 apart at 1.6 lines.
  const QString css = model.styleSheet();
  EXPECT_TRUE(css.contains(QStringLiteral("code { font-family: \"JetBrainsMono\""))) << css.toStdString();
  EXPECT_TRUE(
      css.contains(QStringLiteral("p { margin-top: 0px; margin-right: 0px; margin-bottom: 8px; margin-left: 0px; "
                                  "line-height: 160%;")))
      << css.toStdString();
}

}  // namespace
}  // namespace qor::kit
