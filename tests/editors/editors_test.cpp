// The editors' rules without a window: the colouring of YAML, JSON and JavaScript,
// find and the editor's Save and undo, the rule lines and their validity, the rule
// dialog's result, the landing store and its port field, and the scripts page's
// save, apply and delete.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include "actions/action_cells.h"
#include "actions/action_env.h"
#include "base/clock.h"
#include "common/app_path.h"
#include "engine/config/landing_proxy.h"
#include "kit/color/hct.h"
#include "state/cells/rule_cells.h"
#include "state/cells/settings_cells.h"
#include "storage/database_test_support.h"
#include "storage/scripts_dao.h"
#include "common/qstring_printer.h"
#include "support/async_test.h"
#include "support/fake_presenter.h"
#include "views/added_rules_model.h"
#include "views/code_editor_model.h"
#include "views/code_highlighter.h"
#include "views/landing_proxies_model.h"
#include "views/override_scripts_model.h"

using namespace qor;
using namespace qor::views;
using qor::test::runTask;

namespace {

// Tokens as (text, class) so a failure reads as the line it came from.
using Seen = std::vector<std::pair<QString, TokenClass>>;

// Only what a token covers ends up in the result. Spaces and uncoloured text leave no entry, so
// the tables below leave them out, and a character that wrongly gains a class shows up as an extra
// pair.
Seen seen(const QString& line, const LineScan& scan) {
  Seen out;
  for (const auto& t : scan.tokens) out.emplace_back(line.mid(t.start, t.length), t.cls);
  return out;
}

// Scans lines one after another, carrying the state as the highlighter does.
std::vector<Seen> scanAll(CodeLanguage language, const QStringList& lines) {
  std::vector<Seen> out;
  // Zero is the state at the top of a document, with no comment, template or text block open.
  int state = 0;
  for (const QString& line : lines) {
    const LineScan scan = scanLine(language, line, state);
    out.push_back(seen(line, scan));
    // Hands what the line left open to the next one. Without it a block comment, a template string
    // or a YAML text block would end at the line break, and the lines after it would be scanned as
    // ordinary code.
    state = scan.endState;
  }
  return out;
}

}  // namespace

namespace qor::views {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// TokenClass and not in the unnamed one. A mismatch then prints each class as its number in the
// enum.
void PrintTo(TokenClass c, std::ostream* os) { *os << int(c); }
}  // namespace qor::views

