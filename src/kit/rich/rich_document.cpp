/*
 * Builds the article style table, writes any such table out as CSS text, and cuts sanitised HTML
 * into text and image blocks. The table is made with a small chained builder whose collected
 * properties are moved out entry by entry. The splitter walks the tokens with a stack of open
 * elements, so formatting that spans a picture is closed before it and opened again after it.
 */
#include "kit/rich/rich_document.h"

#include <cmath>

#include "kit/rich/html_tokens.h"

namespace qor::kit {

namespace {

QColor withAlpha(QColor c, double alpha) {
  c.setAlphaF(alpha);
  return c;
}

QString px(double v) { return QString::number(v) + QStringLiteral("px"); }

// Builds one entry's properties in the words of the style table.
class Style {
 public:
  Style& set(const QString& property, const QString& value) {
    // Appends without looking for an earlier value, so setting a property twice leaves both in the
    // entry.
    props_.emplace_back(property, value);
    return *this;
  }
  // Four sides of margin or padding; unset sides are not written.
  Style& sides(const QString& what, std::optional<double> top, std::optional<double> right,
               std::optional<double> bottom, std::optional<double> left) {
    if (top) set(what + QStringLiteral("-top"), px(*top));
    if (right) set(what + QStringLiteral("-right"), px(*right));
    if (bottom) set(what + QStringLiteral("-bottom"), px(*bottom));
    if (left) set(what + QStringLiteral("-left"), px(*left));
    return *this;
  }
  Style& all(const QString& what, double v) { return sides(what, v, v, v, v); }
  // Writes only top and bottom, leaving left and right unset, whereas margin() below writes them
  // as 0.
  Style& vertical(const QString& what, double v) { return sides(what, v, std::nullopt, v, std::nullopt); }
  // Some sides given: the others are 0.
  Style& margin(double top, double bottom) { return sides(QStringLiteral("margin"), top, 0, bottom, 0); }
  Style& color(const QColor& c) { return set(QStringLiteral("color"), cssColor(c)); }
  Style& background(const QColor& c) { return set(QStringLiteral("background-color"), cssColor(c)); }
  Style& fontSize(double v) { return set(QStringLiteral("font-size"), px(v)); }
  Style& weight(int w) { return set(QStringLiteral("font-weight"), QString::number(w)); }
  Style& lineHeight(double multiple) {
    // Rounded because 1.65 * 100 need not be exactly 165 in floating point; the result is "165%".
    return set(QStringLiteral("line-height"), QString::number(std::lround(multiple * 100)) + u'%');
  }
  Style& border(const QString& side, double width, const QColor& c) {
    // The side is the whole property name, "border" or "border-left", and the value reads like
    // "4px solid #123456".
    return set(side, px(width) + QStringLiteral(" solid ") + cssColor(c));
  }
  // Moving the vector out leaves props_ empty, and buildRichHtmlStyles relies on this to use one
  // Style for many entries.
  std::vector<std::pair<QString, QString>> take() { return std::move(props_); }

