/*
 * Rebuilds the HTML from the token list of tokenizeHtml instead of editing the source: text passes
 * with its "<" escaped, and a tag is written anew from its name and those attributes that pass the
 * rule table. The one piece of state carried from token to token is the name of the element whose
 * content is being dropped. The link and image checks offered to other code are the ones the rule
 * table applies, so an attribute is kept by the same test that a later opening or loading can use.
 */
#include "kit/rich/html_sanitizer.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include "kit/rich/html_tokens.h"
#include "kit/rich/rich_image.h"

namespace qor::kit {

namespace {

// Names must be lower case here, because the tokenizer lowers tag names and the lookup is exact.
// An element in neither this set nor the next loses its tags and keeps its content.
const QSet<QString>& allowedElements() {
  static const QSet<QString> set = {
      "a",     "abbr",  "article", "b",     "blockquote", "br",    "caption",    "cite",   "code",   "col",  "colgroup",
      "dd",    "del",   "div",     "dl",    "dt",         "em",    "figcaption", "figure", "h1",     "h2",   "h3",
      "h4",    "h5",    "h6",      "hr",    "i",          "img",   "ins",        "kbd",    "li",     "mark", "ol",
      "p",     "pre",   "q",       "s",     "section",    "small", "span",       "strike", "strong", "sub",  "sup",
      "table", "tbody", "td",      "tfoot", "th",         "thead", "tr",         "u",      "ul"};
  return set;
}

// Elements dropped together with everything inside them.
const QSet<QString>& droppedWithContent() {
  static const QSet<QString> set = {"script", "style",   "iframe",   "frame",    "frameset", "object",   "embed",
                                    "applet", "noembed", "noframes", "noscript", "template", "textarea", "select",
                                    "option", "title",   "head",     "svg",      "math",     "xmp",      "plaintext",
                                    "canvas", "audio",   "video",    "picture",  "map"};
  return set;
}

enum class AttrKind { plain, size, count, link, image };

// Attributes kept, with the elements that may carry them (empty: every element).
struct AttrRule {
  const char* name;
  AttrKind kind;
  QSet<QString> elements;
};

// The first rule with the attribute's name decides, so a name belongs here once; a second row for
// it would never be reached. Width "50%" stays on an image but goes from a paragraph.
const std::vector<AttrRule>& attributeRules() {
  static const std::vector<AttrRule> rules = {
      {"class", AttrKind::plain, {}},
      {"id", AttrKind::plain, {}},
      {"title", AttrKind::plain, {}},
      {"dir", AttrKind::plain, {}},
      {"lang", AttrKind::plain, {}},
      {"align",
       AttrKind::plain,
       {"p", "div", "h1", "h2", "h3", "h4", "h5", "h6", "table", "td", "th", "tr", "caption"}},
      {"valign", AttrKind::plain, {"td", "th", "tr"}},
      {"href", AttrKind::link, {"a"}},
      {"name", AttrKind::plain, {"a"}},
      {"src", AttrKind::image, {"img"}},
      {"alt", AttrKind::plain, {"img"}},
      {"width", AttrKind::size, {"img", "table", "td", "th", "col"}},
      {"height", AttrKind::size, {"img"}},
      {"colspan", AttrKind::count, {"td", "th"}},
      {"rowspan", AttrKind::count, {"td", "th"}},
      {"span", AttrKind::count, {"col", "colgroup"}},
      {"start", AttrKind::count, {"ol"}},
      {"value", AttrKind::count, {"li"}},
  };
  return rules;
}

// A size is one to five digits with an optional percent sign: "120" and "50%" fit, "12px" and "-3"
// do not. A count has at most four digits. Blanks around the number are ignored by the test but
// stay in the kept value.
bool valueFits(AttrKind kind, const QString& value) {
  static const QRegularExpression size(QStringLiteral("^\\d{1,5}%?$"));
  static const QRegularExpression count(QStringLiteral("^\\d{1,4}$"));
  switch (kind) {
    case AttrKind::plain:
      return true;
    case AttrKind::size:
      return size.match(value.trimmed()).hasMatch();
    case AttrKind::count:
      return count.match(value.trimmed()).hasMatch();
    case AttrKind::link:
      return isAllowedLinkTarget(value);
    case AttrKind::image:
      return isAllowedImageSource(value);
  }
  return false;
}

std::vector<HtmlAttribute> keptAttributes(const HtmlToken& tag) {
  std::vector<HtmlAttribute> kept;
  for (const auto& attr : tag.attributes) {
    for (const auto& rule : attributeRules()) {
      if (attr.name != QLatin1String(rule.name)) continue;
      if ((rule.elements.isEmpty() || rule.elements.contains(tag.name)) && valueFits(rule.kind, attr.value))
        kept.push_back(attr);
      break;
    }
  }
  return kept;
}

// The address as a browser reads it: blanks around it and tabs and line breaks
// inside it do not count.
QUrl parsedAddress(const QString& raw) {
  QString s;
  for (QChar c : raw.trimmed())
    if (c.unicode() >= 0x20 && c.unicode() != 0x7F) s += c;
  // Strict mode makes a malformed address invalid, where the default mode would try to repair it.
  return QUrl(s, QUrl::StrictMode);
}

bool isWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  // A relative address has no scheme and "http:" alone has no host, so both are refused.
  return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

}  // namespace

bool isAllowedLinkTarget(const QString& target) {
  // A token's value arrives decoded and is decoded again here, so "javascript&amp;colon;x" in the
  // source is judged as "javascript:x".
  const QUrl url = parsedAddress(decodeHtmlEntities(target));
  if (isWebAddress(url)) return true;
  // A mailto address has no host; its recipient is the path, so a bare "mailto:" is refused.
  return url.isValid() && url.scheme().toLower() == u"mailto" && !url.path().isEmpty();
}

bool isAllowedImageSource(const QString& src) { return isWebAddress(parsedAddress(normalizeRichHtmlImageUrl(src))); }

QString sanitizeRichHtml(const QString& html) {
  QString out;
  out.reserve(html.size());
  QString droppingUntil;  // the element whose content is being dropped
  for (const HtmlToken& token : tokenizeHtml(html)) {
    // Only the matching end tag ends the dropping, so an element that is never closed takes the
    // rest of the input with it.
    if (!droppingUntil.isEmpty()) {
      if (token.kind == HtmlToken::Kind::endTag && token.name == droppingUntil) droppingUntil.clear();
      continue;
    }
    switch (token.kind) {
      case HtmlToken::Kind::text: {
        QString text = token.text;
        // Token text is raw source, with its character references still in place. Escaping "&" as
        // well would turn "&amp;" into "&amp;amp;" and show the reference to the user.
        out += text.replace(u'<', QStringLiteral("&lt;"));
        break;
      }
      case HtmlToken::Kind::startTag:
        if (droppedWithContent().contains(token.name)) {
          // A void element such as embed has no end tag to wait for; waiting would drop all that
          // follows.
          if (!isVoidElement(token.name)) droppingUntil = token.name;
        } else if (allowedElements().contains(token.name)) {
          out += serializeStartTag(token.name, keptAttributes(token));
        }
        break;
      case HtmlToken::Kind::endTag:
        if (allowedElements().contains(token.name) && !isVoidElement(token.name))
          out += QStringLiteral("</") + token.name + u'>';
        break;
      case HtmlToken::Kind::comment:
      case HtmlToken::Kind::declaration:
        break;
    }
  }
  return out;
}

}  // namespace qor::kit
