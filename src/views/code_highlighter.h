#pragma once
// Syntax colours for the code editor: YAML, JSON and JavaScript, each a small
// scanner of our own that splits one line into tokens and carries what is still
// open (a block comment, a template text, a YAML block scalar) to the next line.
// The highlighter paints a QTextDocument with them. Very large documents are
// painted only where the view shows them, so opening one never stalls the window.

#include <set>
#include <vector>

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QSyntaxHighlighter>
#include <QtQml/qqmlregistration.h>

#include "kit/color/scheme.h"

#include <QQuickTextDocument>

namespace qor::views {

enum class CodeLanguage { yaml, json, javaScript };

enum class TokenClass { key, string, number, literal, keyword, comment, punctuation, anchor, tag, function };

struct CodeToken {
  int start = 0;
  int length = 0;
  TokenClass cls = TokenClass::key;
  friend bool operator==(const CodeToken&, const CodeToken&) = default;
};

struct LineScan {
  std::vector<CodeToken> tokens;
  // What the next line starts inside; 0 for nothing open.
  int endState = 0;
};

// Splits one line. `state` is the previous line's endState (0 for the first line).
LineScan scanLine(CodeLanguage language, const QString& line, int state);

// The colour of each token class, from the scheme's roles so that light and dark
// schemes both read well.
struct TokenPalette {
  QColor key, string, number, literal, keyword, comment, punctuation, anchor, tag, function;
  // A folded block's mark.
  QColor mark, markBackground;
  QColor of(TokenClass cls) const;
};
TokenPalette tokenPalette(const kit::ColorScheme& scheme);

// Of several languages, the one the lines read best in: JSON when its grammar reads
// every character; else the one whose scan finds the most of what marks it
// (keywords, keys, names, comments, numbers; plain texts and brackets count
// nothing), the first listed on a tie. None for no language.
std::optional<CodeLanguage> pickLanguage(const std::vector<CodeLanguage>& languages, const QStringList& lines);

class CodeHighlighter : public QSyntaxHighlighter {
  Q_OBJECT

 public:
  // Documents longer than this are painted lazily, only the lines revealed.
  static constexpr int kLazyThreshold = 512 * 1024;

  explicit CodeHighlighter(QObject* parent = nullptr);

  // The languages the editor was opened for. One colours the text: the only one, or
  // of several the one the opening lines read best in (`pickLanguage`, looked at
  // again when those lines change). None: the text stays plain.
  void setLanguages(const std::vector<CodeLanguage>& languages);
  void setPalette(const TokenPalette& palette);
  // Attaches to the document.
  void attach(QTextDocument* document);
  // Whether the document is large enough to be painted only where revealed; decided
  // afresh as it grows or shrinks, so a large text set after attaching is lazy too.
  bool lazy() const;
  // Paints the lines first..last (0-based, inclusive) when the document is lazy.
  void reveal(int firstLine, int lastLine);
  std::optional<CodeLanguage> language() const { return language_; }
  // The lines the choice among several languages looks at.
  static constexpr int kSampleLines = 64;

 protected:
  void highlightBlock(const QString& text) override;

 private:
  // Chooses among the languages again; repaints when the choice changed.
  void pick();
  void repaint();
  // Paints the fold marks of the current block.
  void paintMarks();

  std::vector<CodeLanguage> languages_;
  std::optional<CodeLanguage> language_;
  QMetaObject::Connection sampleWatch_;
  TokenPalette palette_;
  int revealFirst_ = -1;
  int revealLast_ = -1;
  std::set<int> painted_;
};

// The QML side: takes the editor's text document, the languages and the scheme, and
// keeps the highlighter attached.
class CodeHighlighterItem : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(CodeHighlighter)
  Q_PROPERTY(QQuickTextDocument* document READ document WRITE setDocument NOTIFY documentChanged)
  // "yaml", "json", "javaScript"; unknown names are left out.
  Q_PROPERTY(QStringList languages READ languages WRITE setLanguages NOTIFY languagesChanged)
  Q_PROPERTY(bool lazy READ lazy NOTIFY documentChanged)

 public:
  explicit CodeHighlighterItem(QObject* parent = nullptr);

  QQuickTextDocument* document() const { return document_; }
  void setDocument(QQuickTextDocument* document);
  QStringList languages() const { return languages_; }
  void setLanguages(const QStringList& languages);
  bool lazy() const { return highlighter_.lazy(); }
  Q_INVOKABLE void reveal(int firstLine, int lastLine) { highlighter_.reveal(firstLine, lastLine); }

  CodeHighlighter& highlighter() { return highlighter_; }

 signals:
  void documentChanged();
  void languagesChanged();

 private:
  void applyScheme();

  QPointer<QQuickTextDocument> document_;
  QStringList languages_;
  CodeHighlighter highlighter_;
};

std::optional<CodeLanguage> codeLanguageOf(const QString& name);

}  // namespace qor::views
