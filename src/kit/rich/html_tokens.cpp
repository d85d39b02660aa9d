/*
 * Splits HTML text into a flat list of tokens and writes start tags back out. The reader looks for
 * "<", tries to read markup there and first emits the text since the last markup, so tokens keep
 * source order and their texts joined give the input again. Attribute values are decoded on
 * reading and escaped on writing, while text tokens stay raw. No tree is built and no nesting is
 * checked; that is left to the callers.
 */
#include "kit/rich/html_tokens.h"

#include <QHash>

namespace qor::kit {

namespace {

bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isHexDigit(QChar c) { return c.isDigit() || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }
// Narrower than QChar::isSpace, which also accepts the no-break space; in HTML that character is
// part of a name or value.
bool isTagSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

// Good for one run: afterwards the position is at the end and the list has been moved out. It
// holds only a view, so the text must outlive it.
class Reader {
 public:
  explicit Reader(QStringView s) : s_(s) {}

  std::vector<HtmlToken> run() {
    // Start of the text not yet emitted. It does not move when a "<" turns out to be no tag, so "1
    // < 2" becomes one text token.
    qsizetype textStart = 0;
    while (pos_ < s_.size()) {
      if (s_[pos_] != u'<') {
        ++pos_;
        continue;
      }
      const qsizetype tagStart = pos_;
      // A failed read leaves pos_ alone but may have half filled the token, so each try needs a
      // new one.
      HtmlToken token;
      if (!readMarkup(token)) {
        pos_ = tagStart + 1;
        continue;
      }
      flushText(textStart, tagStart);
      token.text = s_.mid(tagStart, pos_ - tagStart).toString();
      out_.push_back(std::move(token));
      textStart = pos_;
    }
    flushText(textStart, s_.size());
    return std::move(out_);
  }

 private:
  void flushText(qsizetype from, qsizetype to) {
    // Adjacent markup has nothing between it, and no empty text token is made.
    if (to <= from) return;
    HtmlToken t;
    t.text = s_.mid(from, to - from).toString();
    out_.push_back(std::move(t));
  }

  // Reads the markup that starts at pos_ ("<"); false when it is no complete tag,
  // which leaves the "<" as text.
  bool readMarkup(HtmlToken& token) {
    const QStringView rest = s_.mid(pos_);
    if (rest.startsWith(u"<!--")) {
      // The search starts behind the opening four characters, so their dashes cannot close the
      // comment. An unclosed comment takes the rest of the input, unlike an unclosed declaration,
      // which stays text.
      const qsizetype end = s_.indexOf(u"-->", pos_ + 4);
      token.kind = HtmlToken::Kind::comment;
      pos_ = end < 0 ? s_.size() : end + 3;
      return true;
    }
    if (rest.size() >= 2 && (rest[1] == u'!' || rest[1] == u'?')) {
      const qsizetype end = s_.indexOf(u'>', pos_);
      if (end < 0) return false;
      token.kind = HtmlToken::Kind::declaration;
      pos_ = end + 1;
      return true;
    }
    const bool closing = rest.size() >= 2 && rest[1] == u'/';
    const qsizetype nameStart = pos_ + (closing ? 2 : 1);
    // A name must start with an ASCII letter, which keeps "<3" and "a < b" as text.
    if (nameStart >= s_.size() || !isAsciiLetter(s_[nameStart])) return false;
    qsizetype p = nameStart;
    while (p < s_.size() && !isTagSpace(s_[p]) && s_[p] != u'/' && s_[p] != u'>') ++p;
    token.name = s_.mid(nameStart, p - nameStart).toString().toLower();
    if (closing) {
      // Anything between the name and the ">" of an end tag is skipped; its attributes are not
      // recorded.
      const qsizetype end = s_.indexOf(u'>', p);
      if (end < 0) return false;
      token.kind = HtmlToken::Kind::endTag;
      pos_ = end + 1;
      return true;
    }
    token.kind = HtmlToken::Kind::startTag;
    while (true) {
      while (p < s_.size() && (isTagSpace(s_[p]) || s_[p] == u'/')) {
        // Each separator overwrites the flag, so it ends up true only if the slash is the last one
        // before the ">".
        token.selfClosing = s_[p] == u'/';
        ++p;
      }
      if (p >= s_.size()) return false;
      if (s_[p] == u'>') {
        pos_ = p + 1;
        return true;
      }
      // Without this reset the slash in "p /x>" would still count, as no separator follows the x
      // to overwrite the flag.
      token.selfClosing = false;
      const qsizetype an = p;
      ++p;  // a first "=" belongs to the name
      while (p < s_.size() && !isTagSpace(s_[p]) && s_[p] != u'/' && s_[p] != u'>' && s_[p] != u'=') ++p;
      HtmlAttribute attr{s_.mid(an, p - an).toString().toLower(), {}};
      // Looks past blanks for "=" without moving p, so an attribute without a value resumes right
      // behind its name and keeps an empty value.
      qsizetype q = p;
      while (q < s_.size() && isTagSpace(s_[q])) ++q;
      if (q < s_.size() && s_[q] == u'=') {
        ++q;
        while (q < s_.size() && isTagSpace(s_[q])) ++q;
        if (q >= s_.size()) return false;
        if (s_[q] == u'"' || s_[q] == u'\'') {
          // Only the same quote character closes the value, so a ">" or the other quote inside it
          // is part of the value.
          const qsizetype end = s_.indexOf(s_[q], q + 1);
          if (end < 0) return false;
          attr.value = decodeHtmlEntities(s_.mid(q + 1, end - q - 1));
          p = end + 1;
        } else {
          // A slash does not end an unquoted value, so href=a/b is read whole.
          qsizetype e = q;
          while (e < s_.size() && !isTagSpace(s_[e]) && s_[e] != u'>') ++e;
          attr.value = decodeHtmlEntities(s_.mid(q, e - q));
          p = e;
        }
      }
      // The first of repeated attributes counts, as in a browser.
      bool seen = false;
      for (const auto& a : token.attributes) seen = seen || a.name == attr.name;
      if (!seen) token.attributes.push_back(std::move(attr));
    }
  }

