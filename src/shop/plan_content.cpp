/*
 * Turns a plan's content string into either rich text or a list of features with an optional
 * description. PlanContent::from picks the form by parsing the string as JSON and falls back to
 * the original text; featureLines then reads the display text out of each feature object.
 */
#include "shop/plan_content.h"

#include <QLocale>

namespace qor::shop {

std::optional<QString> jsonValueText(const Json& value) {
  if (value.is_null()) return std::nullopt;
  if (value.is_string()) return QString::fromStdString(value.get<std::string>());
  if (value.is_boolean()) return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
  if (value.is_number_integer()) return QString::number(value.get<qint64>());
  if (value.is_number_unsigned()) return QString::number(value.get<quint64>());
  if (value.is_number_float()) return QString::number(value.get<double>(), 'g', QLocale::FloatingPointShortest);
  // Arrays and objects come out as their JSON text.
  return QString::fromStdString(value.dump());
}

// A blank "feature" falls through to "label": {"feature": " ", "label": "5 GB"} gives "5 GB".
// Unlike "feature", the label is returned untrimmed.
QString featureLineText(const Json& element) {
  if (!element.is_object()) return {};
  if (auto it = element.find("feature"); it != element.end())
    if (const auto text = jsonValueText(*it); text && !text->trimmed().isEmpty()) return text->trimmed();
  if (auto it = element.find("label"); it != element.end())
    if (const auto text = jsonValueText(*it)) return *text;
  return {};
}

PlanContent PlanContent::from(const QString& content) {
  PlanContent html;
  html.kind = Kind::Html;
  const QString trimmed = content.trimmed();
  if (trimmed.isEmpty()) return html;  // empty rich text

  html.html = content;
  // With exceptions turned off, text that is not JSON gives a discarded value and stays rich text.
  const Json decoded = Json::parse(trimmed.toStdString(), nullptr, false);
  if (decoded.is_discarded()) return html;
  // A top-level array is taken as features even when empty, while an empty "features" array inside
  // an object is passed over for the description.
  if (decoded.is_array()) {
    PlanContent features;
    features.kind = Kind::Features;
    features.features = decoded;
    return features;
  }
  // Plain text such as "42" is valid JSON too, so scalars also keep the original text.
  if (!decoded.is_object()) return html;

  std::optional<QString> description;
  if (auto it = decoded.find("description"); it != decoded.end())
    if (auto text = jsonValueText(*it); text && !text->trimmed().isEmpty()) description = text->trimmed();
  if (auto it = decoded.find("features"); it != decoded.end() && it->is_array() && !it->empty()) {
    PlanContent features;
    features.kind = Kind::Features;
    features.features = *it;
    features.description = description;
    return features;
  }
  if (description) {
    PlanContent fromDescription;
    fromDescription.html = *description;
    return fromDescription;
  }
  return html;
}

QStringList PlanContent::featureLines() const {
  QStringList lines;
  if (kind != Kind::Features) return lines;
  for (const auto& element : features)
    if (element.is_object()) lines.push_back(featureLineText(element));
  return lines;
}

}  // namespace qor::shop