namespace {

// One-letter names keep the expected tables narrow enough to read beside the sample lines.
constexpr auto K = TokenClass::key;
constexpr auto S = TokenClass::string;
constexpr auto N = TokenClass::number;
constexpr auto L = TokenClass::literal;
constexpr auto W = TokenClass::keyword;
constexpr auto C = TokenClass::comment;
constexpr auto P = TokenClass::punctuation;
constexpr auto A = TokenClass::anchor;
constexpr auto F = TokenClass::function;

TEST(CodeColours, YamlSampleGetsItsTokenClasses) {
  const QStringList sample{
      QStringLiteral("mixed-port: 7890  # local"),
      QStringLiteral("allow-lan: false"),
      QStringLiteral("proxies:"),
      QStringLiteral("  - name: \"HK 01\""),
      QStringLiteral("    port: 0x1F90"),
      QStringLiteral("    tags: [a, 2, null]"),
      QStringLiteral("base: &b {type: ss}"),
      QStringLiteral("note: |"),
      QStringLiteral("  kept: as text # too"),
      QStringLiteral("next: ~"),
  };
  // One inner list per sample line. The ninth line depends on the eighth: "note: |" opens a text
  // block, so "kept: as text # too" is a single string although it holds a colon and a hash. The
  // unindented "next: ~" ends the block and is scanned as a key again. A plain word such as "a" or
  // "ss" counts as a string, while null and ~ are literals.
  const std::vector<Seen> expected{
      {{"mixed-port", K}, {":", P}, {"7890", N}, {"# local", C}},
      {{"allow-lan", K}, {":", P}, {"false", L}},
      {{"proxies", K}, {":", P}},
      {{"-", P}, {"name", K}, {":", P}, {"\"HK 01\"", S}},
      {{"port", K}, {":", P}, {"0x1F90", N}},
      {{"tags", K}, {":", P}, {"[", P}, {"a", S}, {",", P}, {"2", N}, {",", P}, {"null", L}, {"]", P}},
      {{"base", K}, {":", P}, {"&b", A}, {"{", P}, {"type", K}, {":", P}, {"ss", S}, {"}", P}},
      {{"note", K}, {":", P}, {"|", P}},
      {{"kept: as text # too", S}},
      {{"next", K}, {":", P}, {"~", L}},
  };
  EXPECT_EQ(scanAll(CodeLanguage::yaml, sample), expected);
}

// The colon after the closing quote is what makes a quoted text a key: "name" is followed by one,
// while "a:b" merely contains one and stays a string. The quotes belong to the token, and an
// escaped quote does not end it.
TEST(CodeColours, JsonSampleTellsKeysFromStrings) {
  const QStringList sample{QStringLiteral(R"({"port": 1080, "name": "a:b", "tls": true,)"),
                           QStringLiteral(R"(  "list": [-1.5e3, null], "esc": "q\"uote"})")};
  const std::vector<Seen> expected{
      {{"{", P},
       {"\"port\"", K},
       {":", P},
       {"1080", N},
       {",", P},
       {"\"name\"", K},
       {":", P},
       {"\"a:b\"", S},
       {",", P},
       {"\"tls\"", K},
       {":", P},
       {"true", L},
       {",", P}},
      {{"\"list\"", K},
       {":", P},
       {"[", P},
       {"-1.5e3", N},
       {",", P},
       {"null", L},
       {"]", P},
       {",", P},
       {"\"esc\"", K},
       {":", P},
       {"\"q\\\"uote\"", S},
       {"}", P}},
  };
  EXPECT_EQ(scanAll(CodeLanguage::json, sample), expected);
}

TEST(CodeColours, JavaScriptSampleCarriesCommentsAndTemplatesAcrossLines) {
  const QStringList sample{
      QStringLiteral("const main = (config) => { // entry"),
      QStringLiteral("  /* a comment"),
      QStringLiteral("     still */ return config.rules ?? `x"),
      QStringLiteral("y`; main(0x10, 'it\\'s', undefined);"),
  };
  const std::vector<Seen> expected{
      {{"const", W}, {"=", P}, {"(", P}, {")", P}, {"=", P}, {">", P}, {"{", P}, {"// entry", C}},
      {{"/* a comment", C}},
      {{"     still */", C}, {"return", W}, {".", P}, {"?", P}, {"?", P}, {"`x", S}},
      {{"y`", S},
       {";", P},
       {"main", F},
       {"(", P},
       {"0x10", N},
       {",", P},
       {"'it\\'s'", S},
       {",", P},
       {"undefined", L},
       {")", P},
       {";", P}},
  };
  EXPECT_EQ(scanAll(CodeLanguage::javaScript, sample), expected);
}

// Past kLazyThreshold characters the highlighter formats a line only after reveal() has named a
// range that holds it. The formats in the block layouts are counted because that is where a
// highlighter leaves its colours, so zero means the line was not painted.
TEST(CodeColours, LargeDocumentIsPaintedOnlyWhereRevealed) {
  QTextDocument doc;
  QString text;
  while (text.size() <= CodeHighlighter::kLazyThreshold) text += QStringLiteral("key: value\n");
  doc.setPlainText(text);
  CodeHighlighter h;
  h.setLanguages({CodeLanguage::yaml});
  h.attach(&doc);
  QCoreApplication::processEvents();
  ASSERT_TRUE(h.lazy());
  const auto formatsOf = [&](int line) { return doc.findBlockByNumber(line).layout()->formats().size(); };
  EXPECT_EQ(formatsOf(5), 0);
  h.reveal(3, 6);
  EXPECT_GT(formatsOf(5), 0);
  EXPECT_EQ(formatsOf(100), 0);
}

// ---- find, Save and undo ----

TEST(CodeFind, MatchesAndCounterFollowTheOptions) {
  struct Case {
    QString pattern;
    bool caseSensitive;
    bool regex;
    int count;
  };
  const QString text = QStringLiteral("Rule rule RULE ru1e");
  // The text holds three spellings of "rule" and one "ru1e". Ignoring case, "rule" hits the first
  // three; with case it hits the second word alone. As an expression "ru.e" hits all four, but as
  // plain text its dot has to match a dot, so it finds none. A pattern that fails to compile gives
  // an empty result, not an error, and empty matches are dropped, or "x*" would report one at
  // nearly every position.
  for (const Case& c : std::vector<Case>{{"rule", false, false, 3},
                                         {"rule", true, false, 1},
                                         {"ru.e", false, true, 4},
                                         {"ru.e", false, false, 0},
                                         {"([", false, true, 0},  // does not compile
                                         {"x*", false, true, 0},  // matches only empty texts
                                         {"", false, false, 0}})
    EXPECT_EQ(int(findMatches(text, c.pattern, c.caseSensitive, c.regex).size()), c.count) << c.pattern.toStdString();
  // The index counts from zero and the counter from one, so index 2 of 5 reads 3/5.
  EXPECT_EQ(findCounterText(2, 5), QStringLiteral("3/5"));
  EXPECT_EQ(findCounterText(std::nullopt, 0), QStringLiteral("none"));
}

// The matches of "a" start at 0, 4 and 8. Stepping back from the first wraps to the third, and
// stepping on from there wraps to the first, so the last selection signalled is the range from 0
// to 1, with the end exclusive.
TEST(CodeFind, NextAndPreviousWrapAndSelectTheMatch) {
  QTextDocument doc;
  CodeEditorModel m;
  m.setInitialText(QStringLiteral("a b a b a"));
  m.setTextDocument(&doc);
  std::vector<std::pair<int, int>> selected;
  QObject::connect(&m, &CodeEditorModel::matchSelected, [&](int s, int e) { selected.emplace_back(s, e); });
  m.openFind();
  // Find is open but the pattern is still empty, which counts as no match and not as a match
  // everywhere.
  EXPECT_EQ(m.counterText(), QStringLiteral("none"));
  m.setFindPattern(QStringLiteral("a"));
  EXPECT_EQ(m.counterText(), QStringLiteral("1/3"));
  m.findPrevious();
  EXPECT_EQ(m.counterText(), QStringLiteral("3/3"));
  m.findNext();
  EXPECT_EQ(m.counterText(), QStringLiteral("1/3"));
  ASSERT_FALSE(selected.empty());
  EXPECT_EQ(selected.back(), std::make_pair(0, 1));
  m.closeFind();
  EXPECT_FALSE(m.hasResult());
}

// Save compares the current text and title with the ones the editor opened with, and is no flag
// that sticks after the first edit. Typing "d" turns it on and deleting that "d" turns it off
// again; the title behaves the same way.
TEST(CodeEditor, SaveIsOnOnlyWhileTextOrTitleDiffer) {
  QTextDocument doc;
  CodeEditorModel m;
  m.setInitialTitle(QStringLiteral("t"));
  m.setInitialText(QStringLiteral("abc"));
  m.setTextDocument(&doc);
  EXPECT_FALSE(m.saveEnabled());
  // The edit goes through a cursor on the document and not through the model, as typing in a view
  // would, so the model has to learn of it from the document.
  QTextCursor cursor(&doc);
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(QStringLiteral("d"));
  EXPECT_TRUE(m.saveEnabled());
  cursor.deletePreviousChar();
  EXPECT_FALSE(m.saveEnabled());
  m.setTitle(QStringLiteral("t2"));
  EXPECT_TRUE(m.saveEnabled());
  m.setTitle(QStringLiteral("t"));
  EXPECT_FALSE(m.saveEnabled());
}

// If the replacement were a removal followed by an insertion as separate steps, a single undo
// would leave the editor empty instead of bringing "one\ntwo" back.
TEST(CodeEditor, ReplacingTheWholeTextIsOneUndoStep) {
  QTextDocument doc;
  CodeEditorModel m;
  m.setInitialText(QStringLiteral("one\ntwo"));
  m.setTextDocument(&doc);
  EXPECT_FALSE(m.canUndo());  // the opening text is no step of the history
  m.replaceAll(QStringLiteral("three\nfour\nfive"));
  EXPECT_EQ(m.text(), QStringLiteral("three\nfour\nfive"));
  EXPECT_TRUE(m.canUndo());
  m.undo();
  EXPECT_EQ(m.text(), QStringLiteral("one\ntwo"));
}

TEST(CodeFolding, EachLineOpensTheBlockItsBracketsOrIndentationGive) {
  struct Case {
    const char* text;
    int line;
    int end;  // the last hidden line, -1 for none
  } cases[] = {
      {"const main = (config) => {\n  a();\n  b();\n}\nx", 0, 2},  // braces: the closing line stays
      {"f({\n  a: [1,\n    2],\n})", 0, 2},                        // nested brackets close together
      {"a {\n}\n", 0, -1},                                         // nothing between head and close
      {"s = \"{\"\n  not a block", 0, 1},                          // a brace in quotes opens nothing: indentation
      {"x // {\ny", 0, -1},                                        // nor one in a comment
      {"proxies:\n  - name: a\n\n    type: ss\n  - name: b\nrules:", 0, 4},  // blank lines inside count
      {"proxies:\n  - name: a\n\n\nrules:", 0, 1},                           // trailing blank lines do not
      {"proxies:\n  - name: a\n    type: ss\n  - name: b", 1, 2},
      {"rules:\nmode: rule", 0, -1},
      {"\n  a", 0, -1},    // a blank line opens nothing
      {"a:\n  b", 5, -1},  // out of range
  };
  for (const auto& c : cases) {
    const QStringList lines = QString::fromUtf8(c.text).split(u'\n');
    EXPECT_EQ(foldEnd([&](int n) { return lines.at(n); }, int(lines.size()), c.line), c.end)
        << c.text << " @" << c.line;
  }
}

namespace {
// A fold takes exactly one character in the document. The positions used in the tests below count
// on that.
const QString kMark = QString(QChar(kFoldMark));
// The document's text as the editor shows it.
QString shown(const QTextDocument& doc) { return doc.toPlainText(); }
// A model over a plain document that opened with `text`.
struct Editor {
  // The text is set before the document is attached, so it arrives as the opening text that Save
  // compares with and that undo cannot remove.
  explicit Editor(const QString& text) {
    m.setInitialText(text);
    m.setTextDocument(&doc);
  }
  // The document is declared before the model, so it is built first and destroyed last, and the
  // address given to the model stays valid for the model's whole life.
  QTextDocument doc;
  CodeEditorModel m;
};
// The position counts characters of the shown document, where a folded block is one mark and its
// hidden lines take no room.
void insertAt(QTextDocument& doc, int position, const QString& text) {
  QTextCursor c(&doc);
  c.setPosition(position);
  c.insertText(text);
}
}  // namespace

TEST(CodeFolding, AFoldedBlockIsOneMarkTheTextAroundItStaysEditableAndTheWholeTextIsKept) {
  const QString text = QStringLiteral("a:\n  b: 1\n  c:\n    d: 2\ne: 3");
  Editor e(text);
  QTextDocument& doc = e.doc;
  CodeEditorModel& m = e.m;
  EXPECT_TRUE(m.canFold(0));
  EXPECT_FALSE(m.canFold(1));
  EXPECT_EQ(m.blockAround(3), 2);  // the innermost block that holds the line
  m.fold(2);
  EXPECT_EQ(shown(doc), QStringLiteral("a:\n  b: 1\n  c:") + kMark + QStringLiteral("\ne: 3"));
  EXPECT_TRUE(m.isFolded(2));
  EXPECT_FALSE(m.canFold(2));
  m.fold(0);  // the outer block takes the folded one with it
  EXPECT_EQ(shown(doc), QStringLiteral("a:") + kMark + QStringLiteral("\ne: 3"));
  EXPECT_EQ(m.realLine(1), 4);
  EXPECT_EQ(m.text(), text);
  // Folding changes the document but not the whole text, and the comparison for Save uses the
  // whole text.
  EXPECT_FALSE(m.saveEnabled());

  // Edits before, after and on the folded line move the mark along; the whole text
  // has them where they were typed.
  insertAt(doc, 0, QStringLiteral("top: 0\n"));
  // characterCount() includes the separator that ends the last block, so the last position where
  // text can go is one less.
  insertAt(doc, doc.characterCount() - 1, QStringLiteral("\nf: 4"));
  EXPECT_TRUE(m.isFolded(1));
  EXPECT_EQ(m.realLine(2), 5);
  const QString edited = QStringLiteral("top: 0\n") + text + QStringLiteral("\nf: 4");
  EXPECT_EQ(m.text(), edited);
  EXPECT_TRUE(m.saveEnabled());
  // Typing right after the mark: the text follows the hidden lines, and a typed copy
  // of the mark character (which takes the mark's format) stays a plain character.
  const int afterMark = doc.findBlockByNumber(1).position() + 3;
  // Three characters into the block is just past the "a:" and the mark.
  insertAt(doc, afterMark, QStringLiteral(" #") + kMark);
  // Only the real mark is replaced by its lines. The typed one comes out as itself after "d: 2 #",
  // so a mark cannot be told by its character alone.
  EXPECT_EQ(m.text(), QStringLiteral("top: 0\na:\n  b: 1\n  c:\n    d: 2 #") + kMark + QStringLiteral("\ne: 3\nf: 4"));

  m.unfold(1);
  EXPECT_FALSE(m.hasFolds());
  EXPECT_EQ(shown(doc), m.text());
  // With nothing hidden, shown and real line numbers are the same.
  EXPECT_EQ(m.realLine(5), 5);
}

// The hidden lines have to follow the document's undo history, since the mark comes and goes with
// undo and redo while the text it holds is not in the document. Two steps are on the history here,
// the fold and then the deletion of its mark.
TEST(CodeFolding, UndoAndRedoOfAFoldOrOfADeletedMarkLoseNothing) {
  const QString text = QStringLiteral("f({\n  a: 1,\n  b: 2,\n})");
  Editor e(text);
  QTextDocument& doc = e.doc;
  CodeEditorModel& m = e.m;
  m.fold(0);
  ASSERT_TRUE(m.isFolded(0));
  EXPECT_EQ(shown(doc), QStringLiteral("f({") + kMark + QStringLiteral("\n})"));
  // Deleting the mark deletes its block; undo brings both back.
  QTextCursor c(&doc);
  // "f({" takes positions 0 to 2, so the mark is the character between 3 and 4.
  c.setPosition(3);
  c.setPosition(4, QTextCursor::KeepAnchor);
  c.removeSelectedText();
  EXPECT_FALSE(m.hasFolds());
  // The whole text has lost the two lines as well. What the mark stood for goes with it, so Save
  // would not write lines the user no longer sees.
  EXPECT_EQ(m.text(), QStringLiteral("f({\n})"));
  m.undo();
  EXPECT_TRUE(m.isFolded(0));
  EXPECT_EQ(m.text(), text);
  m.redo();
  EXPECT_EQ(m.text(), QStringLiteral("f({\n})"));
  // Takes back the deletion that was just redone. The next undo then reaches the older step, the
  // fold.
  m.undo();
  // The fold itself is a step: undone, the lines are back in the document; redone,
  // the mark is back and still holds them.
  m.undo();
  EXPECT_FALSE(m.hasFolds());
  EXPECT_EQ(shown(doc), text);
  m.redo();
  EXPECT_TRUE(m.isFolded(0));
  EXPECT_EQ(m.text(), text);
  // After the whole round trip the text equals the opening one, so there is nothing to save.
  EXPECT_FALSE(m.saveEnabled());
  // A whole new text (an import) replaces the mark; undo gives the fold back.
  m.replaceAll(QStringLiteral("x"));
  EXPECT_FALSE(m.hasFolds());
  m.undo();
  EXPECT_TRUE(m.isFolded(0));
  EXPECT_EQ(m.text(), text);
}

TEST(CodeFolding, CopyCutAndFindTakeTheWholeText) {
  const QString text = QStringLiteral("a:\n  b: 1\nc: 2");
  Editor e(text);
  QTextDocument& doc = e.doc;
  CodeEditorModel& m = e.m;
  m.fold(0);
  ASSERT_EQ(shown(doc), QStringLiteral("a:") + kMark + QStringLiteral("\nc: 2"));
  // In the shown text the colon is at 1, the mark at 2 and the line break at 3. The range from 1
  // up to 4 therefore gives the colon, the hidden line with the break before it, and the break
  // after the mark.
  EXPECT_EQ(m.textOf(1, 4), QStringLiteral(":\n  b: 1\n"));
  m.copy(0, 3);
  // The clipboard gets the hidden line and not the mark, which would mean nothing once pasted
  // elsewhere.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a:\n  b: 1"));
  m.cut(0, 3);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a:\n  b: 1"));
  // The cut took the mark together with its line. The break at position 3 was outside the range
  // and is now the first character.
  EXPECT_EQ(m.text(), QStringLiteral("\nc: 2"));
  m.undo();
  EXPECT_EQ(m.text(), text);
  // Find opens on the whole text: everything unfolds, and folding waits until it closes.
  m.openFind();
  // A match in a hidden line would have no place in the document to be selected, so opening find
  // removes the folds first.
  EXPECT_FALSE(m.hasFolds());
  EXPECT_EQ(shown(doc), text);
  EXPECT_FALSE(m.canFold(0));
  m.closeFind();
  EXPECT_TRUE(m.canFold(0));
}

TEST(CodeFolding, TheHighlighterDrawsTheMarkInItsOwnColours) {
  QTextDocument doc;
  CodeHighlighter h;
  TokenPalette palette;
  palette.mark = QColor(0xFF112233);
  palette.markBackground = QColor(0xFF445566);
  // The two colours differ from each other, so the check below also notices foreground and
  // background being swapped.
  h.setPalette(palette);
  h.setLanguages({CodeLanguage::yaml});
  h.attach(&doc);
  CodeEditorModel m;
  m.setInitialText(QStringLiteral("a:\n  b: 1"));
  m.setTextDocument(&doc);
  m.fold(0);
  const QTextBlock head = doc.firstBlock();
  ASSERT_EQ(head.text(), QStringLiteral("a:") + kMark);
  bool painted = false;
  // "a:" fills positions 0 and 1, so the mark is the one character at 2. Only a range of exactly
  // that character counts, which also rules out the colours spilling over onto the key or the
  // colon.
  for (const QTextLayout::FormatRange& r : head.layout()->formats())
    if (r.start == 2 && r.length == 1)
      painted =
          r.format.background().color() == palette.markBackground && r.format.foreground().color() == palette.mark;
  EXPECT_TRUE(painted);
}

TEST(CodeColours, OfSeveralLanguagesTheTextIsColouredInTheOneItReadsBest) {
  const std::vector<CodeLanguage> all{CodeLanguage::yaml, CodeLanguage::javaScript, CodeLanguage::json};
  struct Case {
    std::vector<CodeLanguage> languages;
    const char* text;
    std::optional<CodeLanguage> expected;
  } cases[] = {
      {all, "const main = (config) => {\n  // keep it\n  return config;\n}", CodeLanguage::javaScript},
      {all, "proxies:\n  - name: a\n    type: ss\nrules:\n  - MATCH,DIRECT", CodeLanguage::yaml},
      {all, "{\n  \"a\": 1,\n  \"b\": [true, null]\n}", CodeLanguage::json},
      {{CodeLanguage::yaml, CodeLanguage::json}, "{\"a\": 1}", CodeLanguage::json},    // JSON reads as YAML too
      {{CodeLanguage::json, CodeLanguage::yaml}, "a: {b: 1}", CodeLanguage::yaml},     // but YAML is not all JSON
      {{CodeLanguage::javaScript, CodeLanguage::yaml}, "", CodeLanguage::javaScript},  // a tie: the first listed
      {{CodeLanguage::yaml}, "const x = 1;", CodeLanguage::yaml},                      // the only one listed
      {{}, "a: 1", std::nullopt},
  };
  // The order of the list matters only for a tie, as with the empty text, where the first language
  // wins. Otherwise the better reading wins wherever it is listed: the quoted key in braces goes
  // to JSON although YAML comes first. An empty list gives no language at all.
  for (const auto& c : cases) {
    const QStringList lines = QString::fromUtf8(c.text).split(u'\n');
    EXPECT_EQ(pickLanguage(c.languages, lines), c.expected) << c.text;
  }
  // The highlighter takes the choice from the document and makes it again when the
  // opening lines change.
  QTextDocument doc;
  doc.setPlainText(QStringLiteral("a: 1\nb: 2"));
  CodeHighlighter h;
  h.setLanguages(all);
  h.attach(&doc);
  EXPECT_EQ(h.language(), CodeLanguage::yaml);
  doc.setPlainText(QStringLiteral("function main(config) {\n  return config;\n}"));
  // The new choice need not be there when setPlainText returns, so the event loop has to run
  // before it can be seen.
  ASSERT_TRUE(test::spinUntil([&] { return h.language() == CodeLanguage::javaScript; }));
}

// A text of at least three pieces is needed for the loading to be seen half done. The first piece
// is in the document when setTextDocument returns and the others come through the event loop.
TEST(CodeEditor, ALargeOpeningTextArrivesInPiecesOutsideTheHistory) {
  QString text;
  for (int i = 0; text.size() < 3 * CodeEditorModel::kLoadPiece; ++i) text += QStringLiteral("line %1\n").arg(i);
  QTextDocument doc;
  CodeEditorModel m;
  m.setInitialText(text);
  m.setTextDocument(&doc);
  EXPECT_TRUE(m.loading());
  // While pieces are missing, the document differs from the opening text. Save has to stay off all
  // the same, or a save at this moment could store a cut text.
  EXPECT_FALSE(m.saveEnabled());
  // The one taken off is the separator of the last block, which is not part of the text.
  EXPECT_LT(doc.characterCount() - 1, text.size());
  EXPECT_TRUE(doc.toPlainText().endsWith(u'\n'));  // pieces end at line ends
  ASSERT_TRUE(qor::test::spinUntil([&] { return !m.loading(); }, 5000));
  EXPECT_EQ(m.text(), text);
  EXPECT_FALSE(m.saveEnabled());
  // The pieces leave no undo steps. If they did, undoing could take parts of the opening text out
  // of the editor.
  EXPECT_FALSE(m.canUndo());
}

// The first argument is the selected text and the second tells whether it is the whole text.
// Nothing selected leaves only paste, and a full selection drops selectAll, which would change
// nothing. The URL check wants a scheme but not a particular one, so ftp passes; an empty result
// means no error.
TEST(CodeEditor, SelectionMenuAndUrlChecks) {
  EXPECT_EQ(selectionMenuEntries({}, false), QStringList{QStringLiteral("paste")});
  EXPECT_EQ(selectionMenuEntries(QStringLiteral("a"), false),
            (QStringList{QStringLiteral("copy"), QStringLiteral("paste"), QStringLiteral("cut"),
                         QStringLiteral("selectAll")}));
  EXPECT_EQ(selectionMenuEntries(QStringLiteral("all"), true),
            (QStringList{QStringLiteral("copy"), QStringLiteral("paste"), QStringLiteral("cut")}));
  EXPECT_EQ(importUrlError(QString()), QStringLiteral("Value cannot be empty"));
  EXPECT_EQ(importUrlError(QStringLiteral("example.com/a.js")), QStringLiteral("Value must be a url"));
  EXPECT_EQ(importUrlError(QStringLiteral("ftp://example.com/a.js")), QString());
}

// ---- rules ----

Rule rule(RuleAction action, std::optional<QString> content, std::optional<QString> target) {
  // The id is the same 7 for every rule made here. A test that needs to tell rules apart has to
  // set its own ids.
  Rule r;
  r.id = 7;
  r.ruleAction = action;
  r.content = std::move(content);
  r.ruleTarget = std::move(target);
  return r;
}

TEST(AddedRules, TargetsAreValidByTheirUpperCaseName) {
  struct Case {
    Rule rule;
    RuleTargetKind kind;
  };
  // This rule has a target that would be valid on any other action. A SUB_RULE is judged by the
  // name in subRule instead, and "sub" is not one the check accepts, so the DIRECT does not save
  // it.
  Rule sub = rule(RuleAction::SUB_RULE, QStringLiteral("(DOMAIN,a)"), QStringLiteral("DIRECT"));
  sub.subRule = QStringLiteral("sub");
  for (const Case& c : std::vector<Case>{
           {rule(RuleAction::DOMAIN, QStringLiteral("a"), QStringLiteral("DIRECT")), RuleTargetKind::direct},
           {rule(RuleAction::DOMAIN, QStringLiteral("a"), QStringLiteral("direct")), RuleTargetKind::direct},
           {rule(RuleAction::GEOIP, QStringLiteral("CN"), QStringLiteral("Reject")), RuleTargetKind::reject},
           {rule(RuleAction::DOMAIN, QStringLiteral("a"), QStringLiteral("MATCH")), RuleTargetKind::match},
           {rule(RuleAction::DOMAIN, QStringLiteral("a"), QStringLiteral("Proxies")), RuleTargetKind::invalid},
           {rule(RuleAction::DOMAIN, QStringLiteral("a"), std::nullopt), RuleTargetKind::invalid},
           {sub, RuleTargetKind::invalid}})
    EXPECT_EQ(ruleTargetKind(c.rule), c.kind) << c.rule.rawValue().toStdString();
  // The message names the part that failed: the target for an ordinary rule, the sub-rule's name
  // for a SUB_RULE.
  EXPECT_EQ(invalidRuleText(rule(RuleAction::DOMAIN, QStringLiteral("a"), QStringLiteral("Proxies"))),
            QStringLiteral("Proxies is an invalid policy"));
  EXPECT_EQ(invalidRuleText(sub), QStringLiteral("sub is an invalid SUB_RULE"));
}

TEST(AddedRules, DialogRuleLines) {
  struct Case {
    RuleAction action;
    QString content, target;
    bool noResolve, src;
    QString line;
  };
  // Content and target are trimmed before the line is built. The flags are written as src and then
  // no-resolve, whatever the order in which the dialog passes them.
  for (const Case& c : std::vector<Case>{
           {RuleAction::DOMAIN, "abc", "DIRECT", false, false, "DOMAIN,abc,DIRECT"},
           {RuleAction::IP_CIDR, "10.0.0.0/8", "REJECT", true, true, "IP-CIDR,10.0.0.0/8,REJECT,src,no-resolve"},
           {RuleAction::IP_CIDR, "10.0.0.0/8", "REJECT", true, false, "IP-CIDR,10.0.0.0/8,REJECT,no-resolve"},
           // The flags stay in the rule, but an action without parameters leaves them out.
           {RuleAction::DOMAIN, "abc", "REJECT", true, true, "DOMAIN,abc,REJECT"},
           {RuleAction::DOMAIN_SUFFIX, " x.com ", " DIRECT ", false, false, "DOMAIN-SUFFIX,x.com,DIRECT"}})
    EXPECT_EQ(ruleFromDialog(std::nullopt, c.action, c.content, c.target, c.noResolve, c.src).rawValue(), c.line);
}

TEST(AddedRules, AnEditKeepsItsPlaceAndWhatTheDialogDoesNotShow) {
  Rule stored = rule(RuleAction::RULE_SET, std::nullopt, QStringLiteral("DIRECT"));
  stored.ruleProvider = QStringLiteral("ads");
  stored.order = QStringLiteral("a5");
  // The dialog hands over an empty content, since this action takes its middle part from
  // ruleProvider. The provider has to survive from the stored rule, or the line would lose "ads".
  const Rule edited = ruleFromDialog(stored, RuleAction::RULE_SET, QString(), QStringLiteral("REJECT"), false, false);
  EXPECT_EQ(edited.id, stored.id);
  EXPECT_EQ(edited.order, stored.order);
  EXPECT_EQ(edited.ruleProvider, stored.ruleProvider);
  EXPECT_EQ(edited.rawValue(), QStringLiteral("RULE-SET,ads,REJECT"));
  // Without a stored rule there is no id, order or provider to carry over.
  const Rule fresh =
      ruleFromDialog(std::nullopt, RuleAction::DOMAIN, QStringLiteral("a"), QStringLiteral("DIRECT"), false, false);
  EXPECT_NE(fresh.id, -1);
  EXPECT_FALSE(fresh.order);
}

TEST(AddedRules, HarmonisingTurnsTheHueAtMostFifteenDegrees) {
  const kit::Argb blue = 0xFF1976D2;
  const double before = kit::Hct::fromArgb(0xFF4CAF50).hue();
  const double after = kit::Hct::fromArgb(harmonize(0xFF4CAF50, blue)).hue();
  // The two hues lie far enough apart for the turn to reach its limit of 15 degrees. The tolerance
  // of one degree leaves room for rounding to eight-bit channels, and a plain difference will do
  // because neither hue is near the point where 360 wraps to 0.
  EXPECT_NEAR(std::abs(after - before), 15.0, 1.0);
  EXPECT_EQ(harmonize(blue, blue), blue);
}

// DOMAIN rules d0, d1 ... with the ids 100, 101 ...
std::vector<Rule> domainRules(int n) {
  std::vector<Rule> rules;
  for (int i = 0; i < n; ++i) {
    Rule r = rule(RuleAction::DOMAIN, QStringLiteral("d%1").arg(i), QStringLiteral("DIRECT"));
    // Replaces the shared id that rule() gives, so that each row is a rule of its own.
    r.id = 100 + i;
    rules.push_back(r);
  }
  return rules;
}

// The selection is counted step by step: row 1 gives one, the tap on row 0 gives two, selectAll()
// fills up to three, and a second selectAll() finds everything selected and clears. The result of
// back() tells whether the page may close: false means the press was used up by clearing the
// selection.
TEST(AddedRules, SelectAllTwiceSelectsEverythingThenNothingAndBackClearsFirst) {
  state::Container container;
  actions::ActionEnv env(container);
  const std::vector<Rule> rules = domainRules(3);
  container.set(actions::globalRulesProvider, rules);
  AddedRulesModel m(&container, &env);
  ASSERT_EQ(m.count(), 3);
  EXPECT_EQ(m.press(1), 0);  // no selection: the dialog opens
  m.toggleSelected(1);
  EXPECT_EQ(m.press(0), 1);  // selection mode: a tap toggles
  EXPECT_EQ(m.selectedCount(), 2);
  m.selectAll();
  EXPECT_EQ(m.selectedCount(), 3);
  m.selectAll();
  EXPECT_EQ(m.selectedCount(), 0);
  m.toggleSelected(2);
  EXPECT_FALSE(m.back());
  EXPECT_TRUE(m.back());
}

TEST(AddedRules, RowsFollowTheStoredRulesAndASelectionChangesOnlyItsRole) {
  state::Container container;
  actions::ActionEnv env(container);
  const std::vector<Rule> rules = domainRules(3);
  // Starts with two of the three rules, so that a later change of the list can add a row.
  container.set(actions::globalRulesProvider, std::vector<Rule>(rules.begin(), rules.begin() + 2));
  AddedRulesModel m(&container, &env);
  QAbstractItemModel* rows = m.rows();
  const auto roles = rows->roleNames();
  // roleNames() maps numbers to names, so key() looks the number up by its name, as a QML delegate
  // would refer to it.
  const int selected = roles.key("selected");
  ASSERT_EQ(rows->rowCount(), 2);
  QSignalSpy resets(rows, &QAbstractItemModel::modelReset);
  QSignalSpy changes(rows, &QAbstractItemModel::dataChanged);
  m.toggleSelected(1);
  EXPECT_EQ(resets.count(), 0) << "a selection keeps the rows";
  ASSERT_EQ(changes.count(), 1);
  // The third argument of dataChanged lists the changed roles. Naming just this one spares the
  // view from reading every other role of the row again.
  EXPECT_EQ(changes.at(0).at(2).value<QList<int>>(), QList<int>{selected});
  EXPECT_FALSE(rows->data(rows->index(0, 0), selected).toBool());
  EXPECT_TRUE(rows->data(rows->index(1, 0), selected).toBool());
  container.set(actions::globalRulesProvider, rules);
  // A changed list resets the rows, whereas the selection above left the count of resets at zero.
  EXPECT_EQ(resets.count(), 1);
  ASSERT_EQ(rows->rowCount(), 3);
  EXPECT_EQ(rows->data(rows->index(2, 0), roles.key("payload")).toString(), QStringLiteral("d2"));
  // The third rule is now the last row, so the second has to have given up that role.
  EXPECT_TRUE(rows->data(rows->index(2, 0), roles.key("last")).toBool());
  EXPECT_FALSE(rows->data(rows->index(1, 0), roles.key("last")).toBool());
  EXPECT_FALSE(rows->data(rows->index(3, 0), selected).isValid()) << "no row past the end";
}

TEST(AddedRules, DialogStartsANewRuleAtDomainAndDirect) {
  state::Container container;
  // No env is passed, so the dialog's starting values and field checks must work without one.
  AddedRulesModel m(&container, nullptr);
  // The index -1 asks for a new rule instead of an existing row.
  const QVariantMap start = m.dialogStart(-1);
  EXPECT_EQ(start.value("action").toString(), QStringLiteral("DOMAIN"));
  EXPECT_EQ(start.value("target").toString(), QStringLiteral("DIRECT"));
  EXPECT_EQ(m.actionValues().size(), 30);
  EXPECT_TRUE(m.actionHasParams(QStringLiteral("IP-CIDR")));
  EXPECT_FALSE(m.actionHasParams(QStringLiteral("DOMAIN")));
  EXPECT_EQ(m.contentError(QString()), QStringLiteral("Content cannot be empty"));
  EXPECT_EQ(m.contentError(QStringLiteral(" ")), QString());  // blanks count as content
  EXPECT_EQ(m.targetError(QString()), QStringLiteral("Rule target cannot be empty"));
}

// ---- landing proxies ----

TEST(LandingPort, Table) {
  struct Case {
    QString text;
    QString error;
    int port;
  };
  const QString invalid = QStringLiteral("Please enter valid port (1-65535)");
  const QString required = QStringLiteral("Please enter port");
  // Parsing and judging are separate: 65536 and -1 come back as numbers and still carry the error,
  // while "8a" gives no number at all. Hexadecimal is read, so 0x438 is 4 * 256 + 3 * 16 + 8 =
  // 1080. Blanks around the number are ignored, but blanks alone count as nothing entered and get
  // the other message.
  for (const Case& c : std::vector<Case>{{" 8080 ", "", 8080},
                                         {"0x438", "", 1080},
                                         {"+443", "", 443},
                                         {"65535", "", 65535},
                                         {"0", invalid, 0},
                                         {"65536", invalid, 65536},
                                         {"-1", invalid, -1},
                                         {"8a", invalid, -100},
                                         {"80 80", invalid, -100},
                                         {"", required, -100},
                                         {"   ", required, -100}}) {
    EXPECT_EQ(landingPortError(c.text), c.error) << c.text.toStdString();
    // -100 stands for no number. It appears in none of the texts, so it cannot be mistaken for a
    // parsed value.
    EXPECT_EQ(parseLandingPort(c.text).value_or(-100), c.port) << c.text.toStdString();
  }
}

engine::LandingProxyItem item(QString id, QString label, QString ip, int port = 1080) {
  // User name, password and protocol keep their defaults, which are written out as "", "" and
  // "socks5" in the store test below.
  engine::LandingProxyItem i;
  i.id = std::move(id);
  i.label = std::move(label);
  i.ip = std::move(ip);
  i.port = port;
  return i;
}

TEST(LandingStore, WritesKeysInOrderAndReadsBack) {
  engine::LandingProxyStore store;
  store.activeId = QStringLiteral("2");
  store.items.push_back(item("1", "US", "10.0.0.1", 1080));
  auto second = item("2", "", "proxy.example", 8080);
  second.username = QStringLiteral("u");
  second.password = QStringLiteral("p");
  second.protocol = QStringLiteral("http");
  store.items.push_back(second);
  const QString text = engine::writeLandingStore(store);
  // The comparison is of the exact text, so the order of the keys, the missing spaces and the
  // writing of empty fields are all fixed by it. Field for field, the reading below has to give
  // the same items again.
  EXPECT_EQ(
      text,
      QStringLiteral(
          R"({"activeId":"2","items":[)"
          R"({"id":"1","label":"US","ip":"10.0.0.1","port":1080,"username":"","password":"","protocol":"socks5"},)"
          R"({"id":"2","label":"","ip":"proxy.example","port":8080,"username":"u","password":"p","protocol":"http"}]})"));
  const auto back = engine::readLandingStore(text);
  EXPECT_EQ(back.activeId, store.activeId);
  EXPECT_EQ(back.items, store.items);
  // No active entry is written as null, and the key itself is kept.
  EXPECT_EQ(engine::writeLandingStore({}), QStringLiteral(R"({"activeId":null,"items":[]})"));
}

TEST(LandingStore, ABadItemIsSkippedAndTheRestKept) {
  // The first item has a number for its id and the second a string for its port, so each is
  // dropped on its own without failing the read. The third merely leaves fields out, which is
  // allowed, and its port becomes 1080.
  const auto store = engine::readLandingStore(QStringLiteral(
      R"({"activeId":"2","items":[{"id":5,"ip":"a"},{"id":"2","ip":"b","port":"80"},{"id":"3","ip":"c"}]})"));
  ASSERT_EQ(store.items.size(), 1u);
  EXPECT_EQ(store.items[0].id, QStringLiteral("3"));
  EXPECT_EQ(store.items[0].port, 1080);
}

TEST(LandingCards, TitlesSubtitlesAndNames) {
  auto a = item("1", "", "1.2.3.4", 1080);
  // A password without a user name does not count as a login, so the first subtitle says nothing
  // of it. The note appears once the user name is set.
  a.password = QStringLiteral("only a password");
  // Without a label the title falls back on address and port, and the name on the address alone.
  EXPECT_EQ(landingTitle(a), QStringLiteral("1.2.3.4:1080"));
  EXPECT_EQ(landingSubtitle(a), QStringLiteral("SOCKS5 · 1.2.3.4:1080"));
  EXPECT_EQ(landingName(a), QStringLiteral("1.2.3.4"));
  a.username = QStringLiteral("me");
  a.label = QStringLiteral("Tokyo");
  EXPECT_EQ(landingSubtitle(a), QStringLiteral("SOCKS5 · 1.2.3.4:1080 · Requires auth"));
  EXPECT_EQ(landingTitle(a), QStringLiteral("Tokyo"));
}

// Gives the model three callbacks in place of a real store and engine: one reads the saved text,
// one replaces it and one counts as applying the profile. The applying one reads the active id
// back from the saved text and not from the model, so the recorded list also proves that saving
// came first. The callbacks hold the fixture's address, so a model must not outlive its test;
// those returned by open() are locals and do not. A second open() shares the saved text and so
// acts as a page opened later.
class LandingPage : public ::testing::Test {
 protected:
  std::optional<QString> stored;
  int writes = 0;
  int applies = 0;
  std::vector<std::optional<QString>> activeAtApply;
  std::unique_ptr<LandingProxiesModel> open() {
    auto m =
        std::make_unique<LandingProxiesModel>([this]() -> QCoro::Task<std::optional<QString>> { co_return stored; },
                                              [this](QString text) -> QCoro::Task<bool> {
                                                stored = text;
                                                ++writes;
                                                co_return true;
                                              },
                                              [this]() -> QCoro::Task<bool> {
                                                ++applies;
                                                activeAtApply.push_back(engine::readLandingStore(stored).activeId);
                                                co_return true;
                                              });
    EXPECT_TRUE(qor::test::spinUntil([&] { return !m->loading(); }));
    return m;
  }
};

TEST_F(LandingPage, OnlyChangesOfTheActiveEntryApplyTheProfileAfterSaving) {
  auto m = open();
  // Adding does not make an entry active, so after two of them nothing has been applied.
  runTask(m->add(item("1", "A", "10.0.0.1")));
  runTask(m->add(item("2", "B", "10.0.0.2")));
  EXPECT_EQ(applies, 0);
  runTask(m->activate(0));
  runTask(m->activate(1));  // the other one stops being active
  runTask(m->activate(1));  // disable
  // Each call of activate applied once, including the switch from one entry to the other, which is
  // a single step and never passes through a state with none active. The last record is empty
  // because activating the active entry turns it off.
  EXPECT_EQ(activeAtApply,
            (std::vector<std::optional<QString>>{QStringLiteral("1"), QStringLiteral("2"), std::nullopt}));
  auto edited = item("1", "A2", "10.0.0.9");
  // The entry is found by its id "1". It is not active at this point, so the count stays at 3.
  runTask(m->edit(edited));
  EXPECT_EQ(applies, 3);
  EXPECT_EQ(m->store().items[0].label, QStringLiteral("A2"));  // in its place
  runTask(m->remove(1));                                       // inactive: saved, not applied
  EXPECT_EQ(applies, 3);
  // Entry "1" is the only one left. Activating it brings the count to 4 and removing it to 5.
  runTask(m->activate(0));
  runTask(m->remove(0));  // active: cleared, then applied
  EXPECT_EQ(applies, 5);
  // The active id was cleared in the saved text before the profile was applied, so the setup does
  // not meet an id whose entry is gone.
  EXPECT_EQ(activeAtApply.back(), std::nullopt);
  EXPECT_EQ(engine::readLandingStore(stored).items.size(), 0u);
  // A page opened later reads what was saved.
  runTask(m->add(item("9", "", "h")));
  // A second model with nothing in common with the first but the saved text, so its one entry can
  // only come from there.
  auto again = open();
  EXPECT_EQ(again->count(), 1);
}

TEST_F(LandingPage, TheRowsShowTheEntriesAndWhichOneIsActive) {
  auto m = open();
  runTask(m->add(item("1", "A", "10.0.0.1")));
  runTask(m->add(item("2", "", "10.0.0.2")));
  QAbstractItemModel* rows = m->rows();
  const auto roles = rows->roleNames();
  ASSERT_EQ(rows->rowCount(), 2);
  runTask(m->activate(1));
  EXPECT_FALSE(rows->data(rows->index(0, 0), roles.key("active")).toBool());
  EXPECT_TRUE(rows->data(rows->index(1, 0), roles.key("active")).toBool());
  // This entry has no label, so the row shows its address instead.
  EXPECT_EQ(rows->data(rows->index(1, 0), roles.key("name")).toString(), QStringLiteral("10.0.0.2"));
  runTask(m->remove(0));
  ASSERT_EQ(rows->rowCount(), 1);
  // Rows are numbered afresh after a removal: entry "2" moves up to row 0. Its id, not its row, is
  // what identifies it over time.
  EXPECT_EQ(rows->data(rows->index(0, 0), roles.key("entryId")).toString(), QStringLiteral("2"));
}

TEST_F(LandingPage, TheFormTrimsAndFallsBackOnTheDefaultPort) {
  auto m = open();
  const QVariantMap entry =
      m->formEntry(QString(), QStringLiteral(" L "), QStringLiteral("http"), QStringLiteral(" h.example "),
                   QStringLiteral(" 0x438 "), QStringLiteral(" u "), QStringLiteral(" p "));
  EXPECT_EQ(entry.value("label").toString(), QStringLiteral("L"));
  EXPECT_EQ(entry.value("ip").toString(), QStringLiteral("h.example"));
  // The port arrives as text, is trimmed and read as hexadecimal, and leaves the form as a number.
  EXPECT_EQ(entry.value("port").toInt(), 1080);
  EXPECT_EQ(entry.value("password").toString(), QStringLiteral("p"));
  // An empty id asks for a new entry, and the form gives it an id of its own.
  EXPECT_FALSE(entry.value("id").toString().isEmpty());
}

// ---- override scripts ----

class ScriptsPage : public ::testing::Test {
 protected:
  // The home directory is set first, so that script files go to the temporary directory. The
  // script list starts as loaded and empty, not as still loading. The container and the env get
  // the same open database, so what a task stores through one can be read through the other.
  void SetUp() override {
    AppPath::setHomeForTests(home.path());
    container.set(actions::scriptsProvider, state::AsyncValue<std::vector<Script>>::data({}));
    Database& opened = db.open();
    container.set(state::databaseProvider, &opened);
    env.database = &opened;
  }
  // The home is set through a static call and would otherwise still point at the removed temporary
  // directory in whatever test runs next.
  void TearDown() override { AppPath::setHomeForTests(std::nullopt); }
  QString fileOf(qint64 id) {
    QFile f(AppPath::scriptPath(QString::number(id)));
    // The marker tells a missing file from an empty one, which would read as an empty text.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<none>");
  }
  std::vector<Script> scripts() {
    // A list that has no value yet counts as empty, so callers need no check of their own before
    // asking for its size.
    return container.read(actions::scriptsProvider).value.value_or(std::vector<Script>());
  }

