/*
 * Turns raw panel text into the HTML that the rich view shows. resolveRichHtmlData() ties the
 * steps together: it trims the text, sorts it into Markdown, HTML or plain text, converts it by
 * the matching route and passes the result through sanitizeRichHtml(). The sorting works by
 * patterns, so the order of the tests decides mixed input. Apart from the compiled patterns and
 * the one-time cmark registration, nothing is kept between calls.
 */
#include "kit/rich/rich_text.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <cstdlib>
#include <mutex>

#include <QRegularExpression>
#include <QStringList>

#include "kit/rich/html_sanitizer.h"

namespace qor::kit {

namespace {

using RE = QRegularExpression;
constexpr auto ci = RE::CaseInsensitiveOption;
constexpr auto ml = RE::MultilineOption;

int countMatches(const RE& re, const QString& text) {
  int n = 0;
  for (auto it = re.globalMatch(text); it.hasNext(); it.next()) ++n;
  return n;
}

QString removeAll(QString text, const RE& re) { return text.remove(re); }

bool hasTag(const QString& text) {
  // A letter must follow the bracket, so a comparison sign before a space is no tag; a tag may run
  // over several lines.
  static const RE tag(QStringLiteral("<[a-zA-Z][\\s\\S]*?>"), ci);
  return tag.match(text).hasMatch();
}

}  // namespace

bool looksLikeHtmlDocument(const QString& text) {
  QString lead = text;
  qsizetype i = 0;
  while (i < lead.size() && lead.at(i).isSpace()) ++i;
  lead = lead.mid(i).toLower();
  if (lead.startsWith(QStringLiteral("<!doctype")) || lead.startsWith(QStringLiteral("<html"))) return true;
  static const RE body(QStringLiteral("<body[\\s>]"), ci);
  if (body.match(text).hasMatch()) return true;
  // Opening and closing tags both count, so one div pair reaches 2 while a lone img stays at 1.
  static const RE structural(QStringLiteral("</?(?:div|p|h[1-6]|ul|ol|li|table|img|a|span|section|article)\\b"), ci);
  return countMatches(structural, text) >= 2;
}

bool looksLikeMarkdown(const QString& text) {
  if (text.trimmed().isEmpty()) return false;
  // HTML is ruled out first, so that dashes or stars in its text do not make it Markdown.
  if (looksLikeHtmlDocument(text)) return false;
  static const RE block(QStringLiteral("<\\s*(?:img|div|p|h[1-6]|ul|ol|blockquote|table)\\b"), ci);
  if (block.match(text).hasMatch()) return false;
  // One inline element may stand in Markdown; two opening tags, whatever their names, make the
  // text HTML.
  static const RE opening(QStringLiteral("<[a-z][a-z0-9]*\\b"), ci);
  if (hasTag(text) && countMatches(opening, text) >= 2) return false;
  // Panel texts may end their lines with CR LF: a carriage return ends a line too,
  // for "^", "$" and ".".
  static const RE markers[] = {
      RE(QStringLiteral("(*ANYCRLF)^#{1,6}\\s"), ml),          RE(QStringLiteral("\\*\\*[^*\\n]+\\*\\*"), ml),
      RE(QStringLiteral("(*ANYCRLF)!\\[.*?\\]\\(.*?\\)"), ml), RE(QStringLiteral("(*ANYCRLF)^\\s*[-*+]\\s+\\S"), ml),
      RE(QStringLiteral("(*ANYCRLF)^\\s*\\d+\\.\\s+\\S"), ml), RE(QStringLiteral("(*ANYCRLF)^```"), ml),
      RE(QStringLiteral("(*ANYCRLF)^\\|.*\\|$"), ml),
  };
  // One marker is enough: a single line "- item" makes the whole text Markdown.
  for (const RE& re : markers)
    if (re.match(text).hasMatch()) return true;
  // Unmarked text of four or more lines, blank ones included, also counts as Markdown, which makes
  // paragraphs at the blank lines.
  return text.split(u'\n').size() > 3 && !text.contains(u'<');
}

QString escapePlainText(const QString& text) {
  QString out = text;
  // The ampersand comes first; done later, it would escape the entities of the other two again.
  out.replace(u'&', QStringLiteral("&amp;"));
  out.replace(u'<', QStringLiteral("&lt;"));
  out.replace(u'>', QStringLiteral("&gt;"));
  return out;
}

QString unwrapCustomHtmlStyleShell(const QString& text) {
  const QString t = text.trimmed();
  // The inner group is greedy and the closing tag must end the text, so nested div elements stay
  // whole in the result.
  static const RE shell(QStringLiteral("^<div[^>]*class=\"[^\"]*custom-html-style[^\"]*\"[^>]*>([\\s\\S]*)</div>\\s*$"),
                        ci);
  const auto m = shell.match(t);
  return m.hasMatch() ? m.captured(1).trimmed() : t;
}

QString preprocessHybridMarkdownHeaders(const QString& text) {
  static const RE heading(QStringLiteral("^(#{1,6})\\s+(.+)$"));
  QStringList lines = text.split(u'\n');
  for (QString& line : lines) {
    // Testing the trimmed line keeps indentation or a trailing carriage return from hiding a
    // heading; other lines stay as they were.
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(u'<')) continue;
    const auto m = heading.match(t);
    if (!m.hasMatch()) continue;
    // The number of hash signs is the level: "## Sizes" gives an h2 element holding "Sizes". Seven
    // signs, or no space after them, leave the line alone.
    const QString n = QString::number(m.capturedLength(1));
    line = QStringLiteral("<h") + n + u'>' + m.captured(2).trimmed() + QStringLiteral("</h") + n + u'>';
  }
  return lines.join(u'\n');
}

