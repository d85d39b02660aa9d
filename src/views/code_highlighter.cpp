/*
 * Colours YAML, JSON and JavaScript one line at a time. Each scanner takes a line and the state
 * left by the line above, and returns tokens and a new state, so comments, templates and block
 * scalars can run over several lines. The same scanners score sample lines when several languages
 * are possible. The highlighter keeps the state in Qt's block state and turns tokens into colours;
 * in a large document it scans only lines that were revealed. The item at the end ties it to a
 * Quick document and the theme.
 */
#include "views/code_highlighter.h"

#include <algorithm>

#include <QQuickTextDocument>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>

#include "kit/color/color_ext.h"
#include "views/code_editor_model.h"
#include "kit/qml/theme.h"

namespace qor::views {

namespace {

// States are positive because 0 means nothing is open. Qt reports -1 for a line without a state,
// which highlightBlock raises to 0 before scanning.
constexpr int kJsBlockComment = 1;
constexpr int kJsTemplate = 2;
// A YAML block scalar: the state is this plus the indent of the line that opened it.
constexpr int kYamlBlockBase = 100;

bool isSpace(QChar c) { return c == u' ' || c == u'\t'; }
bool isIdentStart(QChar c) { return c.isLetter() || c == u'_' || c == u'$'; }
bool isIdentPart(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// A cursor over one line that appends tokens to the result. It holds references to both the line
// and the result, so both must outlive it.
class Scanner {
 public:
  Scanner(const QString& line, LineScan& out) : s(line), out_(out) {}
  const QString& s;
  int pos = 0;

  bool atEnd() const { return pos >= s.size(); }
  // Past the end this gives a null character, so callers can look one or two places ahead without
  // a bounds check.
  QChar at(int i) const { return i < s.size() ? s[i] : QChar(); }
  QChar cur() const { return at(pos); }
  void skipSpaces() {
    while (!atEnd() && isSpace(cur())) ++pos;
  }
  // Empty ranges are dropped, so callers need not check whether trimming left anything.
  void mark(int start, int end, TokenClass cls) {
    if (end > start) out_.tokens.push_back({start, end - start, cls});
  }
  // From an opening quote to its closing one (backslash escapes in double quotes,
  // doubled quotes in YAML single quotes); false when the line ends first.
  bool quoted(QChar quote, bool backslash) {
    // The cursor must stand on the opening quote; without this step the loop would take that quote
    // for the closing one.
    ++pos;
    while (!atEnd()) {
      const QChar c = cur();
      if (backslash && c == u'\\') {
        // Skips the escaped character too, so \" does not close the text.
        pos += 2;
        continue;
      }
      if (c == quote) {
        // In YAML's 'it''s' the two inner quotes are passed as a pair and only the last one closes
        // the text.
        if (!backslash && at(pos + 1) == quote) {
          pos += 2;
          continue;
        }
        ++pos;
        return true;
      }
      ++pos;
    }
    // A backslash as the last character has moved the cursor one past the end; token ends are
    // taken from it, so it is brought back.
    pos = int(s.size());
    return false;
  }

 private:
  LineScan& out_;
};

// ---- YAML ----

TokenClass yamlScalarClass(const QString& text) {
  // Anchored at both ends, so the whole scalar has to fit: 1_000 and .5 are numbers, 1.2.3 is a
  // string.
  static const QRegularExpression number(QStringLiteral(
      R"(^[-+]?(\d[\d_]*(\.\d*)?([eE][-+]?\d+)?|\.\d+([eE][-+]?\d+)?|0x[0-9a-fA-F_]+|0o[0-7_]+|\.(inf|Inf|INF)|\.(nan|NaN|NAN))$)"));
  static const QStringList literals{QStringLiteral("true"), QStringLiteral("false"), QStringLiteral("null"),
                                    QStringLiteral("yes"),  QStringLiteral("no"),    QStringLiteral("on"),
                                    QStringLiteral("off"),  QStringLiteral("~")};
  if (literals.contains(text, Qt::CaseInsensitive)) return TokenClass::literal;
  if (number.match(text).hasMatch()) return TokenClass::number;
  return TokenClass::string;
}

// A plain scalar from pos up to a stop: ": " (a key), " #" (a comment), the end, or
// inside flow collections one of ",[]{}". Trailing blanks are not part of it.
void yamlPlain(Scanner& sc, bool inFlow, bool& isKey) {
  // The cursor ends at the stop, not at the trimmed end. For "name : x" the token covers "name"
  // while the cursor stands on the colon, which the caller then marks.
  const int start = sc.pos;
  isKey = false;
  while (!sc.atEnd()) {
    const QChar c = sc.cur();
    // A colon followed by other text belongs to the scalar, so 12:30 stays whole. Inside a flow
    // collection a bracket or comma after it also makes a key, as in {a:[1]}.
    if (c == u':' && (sc.pos + 1 >= sc.s.size() || isSpace(sc.at(sc.pos + 1)) ||
                      (inFlow && QStringLiteral(",[]{}").contains(sc.at(sc.pos + 1))))) {
      isKey = true;
      break;
    }
    // A # directly after text, as in a#b, is part of the scalar.
    if (c == u'#' && sc.pos > start && isSpace(sc.at(sc.pos - 1))) break;
    if (inFlow && QStringLiteral(",[]{}").contains(c)) break;
    ++sc.pos;
  }
  int end = sc.pos;
  while (end > start && isSpace(sc.s[end - 1])) --end;
  const QString text = sc.s.mid(start, end - start);
  sc.mark(start, end, isKey ? TokenClass::key : yamlScalarClass(text));
}

// The rest of a line after any key: anchors, tags, a block scalar's marker,
// quoted and plain scalars, flow collections and a trailing comment.
int yamlValue(Scanner& sc, int lineIndent) {
  int flow = 0;
  while (true) {
    sc.skipSpaces();
    if (sc.atEnd()) return 0;
    const QChar c = sc.cur();
    const int start = sc.pos;
    if (c == u'#') {
      sc.mark(start, int(sc.s.size()), TokenClass::comment);
      return 0;
    }
    // The loop goes on afterwards, since a value may follow the anchor or tag. Inside brackets a
    // comma or bracket ends the name, so [*a, *b] gives two anchors.
    if (c == u'&' || c == u'*' || c == u'!') {
      while (!sc.atEnd() && !isSpace(sc.cur()) && !(flow > 0 && QStringLiteral(",[]{}").contains(sc.cur()))) ++sc.pos;
      sc.mark(start, sc.pos, c == u'!' ? TokenClass::tag : TokenClass::anchor);
      continue;
    }
    if (flow == 0 && (c == u'|' || c == u'>')) {
      ++sc.pos;
      while (!sc.atEnd() && (sc.cur().isDigit() || sc.cur() == u'+' || sc.cur() == u'-')) ++sc.pos;
      sc.mark(start, sc.pos, TokenClass::punctuation);
      sc.skipSpaces();
      if (!sc.atEnd() && sc.cur() == u'#') sc.mark(sc.pos, int(sc.s.size()), TokenClass::comment);
      // The line "  run: |" has an indent of 2 and returns 102; scanYaml subtracts the base again
      // to learn how deep the following text must be.
      return kYamlBlockBase + lineIndent;
    }
    if (c == u'"' || c == u'\'') {
      sc.quoted(c, c == u'"');
      const int end = sc.pos;
      // Looks past blanks without moving the cursor: the token must end at the quote, and the
      // cursor may only jump to the colon when there is one.
      int look = sc.pos;
      while (look < sc.s.size() && isSpace(sc.s[look])) ++look;
      const bool key = look < sc.s.size() && sc.s[look] == u':';
      sc.mark(start, end, key ? TokenClass::key : TokenClass::string);
      if (key) {
        sc.pos = look;
        sc.mark(sc.pos, sc.pos + 1, TokenClass::punctuation);
        ++sc.pos;
      }
      continue;
    }
    if (QStringLiteral("[{").contains(c)) {
      ++flow;
      // The increment moves the cursor and gives the token's end in one step.
      sc.mark(start, ++sc.pos, TokenClass::punctuation);
      continue;
    }
    // The depth test keeps the count from going below zero on a stray closing bracket, which is
    // then read as plain text.
    if (flow > 0 && QStringLiteral("]},").contains(c)) {
      if (c != u',') --flow;
      sc.mark(start, ++sc.pos, TokenClass::punctuation);
      continue;
    }
    // A dash counts as a list entry only before a blank or the line's end; -5 goes on to yamlPlain
    // and becomes a number. Looping again handles "- - a" and "- key: v".
    if (c == u'-' && (sc.pos + 1 >= sc.s.size() || isSpace(sc.at(sc.pos + 1)))) {
      sc.mark(start, ++sc.pos, TokenClass::punctuation);
      continue;
    }
    bool key = false;
    // Each turn of the loop has to move the cursor or it would not end. yamlPlain can stop where
    // it started only at a colon, which is consumed below; comments and flow punctuation were
    // handled above.
    yamlPlain(sc, flow > 0, key);
    if (key) {
      sc.mark(sc.pos, sc.pos + 1, TokenClass::punctuation);
      ++sc.pos;
    }
  }
}

LineScan scanYaml(const QString& line, int state) {
  LineScan out;
  Scanner sc(line, out);
  int indent = 0;
  while (indent < line.size() && line[indent] == u' ') ++indent;
  if (state >= kYamlBlockBase) {
    const int parent = state - kYamlBlockBase;
    // A blank line does not end a block scalar, however little it is indented.
    if (line.trimmed().isEmpty()) {
      out.endState = state;
      return out;
    }
    // With state 102 the parent indent is 2: a line indented by 4 is still text, while one
    // indented by 2 ends the scalar and is scanned as ordinary YAML below.
    if (indent > parent) {
      sc.mark(indent, int(line.size()), TokenClass::string);
      out.endState = state;
      return out;
    }
  }
  // Scanning goes on after the document marker, as a value or comment may follow it on the same
  // line.
  if (line.startsWith(QStringLiteral("---")) || line.startsWith(QStringLiteral("..."))) {
    sc.mark(0, 3, TokenClass::punctuation);
    sc.pos = 3;
  } else if (line.startsWith(u'%')) {
    sc.mark(0, int(line.size()), TokenClass::tag);
    return out;
  }
  out.endState = yamlValue(sc, indent);
  return out;
}

// ---- JSON ----

LineScan scanJson(const QString& line) {
  // Takes no state, because no JSON token runs over a line end.
  LineScan out;
  Scanner sc(line, out);
  static const QRegularExpression number(QStringLiteral(R"(-?\d+(\.\d+)?([eE][-+]?\d+)?)"));
  while (true) {
    sc.skipSpaces();
    if (sc.atEnd()) break;
    const QChar c = sc.cur();
    const int start = sc.pos;
    if (c == u'"') {
      sc.quoted(u'"', true);
      int look = sc.pos;
      while (look < line.size() && isSpace(line[look])) ++look;
      sc.mark(start, sc.pos, look < line.size() && line[look] == u':' ? TokenClass::key : TokenClass::string);
    } else if (c == u'-' || c.isDigit()) {
      const auto m =
          number.match(line, start, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
      // A lone minus does not match; moving on by one character keeps the loop from standing
      // still.
      sc.pos = m.hasMatch() && m.capturedLength() > 0 ? int(m.capturedEnd()) : start + 1;
      sc.mark(start, sc.pos, TokenClass::number);
    } else if (c.isLetter()) {
      while (!sc.atEnd() && sc.cur().isLetter()) ++sc.pos;
      const QString word = line.mid(start, sc.pos - start);
      const bool literal = word == u"true" || word == u"false" || word == u"null";
      // Other words stay without a token. allJson relies on such gaps to tell that a text is not
      // JSON.
      if (literal) sc.mark(start, sc.pos, TokenClass::literal);
    } else {
      if (QStringLiteral("{}[],:").contains(c)) sc.mark(start, start + 1, TokenClass::punctuation);
      ++sc.pos;
    }
  }
  return out;
}

// ---- JavaScript ----

bool jsKeyword(const QString& word) {
  static const QSet<QString> words{
      QStringLiteral("async"),      QStringLiteral("await"),   QStringLiteral("break"),   QStringLiteral("case"),
      QStringLiteral("catch"),      QStringLiteral("class"),   QStringLiteral("const"),   QStringLiteral("continue"),
      QStringLiteral("default"),    QStringLiteral("delete"),  QStringLiteral("do"),      QStringLiteral("else"),
      QStringLiteral("export"),     QStringLiteral("extends"), QStringLiteral("finally"), QStringLiteral("for"),
      QStringLiteral("function"),   QStringLiteral("if"),      QStringLiteral("import"),  QStringLiteral("in"),
      QStringLiteral("instanceof"), QStringLiteral("let"),     QStringLiteral("new"),     QStringLiteral("of"),
      QStringLiteral("return"),     QStringLiteral("switch"),  QStringLiteral("this"),    QStringLiteral("throw"),
      QStringLiteral("try"),        QStringLiteral("typeof"),  QStringLiteral("var"),     QStringLiteral("void"),
      QStringLiteral("while"),      QStringLiteral("yield")};
  return words.contains(word);
}

bool jsLiteral(const QString& word) {
  return word == u"true" || word == u"false" || word == u"null" || word == u"undefined" || word == u"NaN" ||
         word == u"Infinity";
}

// A template text from pos; true when it closed on this line.
bool jsTemplate(Scanner& sc) {
  // The cursor must be past the opening backtick, or at the line's start when the template was
  // opened on an earlier line.
  while (!sc.atEnd()) {
    if (sc.cur() == u'\\') {
      sc.pos += 2;
      continue;
    }
    if (sc.cur() == u'`') {
      ++sc.pos;
      return true;
    }
    ++sc.pos;
  }
  sc.pos = int(sc.s.size());
  return false;
}

LineScan scanJs(const QString& line, int state) {
  LineScan out;
  Scanner sc(line, out);
  // What an earlier line left open is finished first; once it closes, the rest of the line is
  // scanned as ordinary code.
  if (state == kJsBlockComment) {
    const int end = int(line.indexOf(QStringLiteral("*/")));
    if (end < 0) {
      sc.mark(0, int(line.size()), TokenClass::comment);
      out.endState = kJsBlockComment;
      return out;
    }
    sc.mark(0, end + 2, TokenClass::comment);
    sc.pos = end + 2;
  } else if (state == kJsTemplate) {
    const bool closed = jsTemplate(sc);
    sc.mark(0, sc.pos, TokenClass::string);
    if (!closed) {
      out.endState = kJsTemplate;
      return out;
    }
  }
  // The prefixed forms come first, otherwise 0xFF would match as 0 and leave xFF to be read as a
  // name. The trailing n belongs to BigInt literals.
  static const QRegularExpression number(
      QStringLiteral(R"((0[xX][0-9a-fA-F_]+|0[bB][01_]+|0[oO][0-7_]+|(\d[\d_]*)?\.?\d[\d_]*([eE][-+]?\d+)?)n?)"));
  while (true) {
    sc.skipSpaces();
    if (sc.atEnd()) break;
    const QChar c = sc.cur();
    const int start = sc.pos;
    if (c == u'/' && sc.at(start + 1) == u'/') {
      sc.mark(start, int(line.size()), TokenClass::comment);
      break;
    }
    if (c == u'/' && sc.at(start + 1) == u'*') {
      const int end = int(line.indexOf(QStringLiteral("*/"), start + 2));
      if (end < 0) {
        sc.mark(start, int(line.size()), TokenClass::comment);
        out.endState = kJsBlockComment;
        break;
      }
      sc.mark(start, end + 2, TokenClass::comment);
      sc.pos = end + 2;
      continue;
    }
    if (c == u'"' || c == u'\'') {
      // The result is not needed: an unclosed string is coloured to the line's end and leaves no
      // state for the next line.
      sc.quoted(c, true);
      sc.mark(start, sc.pos, TokenClass::string);
      continue;
    }
    if (c == u'`') {
      ++sc.pos;
      const bool closed = jsTemplate(sc);
      sc.mark(start, sc.pos, TokenClass::string);
      if (!closed) {
        out.endState = kJsTemplate;
        break;
      }
      continue;
    }
    // A dot starts a number only before a digit: .5 is one, the dot in a.b is punctuation.
    if (c.isDigit() || (c == u'.' && sc.at(start + 1).isDigit())) {
      const auto m =
          number.match(line, start, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
      sc.pos = m.hasMatch() && m.capturedLength() > 0 ? int(m.capturedEnd()) : start + 1;
      sc.mark(start, sc.pos, TokenClass::number);
      continue;
    }
    if (isIdentStart(c)) {
      while (!sc.atEnd() && isIdentPart(sc.cur())) ++sc.pos;
      const QString word = line.mid(start, sc.pos - start);
      int look = sc.pos;
      while (look < line.size() && isSpace(line[look])) ++look;
      // The order decides: "if (" must be a keyword before the bracket could make it a function,
      // and literals are likewise tested before calls and keys.
      if (jsKeyword(word))
        sc.mark(start, sc.pos, TokenClass::keyword);
      else if (jsLiteral(word))
        sc.mark(start, sc.pos, TokenClass::literal);
      else if (look < line.size() && line[look] == u'(')
        sc.mark(start, sc.pos, TokenClass::function);
      else if (look < line.size() && line[look] == u':' && (look + 1 >= line.size() || line[look + 1] != u':'))
        sc.mark(start, sc.pos, TokenClass::key);
      continue;
    }
    if (QStringLiteral("{}()[];,.:?=+-*/%<>!&|^~").contains(c)) sc.mark(start, start + 1, TokenClass::punctuation);
    ++sc.pos;
  }
  return out;
}

}  // namespace

LineScan scanLine(CodeLanguage language, const QString& line, int state) {
  switch (language) {
    case CodeLanguage::yaml:
      return scanYaml(line, state);
    case CodeLanguage::json:
      return scanJson(line);
    case CodeLanguage::javaScript:
      return scanJs(line, state);
  }
  return {};
}

// Names are matched exactly, apart from the two spellings of JavaScript. An unknown name gives no
// value, and setLanguages of the item drops it.
std::optional<CodeLanguage> codeLanguageOf(const QString& name) {
  if (name == u"yaml") return CodeLanguage::yaml;
  if (name == u"json") return CodeLanguage::json;
  if (name == u"javaScript" || name == u"javascript") return CodeLanguage::javaScript;
  return std::nullopt;
}

QColor TokenPalette::of(TokenClass cls) const {
  switch (cls) {
    case TokenClass::key:
      return key;
    case TokenClass::string:
      return string;
    case TokenClass::number:
      return number;
    case TokenClass::literal:
      return literal;
    case TokenClass::keyword:
      return keyword;
    case TokenClass::comment:
      return comment;
    case TokenClass::punctuation:
      return punctuation;
    case TokenClass::anchor:
      return anchor;
    case TokenClass::tag:
      return tag;
    case TokenClass::function:
      return function;
  }
  return {};
}

TokenPalette tokenPalette(const kit::ColorScheme& scheme) {
  // Hues of their own for strings and numbers (green and amber, taken towards the
  // scheme's tone for its brightness), the scheme's roles for the rest.
  const bool dark = scheme.isDark();
  // The tone is HCT's lightness from 0 to 100: light text on a dark scheme, dark text on a light
  // one, with hue and chroma unchanged.
  const auto tone = [dark](double hue, double chroma) {
    return QColor::fromRgba(kit::Hct::from(hue, chroma, dark ? 78 : 40).toArgb());
  };
  TokenPalette p;
  p.key = QColor::fromRgba(scheme.primary);
  p.keyword = QColor::fromRgba(scheme.tertiary);
  p.string = tone(142, 48);
  p.number = tone(70, 56);
  p.literal = tone(20, 60);
  p.comment = QColor::fromRgba(scheme.outline);
  p.punctuation = QColor::fromRgba(scheme.onSurfaceVariant);
  p.anchor = QColor::fromRgba(scheme.secondary);
  p.tag = QColor::fromRgba(scheme.secondary);
  p.function = tone(250, 50);
  p.mark = QColor::fromRgba(scheme.onPrimaryContainer);
  p.markBackground = QColor::fromRgba(scheme.primaryContainer);
  return p;
}

namespace {
// Whether the JSON grammar reads every character of the lines but blanks: JSON is
// also YAML (and mostly JavaScript), so a text that is all JSON is JSON.
bool allJson(const QStringList& lines) {
  // Stays false for a text of blank lines only, so an empty document is not taken for JSON.
  bool any = false;
  for (const QString& line : lines) {
    const LineScan scan = scanLine(CodeLanguage::json, line, 0);
    // JSON tokens do not overlap, so their lengths can be added up. For {a: 1} five characters are
    // filled but only four covered, as the bare a has no token, and the text is rejected.
    int covered = 0;
    for (const CodeToken& t : scan.tokens) covered += t.length;
    int filled = 0;
    for (const QChar c : line) filled += c.isSpace() ? 0 : 1;
    // Spaces inside quoted texts count among the covered characters.
    if (covered < filled) return false;
    any = any || filled > 0;
  }
  return any;
}
}  // namespace

std::optional<CodeLanguage> pickLanguage(const std::vector<CodeLanguage>& languages, const QStringList& lines) {
  // A single candidate is taken without looking at the lines, which is why pick may pass none.
  if (languages.size() <= 1) return languages.empty() ? std::nullopt : std::optional(languages.front());
  // Scores alone could not settle this: {"a": 1} gives 3 points as YAML and as JSON, and the order
  // of the list would decide.
  if (std::find(languages.begin(), languages.end(), CodeLanguage::json) != languages.end() && allJson(lines))
    return CodeLanguage::json;
  // What speaks for a language: its keywords, names and keys. An object key is no
  // sign of JavaScript, nor a plain text or a bracket of anything.
  const auto weight = [](CodeLanguage language, TokenClass cls) {
    // For "const a = 1" JavaScript gets 3 for the keyword and 1 for the number, while YAML reads
    // one plain string and gets 0.
    switch (cls) {
      case TokenClass::keyword:
        return 3;
      case TokenClass::key:
        return language == CodeLanguage::javaScript ? 0 : 2;
      case TokenClass::function:
      case TokenClass::anchor:
      case TokenClass::tag:
        return 2;
      case TokenClass::string:
      case TokenClass::punctuation:
        return 0;
      default:
        return 1;
    }
  };
  std::optional<CodeLanguage> best;
  // Below the lowest possible score, so the first language is chosen even when no line speaks for
  // any.
  int bestScore = -1;
  // On a tie the language listed first wins.
  for (const CodeLanguage language : languages) {
    int score = 0;
    // Starts afresh for each language, because the same state number means something else to
    // another scanner.
    int state = 0;
    for (const QString& line : lines) {
      const LineScan scan = scanLine(language, line, state);
      for (const CodeToken& t : scan.tokens) score += weight(language, t.cls);
      state = scan.endState;
    }
    if (score > bestScore) {
      best = language;
      bestScore = score;
    }
  }
  return best;
}

CodeHighlighter::CodeHighlighter(QObject* parent) : QSyntaxHighlighter(parent) {}

void CodeHighlighter::setLanguages(const std::vector<CodeLanguage>& languages) {
  if (languages == languages_) return;
  languages_ = languages;
  pick();
}

// Chooses the language again and repaints only when it changed. Lines are sampled only when there
// is a choice to make; without a document the first listed language stands until attach calls this
// again.
void CodeHighlighter::pick() {
  std::optional<CodeLanguage> next;
  if (languages_.size() > 1 && document()) {
    QStringList sample;
    for (QTextBlock b = document()->begin(); b.isValid() && sample.size() < kSampleLines; b = b.next())
      sample << b.text();
    next = pickLanguage(languages_, sample);
  } else {
    next = pickLanguage(languages_, {});
  }
  if (next == language_) return;
  language_ = next;
  repaint();
}

// The record of painted lines is emptied first, or reveal would skip lines still showing the
// previous language's colours.
void CodeHighlighter::repaint() {
  painted_.clear();
  if (!document()) return;
  if (!lazy())
    rehighlight();
  else if (revealFirst_ >= 0)
    reveal(revealFirst_, revealLast_);
}

// Worked out from the present length, so a document can pass from one mode to the other as it is
// edited or filled.
bool CodeHighlighter::lazy() const { return document() && document()->characterCount() > kLazyThreshold; }

void CodeHighlighter::setPalette(const TokenPalette& palette) {
  palette_ = palette;
  if (!document()) return;
  if (lazy()) {
    // The set is moved out before the loop because highlightBlock inserts into painted_ while it
    // runs. Lines outside the revealed range lose their colours here and are painted when they are
    // next revealed.
    const std::set<int> lines = std::exchange(painted_, {});
    for (const int n : lines) rehighlightBlock(document()->findBlockByNumber(n));
  } else {
    rehighlight();
  }
}

// Accepts null, which detaches the highlighter. The painted lines and the revealed range belong to
// the old document and are reset before the new one is set.
void CodeHighlighter::attach(QTextDocument* doc) {
  painted_.clear();
  revealFirst_ = revealLast_ = -1;
  disconnect(sampleWatch_);
  setDocument(doc);
  if (doc) {
    // A change among the opening lines may change which of several languages fits;
    // the choice is made once the highlighter has painted the change.
    sampleWatch_ = connect(doc, &QTextDocument::contentsChange, this, [this](int position, int, int) {
      // Edits below the sampled lines cannot change the choice, nor can any edit when there is at
      // most one language.
      if (languages_.size() <= 1 || document()->findBlock(position).blockNumber() >= kSampleLines) return;
      QMetaObject::invokeMethod(
          this, [this] { pick(); }, Qt::QueuedConnection);
    });
  }
  pick();
}

// Both ends are inclusive and cut to the document: 90 to 120 in a document of 100 lines becomes 90
// to 99. The range has to be stored before the loop, since highlightBlock leaves lines outside it
// unscanned.
void CodeHighlighter::reveal(int firstLine, int lastLine) {
  if (!lazy() || !language_) return;
  revealFirst_ = std::max(0, firstLine);
  revealLast_ = std::min(lastLine, document()->blockCount() - 1);
  for (int n = revealFirst_; n <= revealLast_; ++n)
    if (!painted_.contains(n)) rehighlightBlock(document()->findBlockByNumber(n));
}

void CodeHighlighter::paintMarks() {
  const QTextBlock block = currentBlock();
  if (!block.text().contains(QChar(kFoldMark))) return;
  QTextCharFormat format;
  format.setForeground(palette_.mark);
  format.setBackground(palette_.markBackground);
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment fragment = it.fragment();
    // The same character typed or pasted by the user lacks this property and keeps its ordinary
    // look.
    if (!fragment.charFormat().hasProperty(kFoldProperty)) continue;
    const QString text = fragment.text();
    // A fragment can hold several characters, so each mark in it is looked for. Fragment positions
    // count from the document's start, setFormat's from the line's: a fragment at 512 in a block
    // at 500 starts at 12.
    for (qsizetype i = text.indexOf(QChar(kFoldMark)); i >= 0; i = text.indexOf(QChar(kFoldMark), i + 1))
      setFormat(fragment.position() - block.position() + int(i), 1, format);
  }
}

void CodeHighlighter::highlightBlock(const QString& text) {
  if (!language_) {
    paintMarks();
    return;
  }
  const int number = currentBlock().blockNumber();
  if (lazy()) {
    // Outside what was revealed nothing is scanned; the state runs on from the
    // line before, which is what a revealed line starts from.
    if (number < revealFirst_ || number > revealLast_) {
      setCurrentBlockState(std::max(0, previousBlockState()));
      return;
    }
    // Only lines that are really scanned are recorded, so that reveal can skip them later.
    painted_.insert(number);
  }
  const LineScan scan = scanLine(*language_, text, std::max(0, previousBlockState()));
  for (const CodeToken& t : scan.tokens) setFormat(t.start, t.length, palette_.of(t.cls));
  setCurrentBlockState(scan.endState);
  // The mark keeps its own look over the token under it.
  paintMarks();
}

CodeHighlighterItem::CodeHighlighterItem(QObject* parent) : QObject(parent) {
  applyScheme();
  // The item is the connection's context, so the connection ends with it.
  if (auto* theme = kit::Theme::instance()) connect(theme, &kit::Theme::changed, this, [this] { applyScheme(); });
}

void CodeHighlighterItem::applyScheme() {
  if (auto* theme = kit::Theme::instance()) highlighter_.setPalette(tokenPalette(theme->scheme()));
}

void CodeHighlighterItem::setDocument(QQuickTextDocument* document) {
  // The same document again changes nothing, which spares a full detach and repaint.
  if (document_ == document) return;
  document_ = document;
  highlighter_.attach(document ? document->textDocument() : nullptr);
  emit documentChanged();
}

void CodeHighlighterItem::setLanguages(const QStringList& languages) {
  if (languages_ == languages) return;
  languages_ = languages;
  std::vector<CodeLanguage> list;
  // The order is kept, because on equal scores pickLanguage takes the language listed first.
  for (const QString& name : languages)
    if (auto l = codeLanguageOf(name)) list.push_back(*l);
  highlighter_.setLanguages(list);
  emit languagesChanged();
}

}  // namespace qor::views
