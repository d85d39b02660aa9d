#pragma once
// A plan's description as the panel wrote it: HTML or Markdown, a JSON list of
// features, or a JSON object with a description and features. Read once per load of
// the plans into one of two kinds, so that a card only draws it.

#include <optional>

#include <QString>
#include <QStringList>

#include "base/record.h"

namespace qor::shop {

struct PlanContent {
  enum class Kind { Features, Html };
  Kind kind = Kind::Html;
  // Features: the list as the panel gave it (only object elements are drawn) and
  // a trimmed, non-empty description or none.
  Json features = Json::array();
  std::optional<QString> description;
  // Html: the rich text to draw (may be empty).
  QString html;

  // Never fails: whatever is not a feature list is rich text.
  static PlanContent from(const QString& content);
  // The line of each object element, in list order; other elements are skipped.
  QStringList featureLines() const;
};

// A feature's line: its trimmed `feature` when not empty, else its `label`, else "".
QString featureLineText(const Json& element);
// A JSON value as text: strings as they are, numbers in decimal, booleans as words;
// none for null.
std::optional<QString> jsonValueText(const Json& value);

}  // namespace qor::shop
