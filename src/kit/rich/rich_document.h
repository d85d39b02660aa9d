#pragma once
// The document side of the rich content view: the style table that follows the
// colour scheme and text theme, its style-sheet text for the text renderer, and the
// split of the normalised HTML into text blocks and image blocks.

#include <optional>
#include <utility>
#include <vector>

#include <QColor>
#include <QString>

namespace qor::kit {

// The colours and text sizes the style table is made from. The theme fills it;
// an unset role takes its usual fall-back.
struct RichStyleColors {
  QColor onSurface;
  QColor onPrimary;
  QColor primary;
  std::optional<QColor> primaryContainer;  // falls back to primary
  std::optional<QColor> onSurfaceVariant;  // falls back to onSurface
  QColor surface;
  std::optional<QColor> surfaceContainerHighest;  // falls back to surface
  QColor onBackground;
  std::optional<QColor> outline;  // falls back to onBackground
};

struct RichTextSizes {
  std::optional<double> headlineSmall;  // 24 when unset
  std::optional<double> titleLarge;     // 20 when unset
  std::optional<double> titleMedium;    // 17 when unset
  std::optional<double> titleSmall;     // 15 when unset
};

// One entry: a selector and its CSS properties, in the order they are set.
struct RichStyleEntry {
  QString selector;
  std::vector<std::pair<QString, QString>> properties;

  // The value set for a property, or the empty text.
  QString value(const QString& property) const;
};

// The 34 entries, in table order; built anew on every call.
std::vector<RichStyleEntry> buildRichHtmlStyles(const RichStyleColors& colors, const RichTextSizes& sizes);
// The entries as a CSS text, later entries after earlier ones.
QString richStyleSheet(const std::vector<RichStyleEntry>& entries);
// A colour as CSS: "#rrggbb" when opaque, "rgba(r, g, b, a)" otherwise.
QString cssColor(const QColor& color);

// A piece of the content: HTML for the text renderer, or one image.
struct RichBlock {
  enum class Kind { text, image };
  Kind kind = Kind::text;
  QString html;  // text blocks
  QString src;   // image blocks: the src attribute as written (untrimmed)
  QString alt;   // image blocks: empty when the element has none

  friend bool operator==(const RichBlock&, const RichBlock&) = default;
};

// Splits the HTML at its img elements. Elements open at an image are closed before
// it and opened again after it, so each text block is whole HTML. An img without a
// src, or with a blank one, takes no place and splits nothing; text blocks without
// any visible content are left out.
std::vector<RichBlock> splitRichHtml(const QString& html);

// The width the content is laid out at: the incoming maximum when it is finite and
// above 0, else the window's width.
double richMeasuredWidth(double maxWidth, double windowWidth);

}  // namespace qor::kit
