/*
 * Runs a text editor over a QTextDocument: loading in pieces, folding, find, clipboard, imports
 * and the dirty flag. A fold takes its lines out of the document and leaves one mark character
 * whose format carries the fold's id; hidden_ keeps the text by id, and folds_ lists the marks
 * present, in position order. Document positions match offsets in text() only while nothing is
 * folded, so openFind() unfolds first. The document's signals keep folds, dirty flag and matches
 * current, so editing methods only edit. While loading_ is set, folding and the dirty check are
 * held back.
 */
#include "views/code_editor_model.h"

#include <algorithm>

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickTextDocument>
#include <QRegularExpression>
#include <QTextBlock>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>

#include "base/async.h"
#include "base/failure.h"
#include "common/print.h"
#include "common/utils.h"
#include "l10n/app_localizations.h"
#include "panel/request.h"
#include "view/file_picker.h"

namespace qor::views {

std::vector<TextMatch> findMatches(const QString& text, const QString& pattern, bool caseSensitive, bool regex) {
  std::vector<TextMatch> out;
  if (pattern.isEmpty()) return out;
  if (regex) {
    QRegularExpression re(
        pattern, caseSensitive ? QRegularExpression::NoPatternOption : QRegularExpression::CaseInsensitiveOption);
    // A half-typed pattern such as "(" is invalid and simply finds nothing.
    if (!re.isValid()) return out;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
      const auto m = it.next();
      // Empty matches are dropped: x* also matches where there is no x, and such a match has
      // nothing to select.
      if (m.capturedLength() > 0) out.push_back({int(m.capturedStart()), int(m.capturedLength())});
    }
    return out;
  }
  const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  // The search goes on after the end of each match, so matches do not overlap: "aa" in "aaaa" is
  // found at 0 and 2, not at 1.
  for (qsizetype at = text.indexOf(pattern, 0, cs); at >= 0; at = text.indexOf(pattern, at + pattern.size(), cs))
    out.push_back({int(at), int(pattern.size())});
  return out;
}

QString findCounterText(std::optional<int> current, int count) {
  if (!current || count <= 0) return AppLocalizations::current().none();
  // The index counts from 0 and the display from 1, so index 0 of 3 reads "1/3".
  return QStringLiteral("%1/%2").arg(*current + 1).arg(count);
}

// Without a selection only paste is offered; selectAll appears only when part of the text is
// selected.
QStringList selectionMenuEntries(const QString& selectedText, bool wholeTextSelected) {
  const bool some = !selectedText.isEmpty();
  QStringList out;
  if (some) out << QStringLiteral("copy");
  out << QStringLiteral("paste");
  if (some) out << QStringLiteral("cut");
  if (some && !wholeTextSelected) out << QStringLiteral("selectAll");
  return out;
}

// An empty result means the link is accepted; importUrl() starts no request otherwise.
QString importUrlError(const QString& text) {
  auto& l = AppLocalizations::current();
  if (text.isEmpty()) return l.emptyTip(l.value());
  if (!StringExtension::isUrl(text)) return l.urlTip(l.value());
  return {};
}

namespace {
// A tab counts as one, like a space, so indents are compared by their number of characters.
int indentOf(const QString& line) {
  int n = 0;
  while (n < line.size() && (line[n] == u' ' || line[n] == u'\t')) ++n;
  return n;
}
bool blank(const QString& line) { return line.trimmed().isEmpty(); }
// The change of bracket depth over a line, outside quoted texts and comments.
int depthChange(const QString& line) {
  // Opening brackets minus closing ones: "a: [1, {b: 2}" gives 1, and "} else {" gives 0.
  int depth = 0;
  QChar quote;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (!quote.isNull()) {
      // A backslash also skips the character after it, so an escaped quote does not end the quoted
      // text.
      if (c == u'\\')
        ++i;
      else if (c == quote)
        quote = QChar();
      continue;
    }
    if (c == u'"' || c == u'\'' || c == u'`')
      quote = c;
    else if (c == u'#' || (c == u'/' && i + 1 < line.size() && line[i + 1] == u'/'))
      break;
    else if (c == u'{' || c == u'[' || c == u'(')
      ++depth;
    else if (c == u'}' || c == u']' || c == u')')
      --depth;
  }
  return depth;
}
}  // namespace

