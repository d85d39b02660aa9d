/*
 * Cuts text into grapheme clusters with ICU, so that joined sequences stay whole, and classifies
 * each cluster by its first code point and the selectors inside it. Neighbouring plain clusters
 * are merged into one run. The rich text and the emoji test are both built on these runs.
 */
#include "kit/text/emoji_runs.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace qor::kit {

namespace {

constexpr UChar32 kKeycap = 0x20E3;
constexpr UChar32 kTextSelector = 0xFE0E;
constexpr UChar32 kEmojiSelector = 0xFE0F;

bool isKeycapBase(UChar32 c) { return (c >= '0' && c <= '9') || c == '#' || c == '*'; }

// Whether one grapheme cluster is an emoji sequence.
bool isEmojiCluster(const icu::UnicodeString& s, int32_t start, int32_t end) {
  const UChar32 first = s.char32At(start);
  bool keycap = false, textStyle = false, emojiStyle = false;
  // Steps by whole code points; stepping by one UTF-16 unit would read a surrogate pair twice.
  for (int32_t i = start; i < end; i = s.moveIndex32(i, 1)) {
    const UChar32 c = s.char32At(i);
    keycap |= c == kKeycap;
    textStyle |= c == kTextSelector;
    emojiStyle |= c == kEmojiSelector;
  }
  // Must precede the property tests, because Unicode gives digits, # and * the Emoji property too:
  // "1" with only U+FE0F stays plain.
  if (isKeycapBase(first)) return keycap;  // a bare digit, # or * is plain text
  if (textStyle) return false;             // asked for the text form
  if (u_hasBinaryProperty(first, UCHAR_EMOJI_PRESENTATION) || emojiStyle)
    return u_hasBinaryProperty(first, UCHAR_EMOJI);
  // Pictographs that Unicode shows as text by default, such as a bare U+2764, still count as emoji
  // here.
  return u_hasBinaryProperty(first, UCHAR_EXTENDED_PICTOGRAPHIC) && u_hasBinaryProperty(first, UCHAR_EMOJI);
}

}  // namespace

std::vector<TextRun> emojiRuns(const QString& text) {
  std::vector<TextRun> runs;
  if (text.isEmpty()) return runs;
  // Below U+00A9 only the keycap bases are emoji, and only with U+20E3 after them: such
  // text (most names) is one plain run, without a break iterator.
  if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0xA9; }))
    return {TextRun{text, false}};
  // Aliases the buffer of text without copying, so text must outlive s. Both use UTF-16 indices,
  // which lets the iterator's boundaries serve text.mid directly.
  const icu::UnicodeString s(false, reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status) || !it) return {TextRun{text, false}};
  it->setText(s);
  QString plain;
  // Runs before each emoji and once after the loop, which keeps the runs in text order; the
  // emptiness test matters when two emoji are adjacent.
  auto flushPlain = [&] {
    if (!plain.isEmpty()) runs.push_back(TextRun{plain, false});
    plain.clear();
  };
  for (int32_t start = it->first(), end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next()) {
    const QString cluster = text.mid(start, end - start);
    if (isEmojiCluster(s, start, end)) {
      flushPlain();
      runs.push_back(TextRun{cluster, true});
    } else {
      plain += cluster;
    }
  }
  flushPlain();
  return runs;
}

QString emojiRichText(const QString& text, const QString& emojiFamily) {
  QString out;
  for (const auto& run : emojiRuns(text)) {
    QString escaped = run.text.toHtmlEscaped();
    // Follows the escaping, which would otherwise turn the inserted tag into visible text.
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
    if (run.emoji)
      out += QStringLiteral("<span style=\"font-family:'%1'\">%2</span>").arg(emojiFamily.toHtmlEscaped(), escaped);
    else
      out += escaped;
  }
  return out;
}

bool hasEmoji(const QString& text) {
  const auto runs = emojiRuns(text);
  return std::any_of(runs.begin(), runs.end(), [](const TextRun& run) { return run.emoji; });
}

}  // namespace qor::kit