  QTemporaryDir home;
  test::DbEnv db;
  state::Container container;
  actions::ActionEnv env{container};
  int applies = 0;
  test::FakePresenter presenter;
  // Declared last, because it takes the addresses of the members above: it is built after them and
  // destroyed before them. It is also built before SetUp runs, when env has not yet been given its
  // database, so the model has to look that up when a task runs and not in its constructor.
  OverrideScriptsModel model{&container, &env, [this] { ++applies; }, &presenter};
};

TEST_F(ScriptsPage, ANameConflictLeavesTheFileUnwritten) {
  ASSERT_TRUE(runTask(model.saveTask(QString(), QStringLiteral("one"), QStringLiteral("const main = (c) => c;"))));
  ASSERT_TRUE(runTask(model.saveTask(QString(), QStringLiteral("two"), QStringLiteral("// two"))));
  const qint64 two = scripts().at(1).id;
  // The name belongs to the first script, so the save has to be refused before the file is
  // touched. Writing first and checking afterwards would leave the new text under the old name.
  EXPECT_FALSE(runTask(model.saveTask(QString::number(two), QStringLiteral("one"), QStringLiteral("// changed"))));
  EXPECT_EQ(fileOf(two), QStringLiteral("// two"));
  EXPECT_EQ(model.labelConflict(QStringLiteral("one"), QString::number(two)),
            QStringLiteral("Current Name already exists"));
  EXPECT_EQ(model.labelConflict(QStringLiteral("two"), QString::number(two)), QString());  // its own name
  EXPECT_EQ(model.nameError(QString(), QString()), QStringLiteral("Name cannot be empty"));
  // A new script refused for its name leaves no file behind.
  EXPECT_FALSE(runTask(model.saveTask(QString(), QStringLiteral("two"), QStringLiteral("x"))));
  // Two files for the two scripts that were stored. A third would be one that no row points to.
  EXPECT_EQ(QDir(AppPath::home() + QStringLiteral("/scripts")).entryList(QDir::Files).size(), 2);
}

TEST_F(ScriptsPage, ApplyToAMissingSubscriptionProfileStoresTheBlankOne) {
  ASSERT_TRUE(runTask(model.saveTask(QString(), QStringLiteral("s"), QStringLiteral("x"))));
  const qint64 id = scripts().at(0).id;
  // Makes some other profile the current one. Applying a script then only has to store it, since
  // the engine is not running the profile that changed.
  container.set(state::currentProfileIdProvider, qint64(5));
  ASSERT_TRUE(runTask(model.applyTask(id)));
  // No profile was stored before this, so the task has to create the subscription profile to hold
  // the script.
  const Profile p = subscriptionProfileOr(container.read(state::profilesProvider));
  EXPECT_EQ(container.read(state::profilesProvider).size(), 1u);
  EXPECT_EQ(p.overwriteType, OverwriteType::script);
  EXPECT_EQ(p.scriptId, id);
  // 86400 seconds are one day. The value comes from the blank profile and shows that the rest of
  // it was stored along with the script.
  EXPECT_EQ(p.autoUpdateDuration, std::chrono::seconds(86400));
  EXPECT_EQ(applies, 0);  // the current profile is another one
  EXPECT_EQ(model.appliedId(), QString::number(id));
  // Now the changed profile is the current one, so removing the script also has to call the apply
  // callback.
  container.set(state::currentProfileIdProvider, kPanelProfileId);
  ASSERT_TRUE(runTask(model.removeTask()));
  EXPECT_EQ(applies, 1);
  EXPECT_FALSE(runTask(model.removeTask()));  // already standard: nothing, no notice
  // Two notices for three calls: the second removal found nothing to remove and stayed silent.
  EXPECT_EQ(presenter.notices, (std::vector<QString>{QStringLiteral("Script applied to subscription configuration"),
                                                     QStringLiteral("Script application removed")}));
}

TEST_F(ScriptsPage, DeletingTheAppliedScriptKeepsTheProfilePointer) {
  ASSERT_TRUE(runTask(model.saveTask(QString(), QStringLiteral("s"), QStringLiteral("x"))));
  const qint64 id = scripts().at(0).id;
  ASSERT_TRUE(runTask(model.applyTask(id)));
  model.toggleSelected(0);
  ASSERT_TRUE(model.selectionMode());
  runTask(model.deleteSelectedTask());
  EXPECT_TRUE(scripts().empty());
  EXPECT_EQ(fileOf(id), QStringLiteral("<none>"));
  EXPECT_FALSE(model.selectionMode());
  // The profile still names the id that was just deleted. Code that reads scriptId therefore has
  // to expect an id with no script behind it.
  EXPECT_EQ(subscriptionProfileOr(container.read(state::profilesProvider)).scriptId, id);
}

TEST_F(ScriptsPage, EditorStartsFromTheTemplateOrTheFile) {
  // An empty id opens a new script, which starts with a main function that hands the configuration
  // back unchanged.
  const QVariantMap fresh = runTask(model.editorStart(QString()));
  EXPECT_EQ(fresh.value("text").toString(), QStringLiteral("const main = (config) => {\n  return config;\n}"));
  EXPECT_EQ(fresh.value("title").toString(), QString());
  ASSERT_TRUE(runTask(model.saveTask(QString(), QStringLiteral("s"), QStringLiteral("body"))));
  const QVariantMap stored = runTask(model.editorStart(QString::number(scripts().at(0).id)));
  EXPECT_EQ(stored.value("text").toString(), QStringLiteral("body"));
  EXPECT_EQ(stored.value("title").toString(), QStringLiteral("s"));
}

TEST_F(ScriptsPage, TheEditorReadsTheStoredRowNotThePagesList) {
  ASSERT_TRUE(runTask(model.saveTask(QString(), QStringLiteral("s"), QStringLiteral("body"))));
  const qint64 id = scripts().at(0).id;
  // Renamed in the database behind the page's back; the page's list still says "s".
  Script renamed = scripts().at(0);
  renamed.label = QStringLiteral("renamed");
  // Writes straight to the table, past the model and the container, so nothing tells the page's
  // list of the new name.
  runTask(ScriptsDao(*db.db).put(renamed));
  // A title taken from the page's list would still be "s", and saving would put the old name back
  // over the new one.
  EXPECT_EQ(runTask(model.editorStart(QString::number(id))).value("title").toString(), QStringLiteral("renamed"));
  // A row the database no longer has opens as a new script, never over the old id.
  runTask(ScriptsDao(*db.db).remove(id));
  const QVariantMap gone = runTask(model.editorStart(QString::number(id)));
  // The empty id makes a later save create a new script, the same as for an editor opened without
  // one.
  EXPECT_EQ(gone.value("id").toString(), QString());
  EXPECT_EQ(gone.value("title").toString(), QString());
}

}  // namespace