// Gives the last line to hide under a head line, or -1 when there is nothing to fold. Brackets
// decide when the head leaves one open; otherwise the deeper indented lines below it do.
int foldEnd(const std::function<QString(int)>& lineAt, int lineCount, int line) {
  if (line < 0 || line >= lineCount) return -1;
  const QString head = lineAt(line);
  if (blank(head)) return -1;
  int depth = depthChange(head);
  if (depth > 0) {
    for (int n = line + 1; n < lineCount; ++n) {
      depth += depthChange(lineAt(n));
      // The closing line stays in view; the lines between it and the head are hidden.
      if (depth <= 0) return n - 1 > line ? n - 1 : -1;
    }
    // The bracket is never closed, and indentation is not tried in its place.
    return -1;
  }
  const int indent = indentOf(head);
  int last = -1;
  for (int n = line + 1; n < lineCount; ++n) {
    const QString next = lineAt(n);
    // A blank line neither ends the block nor extends it, so blank lines after the last indented
    // one stay in view.
    if (blank(next)) continue;
    if (indentOf(next) <= indent) break;
    last = n;
  }
  return last;
}

CodeEditorModel::CodeEditorModel(QObject* parent) : PageModel(parent) {}

QString CodeEditorModel::lineAt(int line) const {
  return document_ ? document_->findBlockByNumber(line).text() : QString();
}

int CodeEditorModel::lineCount() const { return document_ ? document_->blockCount() : 0; }

int CodeEditorModel::foldIdAt(int position) const {
  if (!document_ || document_->characterAt(position) != QChar(kFoldMark)) return -1;
  QTextCursor c(document_);
  // charFormat() describes the character before the cursor, so the cursor has to stand just after
  // the mark.
  c.setPosition(position + 1);
  const QTextCharFormat format = c.charFormat();
  if (!format.hasProperty(kFoldProperty)) return -1;
  const int id = format.intProperty(kFoldProperty);
  // Only ids still in hidden_ count as folds, which lets the users of folds_ call hidden_.at()
  // without a check.
  return hidden_.contains(id) ? id : -1;
}

const CodeEditorModel::Fold* CodeEditorModel::foldAt(int line) const {
  for (const Fold& f : folds_)
    if (f.at.blockNumber() == line) return &f;
  return nullptr;
}

bool CodeEditorModel::canFold(int line) const {
  // Folding waits until the last piece is loaded and find is closed, as matches are offsets into
  // the whole text.
  return !loading_ && !findOpen_ && foldEnd([this](int n) { return lineAt(n); }, lineCount(), line) > line;
}

void CodeEditorModel::fold(int line) {
  if (!canFold(line) || isFolded(line)) return;
  const int end = foldEnd([this](int n) { return lineAt(n); }, lineCount(), line);
  const QTextBlock head = document_->findBlockByNumber(line);
  const QTextBlock last = document_->findBlockByNumber(end);
  const int from = head.position() + head.length() - 1;
  const int to = last.position() + last.length() - 1;
  Hidden hidden;
  // Folds inside the range are written out in full, so unfolding the outer one shows their lines
  // open.
  appendWhole(hidden.text, from, to);
  // The hidden text begins with the break after the head, so its breaks count the hidden lines:
  // "\n  b\n  c" has 2.
  hidden.lines = int(hidden.text.count(u'\n'));
  const int id = nextFold_++;
  // Must be stored before the mark is inserted, because onContentsChange() accepts a mark only
  // when its id is in hidden_.
  hidden_.emplace(id, std::move(hidden));
  QTextCursor cursor(document_);
  cursor.setPosition(from);
  cursor.setPosition(to, QTextCursor::KeepAnchor);
  QTextCharFormat format;
  format.setProperty(kFoldProperty, id);
  // The mark and the text it takes out are one step of the history.
  cursor.beginEditBlock();
  cursor.insertText(QString(QChar(kFoldMark)), format);
  cursor.endEditBlock();
}