 private:
  std::vector<std::pair<QString, QString>> props_;
};

}  // namespace

QString RichStyleEntry::value(const QString& property) const {
  // The first match wins when a name occurs twice; a missing property gives a null string.
  for (const auto& [name, v] : properties)
    if (name == property) return v;
  return {};
}

QString cssColor(const QColor& color) {
  // An opaque colour is written as "#rrggbb". Any other carries its alpha as a whole number from 0
  // to 255, as QColor::alpha returns it, not as a fraction from 0 to 1.
  if (color.alpha() == 255) return color.name(QColor::HexRgb);
  return QStringLiteral("rgba(%1, %2, %3, %4)")
      .arg(color.red())
      .arg(color.green())
      .arg(color.blue())
      .arg(color.alpha());
}

std::vector<RichStyleEntry> buildRichHtmlStyles(const RichStyleColors& colors, const RichTextSizes& sizes) {
  const QColor onSurface = colors.onSurface;
  const QColor primary = colors.primary;
  const QColor primaryContainer = colors.primaryContainer.value_or(primary);
  const QColor onSurfaceVariant = colors.onSurfaceVariant.value_or(onSurface);
  const QColor outline = colors.outline.value_or(colors.onBackground);
  const QColor panelTint = withAlpha(colors.surfaceContainerHighest.value_or(colors.surface), 0.55);
  const QColor accentTint = withAlpha(primaryContainer, 0.35);
  const QString margin = QStringLiteral("margin");
  const QString padding = QStringLiteral("padding");
  const QString block = QStringLiteral("block");
  const QString center = QStringLiteral("center");

  std::vector<RichStyleEntry> table;
  // Takes the properties out of the style it is given, so the caller's Style is empty again and
  // ready for the next selector.
  auto add = [&table](const char* selector, Style& style) {
    table.push_back(RichStyleEntry{QString::fromLatin1(selector), style.take()});
  };
  auto heading = [&](const char* tag, std::optional<double> size, double fallback, double top, double bottom) {
    Style s;
    s.fontSize(size.value_or(fallback)).weight(700).margin(top, bottom).color(onSurface);
    add(tag, s);
  };
  // The look shared by .info-box and .faq-item: a tinted panel with a bar in the primary colour at
  // its left edge.
  const auto leftBar = [&](Style& s, double pad, double vertical) -> Style& {
    return s.all(padding, pad).vertical(margin, vertical).background(panelTint).border("border-left", 4, primary);
  };

  // One builder serves all the entries below. Each chain must end in add(), or its properties
  // would slip into the next selector's entry.
  Style s;
  add("body", s.all(margin, 0).all(padding, 0).fontSize(14).color(onSurface).lineHeight(1.65));
  add("div", s.all(margin, 0).all(padding, 0).color(onSurface));
  add("span", s.color(onSurface));
  add("a", s.color(primary).set("text-decoration", "underline").weight(500));
  add(".html-import-btn", s.set("display", block).vertical(margin, 12).set("text-decoration", "none"));
  add(".html-btn", s.set("display", block)
                       .sides(padding, 12, 20, 12, 20)
                       .background(primary)
                       .color(colors.onPrimary)
                       .weight(700)
                       .set("text-align", center)
                       .set("text-decoration", "none"));
  add(".container", s.all(padding, 0).all(margin, 0));
  add(".custom-html-style", s.all(margin, 0).all(padding, 0).set("width", "auto"));
  add(".info-box", leftBar(s, 14, 12));
  add(".oneclick-block", s.all(padding, 16)
                             .vertical(margin, 16)
                             .background(accentTint)
                             .border("border", 1.5, withAlpha(primary, 0.5))
                             .set("text-align", center));
  add(".faq-item", leftBar(s, 14, 10));
  add(".faq-question", s.weight(700).fontSize(16).margin(0, 8).color(onSurface));
  add(".faq-answer", s.color(onSurfaceVariant).lineHeight(1.65));
  add(".tutorial-image", s.vertical(margin, 12).set("text-align", center));
  add(".step-text", s.margin(0, 12));
  add(".step-image", s.vertical(margin, 12));
  add("p", s.margin(0, 12).lineHeight(1.65).color(onSurface));
  add("strong", s.weight(700).color(primary));
  add("b", s.weight(700).color(onSurface));
  heading("h1", sizes.headlineSmall, 24, 20, 12);
  heading("h2", sizes.titleLarge, 20, 18, 10);
  heading("h3", sizes.titleMedium, 17, 14, 8);
  heading("h4", sizes.titleSmall, 15, 12, 6);
  add("ul", s.margin(6, 6));
  add("ol", s.margin(6, 6));
  add("li", s.margin(0, 8).lineHeight(1.65));
  add("hr", s.vertical(margin, 16).border("border-top", 1, withAlpha(outline, 0.45)));
  add("table", s.vertical(margin, 10).border("border", 1, withAlpha(outline, 0.3)));
  add("th", s.sides(padding, 6, 8, 6, 8).weight(700).background(accentTint));
  add("td", s.sides(padding, 6, 8, 6, 8).border("border", 1, withAlpha(outline, 0.25)));
  add("code", s.background(panelTint).fontSize(13));
  add("pre", s.all(padding, 10).vertical(margin, 10).background(panelTint));
  add("blockquote", s.vertical(margin, 10)
                        .sides(padding, std::nullopt, std::nullopt, std::nullopt, 10)
                        .border("border-left", 3, withAlpha(primary, 0.6))
                        .color(onSurfaceVariant)
                        .set("font-style", "italic"));
  add("img", s.vertical(margin, 10));
  return table;
}

QString richStyleSheet(const std::vector<RichStyleEntry>& entries) {
  QString css;
  for (const auto& e : entries) {
    // An entry comes out on one line, such as "b { font-weight: 700; color: #123456; }".
    css += e.selector + QStringLiteral(" {");
    for (const auto& [name, value] : e.properties) css += u' ' + name + QStringLiteral(": ") + value + u';';
    css += QStringLiteral(" }\n");
  }
  return css;
}

// Text gathers until a picture with an address arrives, then flush ends the block. For a p holding
// a strong with "a", a picture and "b", the result is a text block with "a", an image block and a
// text block with "b", both texts wrapped in their own p and strong.
std::vector<RichBlock> splitRichHtml(const QString& html) {
  std::vector<RichBlock> blocks;
  std::vector<std::pair<QString, QString>> open;  // element name, its start tag
  QString text;
  bool visible = false;
  auto flush = [&] {
    // Closes the open elements from the innermost outwards, so the block is well nested by itself.
    // The stack is kept, because the loop below starts the next block with the same start tags,
    // attributes included.
    for (auto it = open.rbegin(); it != open.rend(); ++it) text += QStringLiteral("</") + it->first + u'>';
    // A block with nothing to see, such as the bare wrapper around a lone picture, is dropped
    // here.
    if (visible) blocks.push_back(RichBlock{RichBlock::Kind::text, text, {}, {}});
    text.clear();
    for (const auto& [name, tag] : open) text += tag;
    visible = false;
  };
  for (const HtmlToken& token : tokenizeHtml(html)) {
    switch (token.kind) {
      case HtmlToken::Kind::text:
        text += token.text;
        // Decoded before trimming, so blanks written as character references do not make a block
        // visible.
        visible = visible || !decodeHtmlEntities(token.text).trimmed().isEmpty();
        break;
      case HtmlToken::Kind::startTag: {
        if (token.name == u"img") {
          const HtmlAttribute* src = token.attribute(u"src");
          // A picture without an address is skipped and does not split the text around it.
          if (!src || src->value.trimmed().isEmpty()) break;
          flush();
          const HtmlAttribute* alt = token.attribute(u"alt");
          blocks.push_back(RichBlock{RichBlock::Kind::image, {}, src->value, alt ? alt->value : QString()});
          break;
        }
        const QString tag = serializeStartTag(token.name, token.attributes);
        text += tag;
        // A rule has no text but is still something to show, so it keeps its block.
        visible = visible || token.name == u"hr";
        // Void and self-closing elements get no end tag, so on the stack they would be closed and
        // reopened at every later picture.
        if (!isVoidElement(token.name) && !token.selfClosing) open.emplace_back(token.name, tag);
        break;
      }
      case HtmlToken::Kind::endTag: {
        for (auto it = open.rbegin(); it != open.rend(); ++it) {
          if (it->first != token.name) continue;
          // The expression turns the reverse iterator into a forward one at the same element, so
          // the match and everything opened inside it leave the stack. With p, b and i open, the
          // end of b leaves only p. An end tag that matches no open element is dropped.
          open.erase(std::next(it).base(), open.end());
          text += QStringLiteral("</") + token.name + u'>';
          break;
        }
        break;
      }
      case HtmlToken::Kind::comment:
      case HtmlToken::Kind::declaration:
        break;
    }
  }
  // Emptied before the last flush, which therefore adds no end tags and reopens nothing.
  open.clear();
  flush();
  return blocks;
}

double richMeasuredWidth(double maxWidth, double windowWidth) {
  // The finite test is needed because infinity is also above 0. With a window of 400, a maximum of
  // 320 gives 320, while 0, infinity or NaN gives 400.
  return std::isfinite(maxWidth) && maxWidth > 0 ? maxWidth : windowWidth;
}

}  // namespace qor::kit
