#pragma once
// Panel texts (notices, plan descriptions, articles) arrive as plain text, Markdown,
// an HTML fragment, a whole HTML document or HTML with Markdown headings mixed in,
// without saying which. These pure functions turn any of them into one HTML text
// that the rich text renderer can show. None keeps state and none fails.

#include <QString>

namespace qor::kit {

// True for a whole HTML document or a text with at least two structural tags.
bool looksLikeHtmlDocument(const QString& text);
// True for text that reads as Markdown rather than HTML or plain text.
bool looksLikeMarkdown(const QString& text);

// The whole normalisation: Markdown is converted, HTML cleaned, plain text escaped
// into one paragraph, and the result passed through the allow-list sanitiser.
// Never empty: a blank or fully removed text gives "<p></p>".
QString resolveRichHtmlData(const QString& raw);

// The clean-up of panel HTML before it reaches the renderer.
QString prepareHtmlForRenderer(const QString& html);
// Drops an outer div whose class list holds custom-html-style.
QString unwrapCustomHtmlStyleShell(const QString& text);
// Rewrites lines of the form "# Title" outside tags into heading elements.
QString preprocessHybridMarkdownHeaders(const QString& text);
// "&" -> "&amp;", "<" -> "&lt;", ">" -> "&gt;"; quotes and line breaks stay.
QString escapePlainText(const QString& text);

// GitHub-flavoured Markdown (tables, strikethrough, autolinks) to HTML; raw HTML
// tags in the Markdown pass through, apart from those the tag filter disarms.
QString markdownToHtml(const QString& markdown);

}  // namespace qor::kit