void CodeEditorModel::unfold(int line) {
  const Fold* fold = foldAt(line);
  if (!fold) return;
  // Position and text are copied before the edit: replacing the mark makes onContentsChange()
  // erase the entry that fold points to.
  const int position = fold->at.position();
  const QString text = hidden_.at(fold->id).text;
  QTextCursor cursor(document_);
  cursor.setPosition(position);
  cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
  cursor.beginEditBlock();
  // The empty format keeps the returning text from taking over the mark's fold property.
  cursor.insertText(text, QTextCharFormat());
  cursor.endEditBlock();
}

void CodeEditorModel::toggleFold(int line) {
  if (isFolded(line))
    unfold(line);
  else
    fold(line);
}

void CodeEditorModel::unfoldAll() {
  // From the last mark back, so the positions of the ones before stay put.
  while (!folds_.empty()) unfold(folds_.back().at.blockNumber());
}

int CodeEditorModel::blockAround(int line) const {
  if (loading_) return -1;
  const auto at = [this](int n) { return lineAt(n); };
  for (int n = std::min(line, lineCount() - 1); n >= 0; --n) {
    const int end = foldEnd(at, lineCount(), n);
    if (end >= std::max(line, n + 1) && !isFolded(n)) return n;
  }
  return -1;
}

int CodeEditorModel::realLine(int shown) const {
  int real = shown;
  for (const Fold& f : folds_)
    if (f.at.blockNumber() < shown) real += hidden_.at(f.id).lines;
  return real;
}

void CodeEditorModel::onContentsChange(int position, int /*removed*/, int added) {
  // A fold whose mark went (deleted, or an undo took it out) is dropped; a mark that
  // came (a fold, or an undo or redo bringing one back) is found where the text
  // came. Each fold counts once: a copy of a mark, typed after it with its format,
  // is plain text.
  const auto dead =
      std::remove_if(folds_.begin(), folds_.end(), [this](const Fold& f) { return foldIdAt(f.at.position()) != f.id; });
  bool changed = dead != folds_.end();
  // Only the list entry goes. The text stays in hidden_, since an undo can bring the mark back and
  // needs it.
  folds_.erase(dead, folds_.end());
  if (!hidden_.empty() && added > 0) {
    // A cursor cannot stand beyond characterCount() - 1, so the end is capped there.
    const int end = std::min(position + added, document_->characterCount() - 1);
    QTextCursor came(document_);
    came.setPosition(position);
    came.setPosition(std::max(position, end), QTextCursor::KeepAnchor);
    const QString text = came.selectedText();
    for (qsizetype i = text.indexOf(QChar(kFoldMark)); i >= 0; i = text.indexOf(QChar(kFoldMark), i + 1)) {
      // The selected text has one character for each document position, so the index can be added
      // directly.
      const int p = position + int(i);
      const int id = foldIdAt(p);
      if (id < 0 || std::any_of(folds_.begin(), folds_.end(), [id](const Fold& f) { return f.id == id; })) continue;
      // A QTextCursor moves along with edits made before it, so the fold keeps following its mark.
      QTextCursor at(document_);
      at.setPosition(p);
      folds_.push_back({id, at});
      changed = true;
    }
  }
  if (!changed) return;
  // appendWhole() walks the folds from front to back and unfoldAll() starts at the last, so both
  // need this order.
  std::sort(folds_.begin(), folds_.end(),
            [](const Fold& a, const Fold& b) { return a.at.position() < b.at.position(); });
  emit foldsChanged();
}

void CodeEditorModel::clearFolds() {
  const bool had = !folds_.empty();
  folds_.clear();
  hidden_.clear();
  if (had) emit foldsChanged();
}

