/*
 * Turns a notice of unknown format into sanitised HTML or a line of plain text, and builds the
 * style table for showing it. The Markdown test comes before the tag test, so their order decides
 * how a mixed notice is read, and each branch then feeds the same sanitiser. The plain text is
 * made from that HTML and not from the raw notice, so both agree on the format. The style table
 * takes no part in this: it depends only on the colours and sizes passed in.
 */
#include "kit/rich/notice_markdown.h"

#include <QRegularExpression>
#include <QStringList>

#include "kit/rich/html_sanitizer.h"
#include "kit/rich/html_tokens.h"
#include "kit/rich/rich_text.h"

namespace qor::kit {

namespace {

using RE = QRegularExpression;

// A letter must follow the opening bracket directly, so "3 < 5 > 2" holds no tag, while any
// bracketed word counts as one, known element or not. The class [\s\S] also matches line ends, so
// a tag whose attributes run over several lines is still found.
bool hasTag(const QString& text) {
  static const RE tag(QStringLiteral("<[a-zA-Z][\\s\\S]*?>"), RE::CaseInsensitiveOption);
  return tag.match(text).hasMatch();
}

// Changes its own copy, so the caller's colour stays as it was. The alpha is replaced, not
// multiplied: a half transparent colour given 0.3 ends at 0.3.
QColor withAlpha(QColor c, double alpha) {
  c.setAlphaF(alpha);
  return c;
}

QString px(double v) { return QString::number(v) + QStringLiteral("px"); }

// Elements inside a line of text: their tags join what stands on either side, as the
// rendered notice shows it ("**new**er" reads "newer"). Any other tag parts words.
bool joinsWords(const QString& name) {
  // Compared exactly and with case, so names must arrive in lower case. A name missing here makes
  // noticePlainText put a blank at its start tag and at its end tag; img is not listed, so a
  // dropped picture still parts the words around it.
  static const QStringList inlineNames = {
      QStringLiteral("a"),     QStringLiteral("abbr"), QStringLiteral("b"),      QStringLiteral("code"),
      QStringLiteral("del"),   QStringLiteral("em"),   QStringLiteral("font"),   QStringLiteral("i"),
      QStringLiteral("ins"),   QStringLiteral("kbd"),  QStringLiteral("mark"),   QStringLiteral("s"),
      QStringLiteral("small"), QStringLiteral("span"), QStringLiteral("strike"), QStringLiteral("strong"),
      QStringLiteral("sub"),   QStringLiteral("sup"),  QStringLiteral("u"),
  };
  return inlineNames.contains(name);
}

}  // namespace

bool looksLikeNoticeMarkdown(const QString& text) {
  if (text.trimmed().isEmpty()) return false;
  // "^" and "$" at every line; a carriage return ends a line too, and "." never
  // crosses a line end.
  constexpr auto ml = RE::MultilineOption;
  // Compiled once, on the first call, and shared by later ones. The white space after a mark
  // matters: "# news" is a heading and "#news" is not. Emphasis asks for no word edge, so "2 * 3 *
  // 4" matches through "* 3 *" and the whole notice is read as Markdown.
  static const RE patterns[] = {
      RE(QStringLiteral("(*ANYCRLF)^#{1,6}\\s"), ml),           // heading
      RE(QStringLiteral("(*ANYCRLF)\\*\\*.*\\*\\*"), ml),       // bold
      RE(QStringLiteral("(*ANYCRLF)\\*[^*\\n]+\\*"), ml),       // emphasis
      RE(QStringLiteral("(*ANYCRLF)\\[.*?\\]\\(.*?\\)"), ml),   // link
      RE(QStringLiteral("(*ANYCRLF)!\\[.*?\\]\\(.*?\\)"), ml),  // picture
      RE(QStringLiteral("(*ANYCRLF)^[-*+]\\s"), ml),            // bullet item
      RE(QStringLiteral("(*ANYCRLF)^\\d+\\.\\s"), ml),          // numbered item
      RE(QStringLiteral("(*ANYCRLF)^---+$"), ml),               // rule
      RE(QStringLiteral("(*ANYCRLF)^```"), ml),                 // code fence
      RE(QStringLiteral("(*ANYCRLF)`[^`]+`"), ml),              // inline code
      RE(QStringLiteral("(*ANYCRLF)^>\\s"), ml),                // quotation
      RE(QStringLiteral("(*ANYCRLF)^\\|.*\\|$"), ml),           // table row
  };
  // One match settles it, so the order of the patterns affects only how soon the answer is found,
  // not what it is.
  for (const RE& re : patterns)
    if (re.match(text).hasMatch()) return true;
  return false;
}

// The order of the tests is the rule: a notice written in tags that also holds "**new**" is
// converted as Markdown, and only one with no Markdown construct reaches the tag test. The last
// branch escapes the text before wrapping it, so a lone "<" or "&" is shown as a character.
QString resolveNoticeHtml(const QString& raw) {
  QString html;
  if (raw.trimmed().isEmpty())
    html = QString();
  else if (looksLikeNoticeMarkdown(raw))
    html = markdownToHtml(raw);
  else if (hasTag(raw))
    html = raw;
  else
    html = QStringLiteral("<p>") + escapePlainText(raw) + QStringLiteral("</p>");
  // Stands after all the branches so that converted Markdown and HTML as written pass the same
  // allow-list; a new branch has to assign html above this line. Trimming afterwards makes a
  // result of white space alone count as empty on the next line.
  html = sanitizeRichHtml(html).trimmed();
  return html.isEmpty() ? QStringLiteral("<p></p>") : html;
}

QString noticePlainText(const QString& raw) {
  if (raw.trimmed().isEmpty()) return {};
  QString text;
  for (const HtmlToken& token : tokenizeHtml(resolveNoticeHtml(raw))) {
    // References are decoded token by token, after the HTML has been split, so a decoded "<" stays
    // text and cannot be taken for a tag. Two paragraphs "One" and "Two" collect blanks at their
    // four tags and come out as "One Two" once the runs are folded.
    if (token.kind == HtmlToken::Kind::text)
      text += decodeHtmlEntities(token.text);
    else if (!joinsWords(token.name))
      text += u' ';
  }
  static const RE space(QStringLiteral("\\s+"));
  text.replace(space, QStringLiteral(" "));
  return text.trimmed();
}

std::vector<RichStyleEntry> buildNoticeHtmlStyles(const RichStyleColors& colors, const RichTextSizes& sizes) {
  const QColor onSurface = colors.onSurface;
  const QColor primary = colors.primary;
  // A scheme may lack these roles: the plain surface then stands in for the highest container, and
  // onBackground for the outline.
  const QColor highest = colors.surfaceContainerHighest.value_or(colors.surface);
  const QColor outline = colors.outline.value_or(colors.onBackground);
  const QColor tableBorder = withAlpha(outline, 0.3);
  const QString mono = QStringLiteral("\"JetBrainsMono\", monospace");
  const QString lineHeight = QStringLiteral("160%");

  using Props = std::vector<std::pair<QString, QString>>;
  // Margins: top, right, bottom, left, the way CSS lists them.
  auto margins = [](double top, double bottom, double left = 0) {
    // The left margin comes last in the parameters because it is usually 0, but it is written in
    // CSS order. All four sides are always given, so none is left to a default of the renderer.
    return Props{{QStringLiteral("margin-top"), px(top)},
                 {QStringLiteral("margin-right"), px(0)},
                 {QStringLiteral("margin-bottom"), px(bottom)},
                 {QStringLiteral("margin-left"), px(left)}};
  };
  auto padding = [](double vertical, double horizontal) {
    return Props{{QStringLiteral("padding-top"), px(vertical)},
                 {QStringLiteral("padding-right"), px(horizontal)},
                 {QStringLiteral("padding-bottom"), px(vertical)},
                 {QStringLiteral("padding-left"), px(horizontal)}};
  };
  // Appends the parts in order without merging them. A property given in two parts would stay in
  // the entry twice, and RichStyleEntry::value would return the first, so the parts of one entry
  // should not overlap.
  auto join = [](std::initializer_list<Props> parts) {
    Props out;
    for (const Props& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  // A size from the text theme wins over the fallback: h1 is 24px without headlineSmall and 28px
  // when that is 28.
  auto heading = [&](std::optional<double> size, double fallback, double top, double bottom) {
    return join({{{QStringLiteral("font-size"), px(size.value_or(fallback))},
                  {QStringLiteral("font-weight"), QStringLiteral("700")},
                  {QStringLiteral("color"), cssColor(onSurface)}},
                 margins(top, bottom)});
  };
  // Shared by th and td, so header and body cells keep the same padding and border; th adds its
  // weight and background after it.
  const Props cell =
      join({padding(4, 6), {{QStringLiteral("border"), QStringLiteral("1px solid ") + cssColor(tableBorder)}}});

  // Entries keep this order in the style sheet. The blockquote writes its left padding by hand
  // because the padding helper would set all four sides.
  return {
      {QStringLiteral("body"), join({margins(0, 0),
                                     padding(0, 0),
                                     {{QStringLiteral("font-size"), px(14)},
                                      {QStringLiteral("color"), cssColor(onSurface)},
                                      {QStringLiteral("line-height"), lineHeight}}})},
      {QStringLiteral("div"), join({margins(0, 0), padding(0, 0)})},
      {QStringLiteral("a"),
       {{QStringLiteral("color"), cssColor(primary)},
        {QStringLiteral("text-decoration"), QStringLiteral("underline")},
        {QStringLiteral("font-weight"), QStringLiteral("500")}}},
      {QStringLiteral("p"), join({margins(0, 8), {{QStringLiteral("line-height"), lineHeight}}})},
      {QStringLiteral("strong"),
       {{QStringLiteral("font-weight"), QStringLiteral("700")}, {QStringLiteral("color"), cssColor(primary)}}},
      {QStringLiteral("b"), {{QStringLiteral("font-weight"), QStringLiteral("700")}}},
      {QStringLiteral("h1"), heading(sizes.headlineSmall, 24, 16, 8)},
      {QStringLiteral("h2"), heading(sizes.titleLarge, 20, 12, 6)},
      {QStringLiteral("h3"), heading(sizes.titleMedium, 16, 8, 4)},
      {QStringLiteral("h4"), heading(sizes.titleSmall, 14, 8, 4)},
      {QStringLiteral("ul"), margins(4, 4)},
      {QStringLiteral("ol"), margins(4, 4)},
      {QStringLiteral("li"), join({margins(0, 2), {{QStringLiteral("line-height"), lineHeight}}})},
      {QStringLiteral("table"),
       join({margins(8, 8), {{QStringLiteral("border"), QStringLiteral("1px solid ") + cssColor(tableBorder)}}})},
      {QStringLiteral("thead"), {{QStringLiteral("background-color"), cssColor(withAlpha(highest, 0.5))}}},
      {QStringLiteral("th"), join({cell,
                                   {{QStringLiteral("font-weight"), QStringLiteral("700")},
                                    {QStringLiteral("background-color"),
                                     cssColor(withAlpha(colors.primaryContainer.value_or(primary), 0.3))}}})},
      {QStringLiteral("td"), cell},
      {QStringLiteral("code"),
       {{QStringLiteral("font-family"), mono},
        {QStringLiteral("font-size"), px(13)},
        {QStringLiteral("background-color"), cssColor(withAlpha(highest, 0.5))}}},
      {QStringLiteral("pre"), join({margins(8, 8),
                                    padding(8, 8),
                                    {{QStringLiteral("font-family"), mono},
                                     {QStringLiteral("background-color"), cssColor(withAlpha(highest, 0.3))}}})},
      {QStringLiteral("blockquote"),
       join({margins(8, 8, 4),
             {{QStringLiteral("padding-left"), px(8)},
              {QStringLiteral("border-left"), QStringLiteral("3px solid ") + cssColor(withAlpha(primary, 0.5))},
              {QStringLiteral("color"), cssColor(colors.onSurfaceVariant.value_or(onSurface))},
              {QStringLiteral("font-style"), QStringLiteral("italic")}}})},
      {QStringLiteral("hr"),
       join({margins(12, 12),
             {{QStringLiteral("border-top"), QStringLiteral("1px solid ") + cssColor(withAlpha(outline, 0.5))}}})},
      {QStringLiteral("img"), margins(8, 8)},
  };
}

QString noticeImageFailureText(const QString& failure, const QString& alt) {
  return alt.isEmpty() ? failure : failure + u' ' + alt;
}

}  // namespace qor::kit
