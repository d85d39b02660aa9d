/*
 * Checks how a string is split into plain and emoji runs, and how that split becomes rich text. In
 * the table each emoji is a run of its own, neighbouring plain characters stay in one run, and the
 * runs joined in order give back the input.
 */
#include "kit/text/emoji_runs.h"

#include <gtest/gtest.h>

using namespace qor::kit;

namespace {
TextRun plain(const char16_t* s) { return {QString::fromUtf16(s), false}; }
TextRun emoji(const char16_t* s) { return {QString::fromUtf16(s), true}; }
}  // namespace

TEST(EmojiRuns, Table) {
  struct Case {
    const char16_t* text;
    std::vector<TextRun> runs;
  } cases[] = {
      {u"", {}},
      {u"plain", {plain(u"plain")}},
      {u"a😀b", {plain(u"a"), emoji(u"😀"), plain(u"b")}},
      {u"😀😀", {emoji(u"😀"), emoji(u"😀")}},
      {u"1\u20E3x", {emoji(u"1\u20E3"), plain(u"x")}},                      // keycap
      {u"#\uFE0F\u20E3", {emoji(u"#\uFE0F\u20E3")}},                        // keycap with selector
      {u"12", {plain(u"12")}},                                              // bare digits
      {u"node #3 *\u00A8", {plain(u"node #3 *\u00A8")}},                    // all below U+00A9
      {u"👨\u200D👩\u200D👧 ok", {emoji(u"👨\u200D👩\u200D👧"), plain(u" ok")}},  // joiner sequence
      {u"🇯🇵🇩🇪", {emoji(u"🇯🇵"), emoji(u"🇩🇪")}},                              // flags
      {u"👍🏽!", {emoji(u"👍🏽"), plain(u"!")}},                    // skin tone
      {u"\u2764\uFE0F", {emoji(u"\u2764\uFE0F")}},                          // with variation selector
      {u"\u2764\uFE0E", {plain(u"\u2764\uFE0E")}},                          // asked for text style
      {u"A\u00A9", {plain(u"A"), emoji(u"\u00A9")}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(emojiRuns(QString::fromUtf16(c.text)), c.runs) << QString::fromUtf16(c.text).toStdString();
}

TEST(EmojiRuns, RichTextEscapesAndMarksTheEmojiFont) {
  // The typed tag is escaped, so it shows as text and cannot open markup next to the span.
  EXPECT_EQ(emojiRichText(QStringLiteral("<b>😀"), QStringLiteral("Twemoji")),
            QStringLiteral("&lt;b&gt;<span style=\"font-family:'Twemoji'\">😀</span>"));
}