// Appends the text from position up to, but not including, end, with each mark replaced by its
// hidden text: "a:", a mark and "\nd" come out as "a:\n  b\n  c\nd".
void CodeEditorModel::appendWhole(QString& out, int position, int end) const {
  if (!document_ || end <= position) return;
  QTextCursor range(document_);
  int from = position;
  const auto plain = [&](int a, int b) {
    if (b <= a) return;
    range.setPosition(a);
    range.setPosition(b, QTextCursor::KeepAnchor);
    // The document's own line separators are line breaks in the text.
    out += range.selectedText().replace(QChar::ParagraphSeparator, u'\n');
  };
  for (const Fold& f : folds_) {
    const int at = f.at.position();
    if (at < position || at >= end) continue;
    plain(from, at);
    out += hidden_.at(f.id).text;
    // Continues after the mark, which must not show up in the result.
    from = at + 1;
  }
  plain(from, end);
}

QString CodeEditorModel::textOf(int start, int end) const {
  QString out;
  // The ends may come in either order, as in a selection drawn backwards.
  appendWhole(out, std::min(start, end), std::max(start, end));
  return out;
}

void CodeEditorModel::copy(int start, int end) {
  if (start == end) return;
  if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(textOf(start, end));
}

void CodeEditorModel::cut(int start, int end) {
  if (!document_ || start == end) return;
  // Copying comes first, since it needs the folds in the range, and the removal drops them.
  copy(start, end);
  QTextCursor cursor(document_);
  cursor.setPosition(std::min(start, end));
  cursor.setPosition(std::max(start, end), QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
}

void CodeEditorModel::setDocument(QQuickTextDocument* document) {
  if (quickDocument_ == document) return;
  quickDocument_ = document;
  setTextDocument(document ? document->textDocument() : nullptr);
  emit documentChanged();
}

void CodeEditorModel::setTextDocument(QTextDocument* document) {
  // Otherwise a document left behind would go on reporting positions that mean nothing in the new
  // one.
  for (auto& c : connections_) disconnect(c);
  connections_.clear();
  document_ = document;
  if (document_) {
    // A document tells where it changed only once it has a layout; a view's has one,
    // a plain one gets the default.
    document_->documentLayout();
    // contentsChange comes before contentsChanged, so folds_ is already up to date when the dirty
    // check reads it.
    connections_.push_back(
        connect(document_, &QTextDocument::contentsChange, this, &CodeEditorModel::onContentsChange));
    connections_.push_back(connect(document_, &QTextDocument::contentsChanged, this, [this] { onContentsChanged(); }));
    connections_.push_back(connect(document_, &QTextDocument::undoAvailable, this, &CodeEditorModel::historyChanged));
    connections_.push_back(connect(document_, &QTextDocument::redoAvailable, this, &CodeEditorModel::historyChanged));
  }
  loadInitialText();
  emit historyChanged();
}

void CodeEditorModel::setInitialTitle(const QString& title) {
  if (initialTitle_ == title) return;
  initialTitle_ = title;
  // The edited title is replaced too, so a title typed before this call is lost.
  title_ = title;
  emit titleChanged();
  emit dirtyChanged();
}

void CodeEditorModel::setInitialText(const QString& text) {
  if (initialText_ == text) return;
  initialText_ = text;
  loadInitialText();
}

namespace {
// Where a piece that starts at `from` ends: after the line break at or past `size`
// characters, or at the end of the text.
qsizetype pieceEnd(const QString& text, qsizetype from, qsizetype size) {
  // Pieces end at a line break, so no line is split. With size 10 and 25 characters with breaks at
  // 4, 12 and 20, the first piece ends at 13 and the second at 25, as no break follows position
  // 23.
  if (text.size() - from <= size) return text.size();
  const qsizetype lineEnd = text.indexOf(u'\n', from + size);
  return lineEnd < 0 ? text.size() : lineEnd + 1;
}
}  // namespace

void CodeEditorModel::loadInitialText() {
  // Outdates a piece that is still queued: loadNextPiece() stops when its number is no longer the
  // current one.
  ++loadGeneration_;
  if (!document_) {
    onContentsChanged();
    return;
  }
  const bool wasLoading = loading_;
  // The hidden texts belong to the old text's marks and history, and both end with this reload.
  clearFolds();
  // The opening text is no step of the history.
  document_->setUndoRedoEnabled(false);
  loaded_ = pieceEnd(initialText_, 0, kLoadPiece);
  // Set before the text goes in, because the document's signals arrive during setPlainText() and a
  // part must not be compared with the whole.
  loading_ = loaded_ < initialText_.size();
  document_->setPlainText(initialText_.left(loaded_));
  if (loading_) {
    const quint64 generation = loadGeneration_;
    // Queued rather than called, so the event loop can paint and take input between pieces.
    QMetaObject::invokeMethod(
        this, [this, generation] { loadNextPiece(generation); }, Qt::QueuedConnection);
  } else {
    document_->setUndoRedoEnabled(true);
  }
  if (wasLoading != loading_) emit loadingChanged();
  onContentsChanged();
  emit historyChanged();
}

void CodeEditorModel::loadNextPiece(quint64 generation) {
  if (generation != loadGeneration_ || !document_ || !loading_) return;
  const qsizetype end = pieceEnd(initialText_, loaded_, kLoadPiece);
  QTextCursor cursor(document_);
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(initialText_.mid(loaded_, end - loaded_));
  loaded_ = end;
  if (loaded_ < initialText_.size()) {
    QMetaObject::invokeMethod(
        this, [this, generation] { loadNextPiece(generation); }, Qt::QueuedConnection);
    return;
  }
  // Cleared before onContentsChanged(), which returns early while it is set.
  loading_ = false;
  // Switched on only after the last piece, so no piece becomes an undo step.
  document_->setUndoRedoEnabled(true);
  emit loadingChanged();
  onContentsChanged();
  emit dirtyChanged();
  emit historyChanged();
}

void CodeEditorModel::setTitle(const QString& title) {
  if (title_ == title) return;
  const bool before = saveEnabled();
  title_ = title;
  emit titleChanged();
  // dirtyChanged also announces a change of saveEnabled(), which the title can cause without any
  // edit to the text.
  if (before != saveEnabled()) emit dirtyChanged();
}

QString CodeEditorModel::text() const {
  if (!document_) return {};
  if (folds_.empty()) return document_->toPlainText();
  QString out;
  out.reserve(document_->characterCount() * 2);
  // The last character of a QTextDocument is its own closing separator and not part of the text,
  // hence the - 1.
  appendWhole(out, 0, document_->characterCount() - 1);
  return out;
}

bool CodeEditorModel::canUndo() const { return document_ && document_->isUndoAvailable(); }
bool CodeEditorModel::canRedo() const { return document_ && document_->isRedoAvailable(); }
void CodeEditorModel::undo() {
  if (document_) document_->undo();
}
void CodeEditorModel::redo() {
  if (document_) document_->redo();
}

void CodeEditorModel::onContentsChanged() {
  if (loading_) return;
  // The whole text is compared only when the lengths agree: a large profile costs
  // one comparison per edit, not one copy per key.
  bool dirty = false;
  if (document_) {
    // Finds the whole text's length without building it, by swapping each one-character mark for
    // its hidden text. In the example under fold(), 5 characters shown and 8 hidden give 5 + 8 - 1
    // = 12.
    qsizetype length = document_->characterCount() - 1;
    for (const Fold& f : folds_) length += hidden_.at(f.id).text.size() - 1;
    dirty = length != initialText_.size() || text() != initialText_;
  } else {
    dirty = !initialText_.isEmpty();
  }
  if (dirty != dirty_) {
    dirty_ = dirty;
    emit dirtyChanged();
  }
  if (findOpen_) refreshMatches(true);
}

void CodeEditorModel::refreshMatches(bool keepIndex) {
  // Keeping the index keeps the match's number, not its place in the text: index 4 with only 3
  // matches left becomes 2.
  const std::optional<int> before = current_;
  // With find closed the list is emptied, which is how closeFind() drops its matches.
  matches_ = findOpen_ ? findMatches(text(), pattern_, caseSensitive_, regex_) : std::vector<TextMatch>();
  if (matches_.empty())
    current_.reset();
  else if (keepIndex && before)
    current_ = std::min(*before, int(matches_.size()) - 1);
  else
    current_ = 0;
  emit findChanged();
}

void CodeEditorModel::selectCurrent() {
  if (!current_) return;
  // The index is valid because refreshMatches() leaves current_ set only when matches_ has an
  // entry for it.
  const TextMatch m = matches_[std::size_t(*current_)];
  emit matchSelected(m.start, m.start + m.length);
}

void CodeEditorModel::setFindPattern(const QString& pattern) {
  if (pattern_ == pattern) return;
  pattern_ = pattern;
  refreshMatches(false);
  selectCurrent();
}

void CodeEditorModel::openFind(const QString& selectedText) {
  // Find works on the whole text.
  unfoldAll();
  const bool wasOpen = findOpen_;
  findOpen_ = true;
  // Only a selection within one line becomes the pattern; otherwise the previous pattern stays.
  // Both break characters are tested because a QTextCursor's selected text uses the paragraph
  // separator.
  if (!selectedText.isEmpty() && !selectedText.contains(QChar::ParagraphSeparator) && !selectedText.contains(u'\n'))
    pattern_ = selectedText;
  // Opening starts at the first match, while a repeated call with find already open keeps the
  // current one.
  refreshMatches(wasOpen);
}

void CodeEditorModel::closeFind() {
  if (!findOpen_) return;
  findOpen_ = false;
  refreshMatches(false);
}

void CodeEditorModel::toggleCaseSensitive() {
  caseSensitive_ = !caseSensitive_;
  refreshMatches(false);
}

void CodeEditorModel::toggleRegex() {
  regex_ = !regex_;
  refreshMatches(false);
}

void CodeEditorModel::findNext() {
  if (!current_) return;
  current_ = (*current_ + 1) % int(matches_.size());
  emit findChanged();
  selectCurrent();
}

void CodeEditorModel::findPrevious() {
  if (!current_) return;
  const int n = int(matches_.size());
  // Adding n avoids a negative index, as -1 % 3 is -1 in C++: from 0 of 3 this gives (0 - 1 + 3) %
  // 3 = 2.
  current_ = (*current_ - 1 + n) % n;
  emit findChanged();
  selectCurrent();
}

void CodeEditorModel::replaceAll(const QString& text) {
  if (!document_) return;
  // Edits through a cursor because setPlainText() would clear the history; as one edit block, the
  // replacement is undone in one step.
  QTextCursor cursor(document_);
  cursor.beginEditBlock();
  cursor.select(QTextCursor::Document);
  cursor.insertText(text);
  cursor.endEditBlock();
}

void CodeEditorModel::importFile() {
  view::FilePicker* picker = view::filePicker();
  if (!picker) return;
  spawn([this, picker](view::Alive alive) -> QCoro::Task<> {
    const std::optional<view::PickedFile> picked = co_await picker->pickFile();
    // The model may be gone by the time the picker answers, so alive is tested before any member
    // is used.
    if (!alive || !picked) co_return;
    QStringDecoder decoder(QStringDecoder::Utf8);
    // Assigning to a QString is what runs the decoding, so hasError() has to be asked afterwards.
    // Bytes that are not valid UTF-8 leave the document as it was.
    const QString decoded = decoder.decode(picked->bytes);
    if (decoder.hasError()) co_return;
    replaceAll(decoded);
  });
}

void CodeEditorModel::importUrl(const QString& url) {
  if (!importUrlError(url).isEmpty()) return;
  run([this, url](view::Alive alive) -> QCoro::Task<> {
    // Stays empty when the request throws, and the document is then left alone. A successful but
    // empty response does count and clears the text.
    std::optional<QString> body;
    try {
      const auto response = co_await panel::Request::instance().getTextResponseForUrl(url);
      body = QString::fromUtf8(response.raw);
    } catch (...) {
      CommonPrint::log(QStringLiteral("import from a link failed: ") + failureLogText(std::current_exception()),
                       LogLevel::warning);
    }
    if (!alive || !body) co_return;
    replaceAll(*body);
  });
}

}  // namespace qor::views
