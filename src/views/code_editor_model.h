#pragma once
// The code editor page's state around the text: whether Save is on (the text or
// the title differ from what the page opened with), undo and redo, the find panel
// (pattern, case and regular-expression options, the matches and the current one,
// the "3/5" counter), the selection menu's entries, and the imports, which replace
// the whole text as one undoable step.

#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <QQuickTextDocument>
#include <QTextCursor>
#include <QTextFormat>

#include "view/page_model.h"
class QTextDocument;

namespace qor::views {

struct TextMatch {
  int start = 0;
  int length = 0;
  friend bool operator==(const TextMatch&, const TextMatch&) = default;
};

// Every match of the pattern in the text, in order. A regular expression that does
// not compile, or one that only matches empty texts, finds nothing.
std::vector<TextMatch> findMatches(const QString& text, const QString& pattern, bool caseSensitive, bool regex);

// The find panel's counter: "none" without a result, else the current match
// counted from 1, "/", and the number of matches.
QString findCounterText(std::optional<int> current, int count);

// The selection menu's entries: "copy", "paste", "cut", "selectAll".
QStringList selectionMenuEntries(const QString& selectedText, bool wholeTextSelected);

// The URL dialog's check: empty, then not a link; "" when it passes.
QString importUrlError(const QString& text);

// Folding. The block a line opens: when the line leaves a bracket open ({, [ or (,
// outside quotes and comments) the block ends at the line that closes it, and the
// lines between are hidden; otherwise it is the run of lines below indented deeper
// than it (blank lines inside it included, blank lines after it not). The last line
// hidden by folding `line`, or -1 when the line opens no block with a line to hide.
int foldEnd(const std::function<QString(int)>& lineAt, int lineCount, int line);

// A folded block stands in the document as one mark character at the end of the
// line that opens it; the mark's character format carries the fold's number under
// this property, which tells it from the same character typed or pasted.
inline constexpr char16_t kFoldMark = u'\u22EF';
inline constexpr int kFoldProperty = QTextFormat::UserProperty + 1;

class CodeEditorModel : public qor::view::PageModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickTextDocument* document READ document WRITE setDocument NOTIFY documentChanged)
  Q_PROPERTY(QString initialTitle READ initialTitle WRITE setInitialTitle NOTIFY dirtyChanged)
  Q_PROPERTY(QString initialText READ initialText WRITE setInitialText NOTIFY dirtyChanged)
  Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
  Q_PROPERTY(bool saveEnabled READ saveEnabled NOTIFY dirtyChanged)
  Q_PROPERTY(bool textChanged READ textDiffers NOTIFY dirtyChanged)
  Q_PROPERTY(bool canUndo READ canUndo NOTIFY historyChanged)
  Q_PROPERTY(bool canRedo READ canRedo NOTIFY historyChanged)
  Q_PROPERTY(bool findOpen READ findOpen NOTIFY findChanged)
  Q_PROPERTY(QString findPattern READ findPattern WRITE setFindPattern NOTIFY findChanged)
  Q_PROPERTY(bool caseSensitive READ caseSensitive NOTIFY findChanged)
  Q_PROPERTY(bool regex READ regex NOTIFY findChanged)
  Q_PROPERTY(bool hasResult READ hasResult NOTIFY findChanged)
  Q_PROPERTY(int matchCount READ matchCount NOTIFY findChanged)
  Q_PROPERTY(int matchIndex READ matchIndex NOTIFY findChanged)
  Q_PROPERTY(QString counterText READ counterText NOTIFY findChanged)
  // True while a large opening text is still being put into the document.
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
  // Whether a block is folded.
  Q_PROPERTY(bool hasFolds READ hasFolds NOTIFY foldsChanged)

 public:
  explicit CodeEditorModel(QObject* parent = nullptr);

  QQuickTextDocument* document() const { return quickDocument_; }
  void setDocument(QQuickTextDocument* document);
  // For code that holds a plain document (tests, the benchmark).
  void setTextDocument(QTextDocument* document);
  QTextDocument* textDocument() const { return document_; }

  QString initialTitle() const { return initialTitle_; }
  void setInitialTitle(const QString& title);
  QString initialText() const { return initialText_; }
  void setInitialText(const QString& text);
  QString title() const { return title_; }
  void setTitle(const QString& title);
  // The whole text: what Save writes, folded blocks included.
  Q_INVOKABLE QString text() const;
  // The whole text of the document's positions start..end (a selection), folded
  // blocks in it included.
  Q_INVOKABLE QString textOf(int start, int end) const;
  // Copy and cut of a selection put its whole text on the clipboard; a cut then
  // removes the selection (folded blocks in it with it) as one undoable step.
  Q_INVOKABLE void copy(int start, int end);
  Q_INVOKABLE void cut(int start, int end);

  // The opening text goes into the document in pieces of this size (at line ends),
  // one piece per turn of the event loop, so a large profile paints its first screen
  // at once and the window stays responsive while the rest is laid out.
  static constexpr int kLoadPiece = 16 * 1024;
  bool loading() const { return loading_; }
  bool saveEnabled() const { return !loading_ && (dirty_ || title_ != initialTitle_); }
  bool textDiffers() const { return dirty_; }
  bool canUndo() const;
  bool canRedo() const;
  Q_INVOKABLE void undo();
  Q_INVOKABLE void redo();

  bool findOpen() const { return findOpen_; }
  QString findPattern() const { return pattern_; }
  void setFindPattern(const QString& pattern);
  bool caseSensitive() const { return caseSensitive_; }
  bool regex() const { return regex_; }
  bool hasResult() const { return current_.has_value(); }
  int matchCount() const { return int(matches_.size()); }
  int matchIndex() const { return current_.value_or(-1); }
  QString counterText() const { return findCounterText(current_, matchCount()); }
  // Opens find mode; the pattern starts as the selected text when there is one.
  Q_INVOKABLE void openFind(const QString& selectedText = {});
  Q_INVOKABLE void closeFind();
  Q_INVOKABLE void toggleCaseSensitive();
  Q_INVOKABLE void toggleRegex();
  // Both wrap round; nothing without a result.
  Q_INVOKABLE void findNext();
  Q_INVOKABLE void findPrevious();

  Q_INVOKABLE QStringList menuEntries(const QString& selectedText, bool wholeTextSelected) const {
    return selectionMenuEntries(selectedText, wholeTextSelected);
  }
  Q_INVOKABLE QString urlError(const QString& text) const { return importUrlError(text); }

  // Folding, by line of the document as shown (from 0). Folding replaces the lines
  // of the block in the document by one mark at the end of its first line and keeps
  // them aside; unfolding puts them back. The editor stays editable: text typed
  // around a mark stays where it was typed, deleting a mark deletes its block (undo
  // brings it back), and what is saved is always the whole text. A fold and an
  // unfold are steps of the history like any edit; they change nothing of the text
  // that Save compares. Find works on the whole text: opening it unfolds everything.
  bool hasFolds() const { return !folds_.empty(); }
  Q_INVOKABLE bool canFold(int line) const;
  Q_INVOKABLE bool isFolded(int line) const { return foldAt(line) != nullptr; }
  Q_INVOKABLE void fold(int line);
  Q_INVOKABLE void unfold(int line);
  Q_INVOKABLE void toggleFold(int line);
  Q_INVOKABLE void unfoldAll();
  // The line whose block holds `line` (the line itself when it opens one, else the
  // nearest one above whose block reaches it), not yet folded; -1 when none does.
  Q_INVOKABLE int blockAround(int line) const;
  // The line of the whole text that the document's line `shown` is.
  Q_INVOKABLE int realLine(int shown) const;

  // Replaces the whole text; one undo brings the previous text back.
  Q_INVOKABLE void replaceAll(const QString& text);
  // The open-file picker's choice, decoded as UTF-8; nothing when cancelled or when
  // the bytes are not UTF-8.
  Q_INVOKABLE void importFile();
  // The document at the address (the page is busy meanwhile, and takes no second
  // one); a failed download leaves the text as it was.
  Q_INVOKABLE void importUrl(const QString& url);

 signals:
  void documentChanged();
  void titleChanged();
  void dirtyChanged();
  void historyChanged();
  void findChanged();
  void loadingChanged();
  void foldsChanged();
  // The view selects the current match.
  void matchSelected(int start, int end);

 private:
  void onContentsChanged();
  // Puts the opening text into the document, the first piece now and the rest later.
  void loadInitialText();
  void loadNextPiece(quint64 generation);
  void refreshMatches(bool keepIndex);
  void selectCurrent();
  QString lineAt(int line) const;
  int lineCount() const;

  // A fold: its number, and a cursor at its mark (it follows the edits around it).
  struct Fold {
    int id = 0;
    QTextCursor at;
  };
  // What a fold keeps aside: the text it took out and how many line breaks that is.
  // Kept while the document lives, as undo and redo may bring a removed mark back.
  struct Hidden {
    QString text;
    int lines = 0;
  };
  // The fold number of a mark at `position`, or -1.
  int foldIdAt(int position) const;
  const Fold* foldAt(int line) const;
  void onContentsChange(int position, int removed, int added);
  void clearFolds();
  // Appends the document's text position..end with every live mark replaced by its
  // text.
  void appendWhole(QString& out, int position, int end) const;

  QPointer<QQuickTextDocument> quickDocument_;
  QPointer<QTextDocument> document_;
  QString initialTitle_;
  QString initialText_;
  QString title_;
  bool dirty_ = false;
  bool findOpen_ = false;
  QString pattern_;
  bool caseSensitive_ = false;
  bool regex_ = false;
  std::vector<TextMatch> matches_;
  std::optional<int> current_;
  bool loading_ = false;
  qsizetype loaded_ = 0;
  quint64 loadGeneration_ = 0;
  std::vector<QMetaObject::Connection> connections_;
  // The live folds, in document order.
  std::vector<Fold> folds_;
  std::unordered_map<int, Hidden> hidden_;
  int nextFold_ = 1;
};

}  // namespace qor::views
