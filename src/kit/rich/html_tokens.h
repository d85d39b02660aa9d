#pragma once
// A small, forgiving HTML tokenizer shared by the sanitiser and the image splitter.
// It reads the text once from left to right, as a browser's tokenizer would for the
// cases panel content uses, and never fails: anything that is not a complete tag is
// text.

#include <vector>

#include <QString>
#include <QStringView>

namespace qor::kit {

struct HtmlAttribute {
  QString name;   // lower case
  QString value;  // character references decoded; empty when written without a value
};

struct HtmlToken {
  enum class Kind { text, startTag, endTag, comment, declaration };
  Kind kind = Kind::text;
  QString text;  // text tokens: the raw source text; other kinds: the whole source tag
  QString name;  // tags: lower-case element name
  std::vector<HtmlAttribute> attributes;
  bool selfClosing = false;

  const HtmlAttribute* attribute(QStringView attrName) const;
};

std::vector<HtmlToken> tokenizeHtml(QStringView html);

// Elements that never have content or an end tag (br, img, hr, ...).
bool isVoidElement(QStringView name);

// Decodes numeric and the common named character references.
QString decodeHtmlEntities(QStringView text);
// Escapes &, <, > and the double quote for a double-quoted attribute value.
QString escapeHtmlAttribute(QStringView value);
// "<name a=\"v\" ...>" with every value escaped and double-quoted.
QString serializeStartTag(const QString& name, const std::vector<HtmlAttribute>& attributes);

}  // namespace qor::kit