  QStringView s_;
  qsizetype pos_ = 0;
  std::vector<HtmlToken> out_;
};

const QHash<QString, char16_t>& namedEntities() {
  static const QHash<QString, char16_t> table = {
      {QStringLiteral("amp"), u'&'},      {QStringLiteral("lt"), u'<'},      {QStringLiteral("gt"), u'>'},
      {QStringLiteral("quot"), u'"'},     {QStringLiteral("apos"), u'\''},   {QStringLiteral("nbsp"), 0x00A0},
      {QStringLiteral("colon"), u':'},    {QStringLiteral("sol"), u'/'},     {QStringLiteral("tab"), u'\t'},
      {QStringLiteral("newline"), u'\n'}, {QStringLiteral("lpar"), u'('},    {QStringLiteral("rpar"), u')'},
      {QStringLiteral("period"), u'.'},   {QStringLiteral("num"), u'#'},     {QStringLiteral("equals"), u'='},
      {QStringLiteral("copy"), 0x00A9},   {QStringLiteral("reg"), 0x00AE},   {QStringLiteral("hellip"), 0x2026},
      {QStringLiteral("mdash"), 0x2014},  {QStringLiteral("ndash"), 0x2013},
  };
  return table;
}

}  // namespace

// The comparison is exact, so the name must be given in lower case. The pointer leads into this
// token's list and ends with it; null means the attribute is absent.
const HtmlAttribute* HtmlToken::attribute(QStringView attrName) const {
  for (const auto& a : attributes)
    if (a.name == attrName) return &a;
  return nullptr;
}

std::vector<HtmlToken> tokenizeHtml(QStringView html) { return Reader(html).run(); }

bool isVoidElement(QStringView name) {
  static const QStringList voids = {"area",  "base", "br",   "col",    "embed", "hr", "img",
                                    "input", "link", "meta", "source", "track", "wbr"};
  return voids.contains(name);
}

// Decodes in one pass and does not read its own output again: "&amp;lt;" gives "&lt;", not "<".
// When no reference can be read, only the "&" is copied and reading goes on with the next
// character. The closing semicolon is optional, so "&#65" and "&#65;" both give "A".
QString decodeHtmlEntities(QStringView text) {
  QString out;
  out.reserve(text.size());
  qsizetype i = 0;
  while (i < text.size()) {
    if (text[i] != u'&') {
      out += text[i++];
      continue;
    }
    qsizetype j = i + 1;
    if (j < text.size() && text[j] == u'#') {
      ++j;
      const bool hex = j < text.size() && (text[j] == u'x' || text[j] == u'X');
      if (hex) ++j;
      const qsizetype digits = j;
      while (j < text.size() && j - digits < 8 && (hex ? isHexDigit(text[j]) : text[j].isDigit())) ++j;
      bool ok = false;
      const uint code = text.mid(digits, j - digits).toUInt(&ok, hex ? 16 : 10);
      if (!ok || j == digits) {
        out += text[i++];
        continue;
      }
      if (j < text.size() && text[j] == u';') ++j;
      // Zero, surrogates and values above the Unicode range are no characters and become the
      // replacement character. The limit of eight digits above keeps even a hexadecimal value
      // within 32 bits.
      const char32_t c = (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) ? 0xFFFD : code;
      // A code above 0xFFFF takes two QChars, which fromUcs4 produces; a single QChar could not
      // hold it.
      out += QString::fromUcs4(&c, 1);
      i = j;
      continue;
    }
    while (j < text.size() && isAsciiLetter(text[j]) && j - i < 12) ++j;
    // The whole run of letters, at most eleven, must be a known name: "&amplifier" stays as it is
    // and is not read as "&" and "lifier".
    const auto it = namedEntities().constFind(text.mid(i + 1, j - i - 1).toString());
    if (j == i + 1 || it == namedEntities().constEnd()) {
      out += text[i++];
      continue;
    }
    if (j < text.size() && text[j] == u';') ++j;
    out += QChar(*it);
    i = j;
  }
  return out;
}

// Escaping "&" makes a value that literally holds "&lt;" read back unchanged. The single quote can
// stay, since the value is written between double quotes.
QString escapeHtmlAttribute(QStringView value) {
  QString out;
  out.reserve(value.size());
  for (QChar c : value) {
    switch (c.unicode()) {
      case u'&':
        out += QStringLiteral("&amp;");
        break;
      case u'<':
        out += QStringLiteral("&lt;");
        break;
      case u'>':
        out += QStringLiteral("&gt;");
        break;
      case u'"':
        out += QStringLiteral("&quot;");
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Only values are escaped; element and attribute names go out as given, so the caller must pass
// names that need no escaping.
QString serializeStartTag(const QString& name, const std::vector<HtmlAttribute>& attributes) {
  QString out = u'<' + name;
  for (const auto& a : attributes) out += u' ' + a.name + QStringLiteral("=\"") + escapeHtmlAttribute(a.value) + u'"';
  return out + u'>';
}

}  // namespace qor::kit
