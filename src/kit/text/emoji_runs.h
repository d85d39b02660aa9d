#pragma once
// Splitting a text into runs of plain text and emoji sequences, so the emoji can be
// drawn in the emoji font while the rest keeps its own.

#include <QString>
#include <vector>

namespace qor::kit {

struct TextRun {
  QString text;
  bool emoji = false;
  bool operator==(const TextRun&) const = default;
};

// Each emoji sequence (a pictograph with an optional variation selector, a keycap,
// a skin-tone sequence, a joiner sequence or a flag) is a run of its own; the text
// between them forms plain runs. No empty runs.
std::vector<TextRun> emojiRuns(const QString& text);

// Whether the text holds an emoji sequence, that is, needs the emoji font.
bool hasEmoji(const QString& text);

// The same runs as rich text: emoji runs in `emojiFamily`, everything escaped.
QString emojiRichText(const QString& text, const QString& emojiFamily);

}  // namespace qor::kit