QString prepareHtmlForRenderer(const QString& html) {
  QString t = html.trimmed();
  if (t.isEmpty()) return {};
  t = unwrapCustomHtmlStyleShell(t);
  t = preprocessHybridMarkdownHeaders(t);
  if (t.startsWith(QChar(0xFEFF))) t.remove(0, 1);

  static const RE doctype(QStringLiteral("<!DOCTYPE[^>]*>"), ci);
  static const RE style(QStringLiteral("<style[^>]*>[\\s\\S]*?</style>"), ci);
  static const RE head(QStringLiteral("<head[^>]*>[\\s\\S]*?</head>"), ci);
  static const RE body(QStringLiteral("<body[^>]*>([\\s\\S]*?)</body>"), ci);
  static const RE htmlTag(QStringLiteral("</?html[^>]*>"), ci);
  static const RE script(QStringLiteral("<script[^>]*>[\\s\\S]*?</script>"), ci);
  static const RE link(QStringLiteral("<link[^>]*\\/?>"), ci);
  static const RE meta(QStringLiteral("<meta[^>]*\\/?>"), ci);
  static const RE title(QStringLiteral("<title[^>]*>[\\s\\S]*?</title>"), ci);
  static const RE linkButton(QStringLiteral("<a(\\s[^>]*)>\\s*<button[^>]*>([\\s\\S]*?)</button>\\s*</a>"), ci);
  static const RE button(QStringLiteral("<button([^>]*)>([\\s\\S]*?)</button>"), ci);
  static const RE emptyIcon(QStringLiteral("<i[^>]*class=\"[^\"]*fa[^\"]*\"[^>]*>\\s*</i>"), ci);

  t = removeAll(t, doctype);
  t = removeAll(t, style);
  t = removeAll(t, head);
  // With a body element only its inside is kept; without one just the html tags go and their
  // content stays.
  if (const auto m = body.match(t); m.hasMatch())
    t = m.captured(1).trimmed();
  else
    t = removeAll(t, htmlTag);
  t = removeAll(t, script);
  t = removeAll(t, link);
  t = removeAll(t, meta);
  t = removeAll(t, title);
  // Buttons inside links come first, as the next step turns buttons into spans and this pattern
  // would then find none. The inner button loses its attributes, while a button on its own hands
  // them to its span.
  t.replace(linkButton, QStringLiteral("<a\\1 class=\"html-import-btn\"><span class=\"html-btn\">\\2</span></a>"));
  t.replace(button, QStringLiteral("<span class=\"html-btn\"\\1>\\2</span>"));
  t = removeAll(t, emptyIcon);
  return t.trimmed();
}

QString markdownToHtml(const QString& markdown) {
  static std::once_flag registered;
  std::call_once(registered, [] { cmark_gfm_core_extensions_ensure_registered(); });

  // Raw HTML in the Markdown source stays in the output with this option, so the result relies on
  // the sanitising in resolveRichHtmlData().
  const int options = CMARK_OPT_UNSAFE;
  cmark_parser* parser = cmark_parser_new(options);
  // Extensions take part in parsing and must be attached before the text is fed; a name that is
  // not found is skipped.
  for (const char* name : {"table", "strikethrough", "autolink", "tagfilter"})
    if (cmark_syntax_extension* ext = cmark_find_syntax_extension(name))
      cmark_parser_attach_syntax_extension(parser, ext);
  const QByteArray utf8 = markdown.toUtf8();
  cmark_parser_feed(parser, utf8.constData(), static_cast<size_t>(utf8.size()));
  cmark_node* doc = cmark_parser_finish(parser);
  // The extension list belongs to the parser, so rendering comes before the parser is freed.
  char* rendered = cmark_render_html(doc, options, cmark_parser_get_syntax_extensions(parser));
  const QString html = QString::fromUtf8(rendered);
  // The rendered text comes from cmark's default allocator and must go back to it.
  cmark_get_default_mem_allocator()->free(rendered);
  cmark_node_free(doc);
  cmark_parser_free(parser);
  return html;
}

QString resolveRichHtmlData(const QString& raw) {
  const QString text = raw.trimmed();
  QString html;
  if (text.isEmpty())
    html = QString();
  else if (looksLikeMarkdown(text))
    html = markdownToHtml(text);
  else if (hasTag(text))
    html = prepareHtmlForRenderer(text);
  else
    html = QStringLiteral("<p>") + escapePlainText(text) + QStringLiteral("</p>");
  html = sanitizeRichHtml(html).trimmed();
  // Blank input, or input of which the sanitiser leaves nothing, gives an empty paragraph, so the
  // result is never an empty text.
  return html.isEmpty() ? QStringLiteral("<p></p>") : html;
}

}  // namespace qor::kit
