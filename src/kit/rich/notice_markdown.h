#pragma once
// Panel notices (the dashboard's notice dialog and the notices page) arrive as
// Markdown, HTML or plain text without saying which. Their own rules decide: a
// notice is Markdown as soon as one Markdown construct appears anywhere in it (a
// single emphasised word is enough), HTML when it holds a tag, else one paragraph.
// The result always passes the allow-list sanitiser, and the notices have their own
// style table (tighter than the articles').

#include <vector>

#include <QString>

#include "kit/rich/rich_document.h"

namespace qor::kit {

// True when the text (not blank) holds any of the Markdown constructs: a heading,
// bold, emphasis, a link, a picture, a bullet or numbered item, a rule, a code fence,
// inline code, a quotation or a table row. Lines end at line feeds (and carriage
// returns).
bool looksLikeNoticeMarkdown(const QString& text);

// The notice as sanitised HTML: Markdown converted (inline HTML kept, then cleaned),
// HTML as written, anything else escaped into one paragraph. Never empty: a blank or
// fully removed text gives "<p></p>".
QString resolveNoticeHtml(const QString& raw);

// The notice as one line of plain text, read the way the HTML above reads it: the
// Markdown marks and tags gone (a tag inside a line joins its neighbours, any other
// leaves a blank), pictures gone, character references decoded, runs of white space
// one blank, trimmed. Empty when nothing is left.
QString noticePlainText(const QString& raw);

// The notices' style table, in table order; built anew on every call.
std::vector<RichStyleEntry> buildNoticeHtmlStyles(const RichStyleColors& colors, const RichTextSizes& sizes);

// What a picture that failed to load says: the failure text, then the picture's alt
// text after a blank when it has one.
QString noticeImageFailureText(const QString& failure, const QString& alt);

}  // namespace qor::kit
