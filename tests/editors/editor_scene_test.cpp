// The code editor page as a window shows it, with a temporary home: the find
// counter follows the pattern and the buttons, Save is on only while the text
// differs, and an import from a file is undone in one step.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QJSEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "common/app_path.h"
#include "common/qstring_printer.h"
#include "engine/config/landing_proxy.h"
#include "support/async_test.h"
#include "support/page_host.h"
#include "support/recording_file_picker.h"
#include "views/code_editor_model.h"
#include "views/landing_proxies_model.h"

// Loads QML pages into shown windows and drives them by object name, reading results back from
// item properties, the page's model, the clipboard or what was stored. The editor tests share a
// fixture holding one page with a known title and text, while the scripts test and the landing
// fixture build their own window from inline QML around a Navigator. Input goes in as key and
// mouse events, signals invoked by name or accessibility actions. Much of the work finishes on the
// event loop, so steps wait with spinUntil before checking. The pages come from statically linked
// QML modules, which need these import macros to be registered.
Q_IMPORT_QML_PLUGIN(Qor_KitPlugin)
Q_IMPORT_QML_PLUGIN(Qor_L10nPlugin)
Q_IMPORT_QML_PLUGIN(Qor_ViewPlugin)
Q_IMPORT_QML_PLUGIN(Qor_ViewsPlugin)

using namespace qor;
using qor::test::runTask;
using qor::test::spinUntil;

namespace {

class EditorScene : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the page is created, so that paths looked up during its creation already lead
    // into the temporary directory.
    AppPath::setHomeForTests(home.path());
    host = std::make_unique<test::PageHost>(QStringLiteral("qrc:/qt/qml/Qor/Views/qml/CodeEditorPage.qml"), 1000, 700);
    ASSERT_TRUE(host->page()) << host->error().toStdString();
    // The page already exists here, so the initial values reach it as property changes. They are
    // also what Save compares with, and "alpha" standing once in each line gives the find counter
    // its total of 2.
    page()->setProperty("initialTitle", QStringLiteral("t"));
    page()->setProperty("initialText", QStringLiteral("alpha beta\nalpha gamma"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host->window()));
  }
  // Runs even when an ASSERT in SetUp has failed. The page goes first, while the override still
  // holds, and the directory itself is removed later, with the fixture's members.
  void TearDown() override {
    host.reset();
    AppPath::setHomeForTests(std::nullopt);
  }
  QObject* page() const { return host->page(); }
  // The lookup runs again on every call, so it sees the items that exist now. A missing name is
  // reported but does not stop the test, and callers use the result directly, so the named item
  // has to exist.
  QQuickItem* item(const char* name) const {
    QQuickItem* found = host->find(QString::fromLatin1(name));
    EXPECT_TRUE(found) << name;
    return found;
  }
  QString text() const { return item("codeText")->property("text").toString(); }
  // Invokes the signal by name, with no pointer involved. A disabled button would still run its
  // handler, which is why the tests check isEnabled on its own.
  void press(const char* name) { QMetaObject::invokeMethod(item(name), "clicked"); }
  QString counter() const { return item("findCounter")->property("text").toString(); }

  QTemporaryDir home;
  std::unique_ptr<test::PageHost> host;
};

TEST_F(EditorScene, TheFindCounterFollowsThePatternAndTheButtons) {
  QMetaObject::invokeMethod(page(), "openFind");
  ASSERT_TRUE(item("findPanel")->isVisible());
  // With no pattern entered there is nothing to count, so the counter shows "none" rather than
  // 0/0.
  EXPECT_EQ(counter(), QStringLiteral("none"));
  EXPECT_FALSE(item("findNext")->isEnabled());
  // Case is ignored at first, so "ALPHA" finds both lower-case words and the first one becomes
  // current.
  item("findInput")->setProperty("text", QStringLiteral("ALPHA"));
  EXPECT_EQ(counter(), QStringLiteral("1/2"));
  press("findNext");
  EXPECT_EQ(counter(), QStringLiteral("2/2"));
  // Going to a match selects it in the editor; the selection has the text's own spelling, not the
  // pattern's.
  EXPECT_EQ(item("codeText")->property("selectedText").toString(), QStringLiteral("alpha"));
  // Case now counts, and the text has no upper-case "ALPHA", so both matches go.
  press("caseToggle");
  EXPECT_EQ(counter(), QStringLiteral("none"));
  // As plain text "a.p" is nowhere in the sample. As an expression the dot takes the "l" of "alp"
  // in both lines, so 1/2 shows that the pattern is read as a regex. The second press of
  // caseToggle turns case matching off again.
  item("findInput")->setProperty("text", QStringLiteral("a.p"));
  press("caseToggle");
  press("regexToggle");
  EXPECT_EQ(counter(), QStringLiteral("1/2"));
  press("findClose");
  EXPECT_FALSE(item("findPanel")->isVisible());
}

TEST_F(EditorScene, SaveIsOnOnlyWhileTheTextDiffers) {
  QQuickItem* title = item("titleField");
  EXPECT_EQ(title->property("text").toString(), QStringLiteral("t"));
  // Guards the layout: a field squeezed to almost nothing would still hold the right text.
  EXPECT_GT(title->width(), 100);
  EXPECT_GT(title->height(), 20);
  QQuickItem* save = item("saveButton");
  EXPECT_FALSE(save->isEnabled());
  QQuickItem* edit = item("codeText");
  // Key events are sent to the window and go on to the item with focus, so focus and cursor have
  // to be set first. Position 0 puts the "x" in front of "alpha".
  edit->forceActiveFocus();
  edit->setProperty("cursorPosition", 0);
  QTest::keyClick(host->window(), Qt::Key_X);
  EXPECT_TRUE(text().startsWith(QStringLiteral("xalpha")));
  EXPECT_TRUE(save->isEnabled());
  // Removing the "x" brings back the starting text and Save goes off, so it follows a comparison
  // of contents and not a flag set by the first edit.
  QTest::keyClick(host->window(), Qt::Key_Backspace);
  EXPECT_EQ(text(), QStringLiteral("alpha beta\nalpha gamma"));
  EXPECT_FALSE(save->isEnabled());
  item("titleField")->setProperty("text", QStringLiteral("renamed"));
  // In Qt Quick inputs, textEdited is emitted for typing and not when the text is set from code,
  // so it is invoked by hand here.
  QMetaObject::invokeMethod(item("titleField"), "textEdited");
  EXPECT_TRUE(save->isEnabled());
}

TEST_F(EditorScene, AnImportFromAFileIsUndoneInOneStep) {
  test::RecordingFilePicker picker;
  // Declared after the picker it points to, so it is destroyed first.
  test::ScopedFilePicker installed(&picker);
  picker.offer({QStringLiteral("a.js"), QByteArray("imported\nline two\n")});
  // The byte 0xFF cannot occur in UTF-8, so decoding this content has to fail.
  picker.offer({QStringLiteral("bad.js"), QByteArray("\xff\xfe broken")});
  QObject* model = page()->property("model").value<QObject*>();
  ASSERT_TRUE(model);
  // The method is found by name at run time and the call's result is dropped; the wait that
  // follows is what shows that the import ran.
  QMetaObject::invokeMethod(model, "importFile");
  ASSERT_TRUE(spinUntil([&] { return text() == QStringLiteral("imported\nline two\n"); }, 3000))
      << text().toStdString();
  EXPECT_TRUE(item("saveButton")->isEnabled());
  // Bytes that are not UTF-8 are not imported.
  QMetaObject::invokeMethod(model, "importFile");
  // A refused import leaves the text as it was, so there is no change to wait for; the count of
  // picker requests marks the second one instead.
  ASSERT_TRUE(spinUntil([&] { return picker.asked() == 2; }, 3000));
  // Gives work queued after the picker's answer a chance to run, so that a wrong import would show
  // in the next check.
  QCoreApplication::processEvents();
  EXPECT_EQ(text(), QStringLiteral("imported\nline two\n"));
  // One undo leads straight back to the starting text: the import was a single step and the
  // refused file added none.
  QMetaObject::invokeMethod(model, "undo");
  EXPECT_EQ(text(), QStringLiteral("alpha beta\nalpha gamma"));
  EXPECT_FALSE(item("saveButton")->isEnabled());
}

// The scripts page on a navigator, as the dashboard's card opens it: its editor
// opens through the page directory with the page's handlers, and Save writes the
// script's file and closes the editor.
TEST(ScriptsScene, TheEditorOpensWithThePagesHandlersAndSaveClosesIt) {
  QTemporaryDir home;
  AppPath::setHomeForTests(home.path());
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  QQmlComponent host(&engine);
  // The URL names no real file; it serves as the base for relative paths and as the name in error
  // messages.
  host.setData(
      "import QtQuick\nimport Qor.Kit\nimport Qor.Views\n"
      "Window { width: 1000; height: 700; visible: true\n"
      "  property alias nav: nav\n"
      "  Navigator { id: nav; anchors.fill: parent }\n"
      "  Component { id: scripts; OverrideScriptsPage {} }\n"
      "  Component.onCompleted: nav.push(scripts, {}, null) }\n",
      QUrl(QStringLiteral("qrc:/tests/ScriptsHost.qml")));
  // create() hands ownership to the caller. The cast gives null both when creation fails and when
  // the root is not a window, and the assertion covers both.
  std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(host.create()));
  ASSERT_TRUE(window) << host.errorString().toStdString();
  const auto find = [&](const char* name) {
    return test::PageHost::find(window->contentItem(), QString::fromLatin1(name));
  };
  ASSERT_TRUE(spinUntil([&] { return find("addButton") != nullptr; }, 3000));
  QMetaObject::invokeMethod(find("addButton"), "clicked");
  ASSERT_TRUE(spinUntil([&] { return find("codeEditorPage") != nullptr; }, 3000));
  QQuickItem* code = nullptr;
  // The item can be there before its text is, so the wait asks for both. The assignment inside the
  // condition keeps the item for the checks below.
  ASSERT_TRUE(
      spinUntil([&] { return (code = find("codeText")) && !code->property("text").toString().isEmpty(); }, 3000));
  EXPECT_EQ(code->property("text").toString(), QStringLiteral("const main = (config) => {\n  return config;\n}"));
  QQuickItem* title = find("titleField");
  title->setProperty("text", QStringLiteral("mine"));
  QMetaObject::invokeMethod(title, "textEdited");
  QMetaObject::invokeMethod(find("saveButton"), "clicked");
  ASSERT_TRUE(spinUntil([&] { return find("codeEditorPage") == nullptr; }, 3000));
  // Exactly one file means that the save wrote the script once and that opening the editor left no
  // second file behind.
  const QStringList files = QDir(home.path() + QStringLiteral("/scripts")).entryList(QDir::Files);
  ASSERT_EQ(files.size(), 1);
  window.reset();
  AppPath::setHomeForTests(std::nullopt);
}

TEST_F(EditorScene, AFoldedBlockStaysEditableAndSaveAndCopyTakeTheWholeText) {
  const QString text = QStringLiteral("a:\n  b: 1\n  c: 2\nd: 3");
  // Replaces the fixture's text and also becomes the new state that Save compares with, as the
  // saveEnabled check after folding relies on.
  page()->setProperty("initialText", text);
  QQuickItem* code = item("codeText");
  ASSERT_TRUE(spinUntil([&] { return code->property("text").toString() == text; }));
  QObject* model = page()->property("model").value<QObject*>();
  // Asks the model for the text with hidden lines included, while the editor's "text" property
  // holds only what is shown. The two differ as long as something is folded.
  const auto whole = [&] {
    QString out;
    QMetaObject::invokeMethod(model, "text", Q_RETURN_ARG(QString, out));
    return out;
  };
  // Line numbers in mark names start at 0. The click is a mouse event at the mark's centre in
  // window coordinates. A failed ASSERT here leaves only the lambda, not the test.
  const auto clickMark = [&](int line) {
    QQuickItem* mark = host->find(QStringLiteral("foldMark_%1").arg(line));
    ASSERT_TRUE(mark && mark->isVisible()) << line;
    const QPoint at = mark->mapToScene(QPointF(mark->width() / 2, mark->height() / 2)).toPoint();
    QTest::mouseClick(host->window(), Qt::LeftButton, {}, at);
  };
  // Four lines become two: the mark character at the end of "a:" stands for the "b" and "c" lines.
  const QString folded = QStringLiteral("a:") + QChar(views::kFoldMark) + QStringLiteral("\nd: 3");
  code->forceActiveFocus();
  code->setProperty("cursorPosition", 0);

  // By key: the lines under "a:" go into the mark; the editor is the same one, editable.
  QTest::keyClick(host->window(), Qt::Key_BracketLeft, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(spinUntil([&] { return model->property("hasFolds").toBool(); }));
  EXPECT_EQ(code->property("text").toString(), folded);
  EXPECT_TRUE(code->isVisible());
  EXPECT_FALSE(code->property("readOnly").toBool());
  EXPECT_FALSE(model->property("saveEnabled").toBool());  // folding changed nothing of the text
  EXPECT_EQ(whole(), text);
  // The gutter numbers the lines of the whole text: the line after the fold is the fourth.
  int real = -1;
  QMetaObject::invokeMethod(model, "realLine", Q_RETURN_ARG(int, real), Q_ARG(int, 1));
  EXPECT_EQ(real, 3);

  // Typing while folded: a new last line; Save is on and gets the whole text.
  QTest::keyClick(host->window(), Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(host->window(), Qt::Key_Return);
  for (const QChar c : QStringLiteral("e: 4")) QTest::keyClick(host->window(), c.toLatin1());
  const QString edited = text + QStringLiteral("\ne: 4");
  ASSERT_TRUE(spinUntil([&] { return whole() == edited; })) << whole().toStdString();
  EXPECT_TRUE(model->property("saveEnabled").toBool());
  // The handler has to be made in the page's own engine, since a QJSValue cannot be used with
  // another one.
  QJSEngine* engine = qmlEngine(page());
  ASSERT_TRUE(engine);
  // box and the global savedBox refer to the same JavaScript object, so what the handler writes
  // can be read here.
  QJSValue box = engine->newObject();
  engine->globalObject().setProperty(QStringLiteral("savedBox"), box);
  // This handler never calls close, so the editor stays open for the steps that follow.
  page()->setProperty("saveHandler", QVariant::fromValue(engine->evaluate(
                                         QStringLiteral("(function (title, text, close) { savedBox.text = text })"))));
  QMetaObject::invokeMethod(page(), "save");
  EXPECT_EQ(box.property(QStringLiteral("text")).toString(), edited);

  // Copy of a selection over the mark takes the hidden lines too.
  QTest::keyClick(host->window(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(host->window(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), edited);

  // By pointer: the mark of the folded line brings the lines back, the edit kept.
  clickMark(0);
  ASSERT_TRUE(spinUntil([&] { return !model->property("hasFolds").toBool(); }));
  EXPECT_EQ(code->property("text").toString(), edited);
  // The same mark folds again, this time with the added line in the text, so that the key can be
  // tried for unfolding as well.
  clickMark(0);
  ASSERT_TRUE(spinUntil([&] { return model->property("hasFolds").toBool(); }));
  QTest::keyClick(host->window(), Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(host->window(), Qt::Key_BracketRight, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(spinUntil([&] { return !model->property("hasFolds").toBool(); }));
  EXPECT_EQ(code->property("text").toString(), edited);
}

// The landing proxy's edit page in a side sheet, its protocol chosen from the
// drop-down through the accessibility press action, then saved into the store.
class LandingScene : public ::testing::Test {
 protected:
  void SetUp() override {
    // The three callbacks stand in for the real storage: the first reads the stored string, the
    // second replaces it, and the third just reports success.
    model = std::make_unique<views::LandingProxiesModel>(
        [this]() -> QCoro::Task<std::optional<QString>> { co_return stored; },
        [this](QString text) -> QCoro::Task<bool> {
          stored = text;
          co_return true;
        },
        []() -> QCoro::Task<bool> { co_return true; });
    // Loading runs as a task, so the tests start only once the model has settled.
    ASSERT_TRUE(spinUntil([&] { return !model->loading(); }));
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent host(&engine);
    // The sheet opens over a blank page. Its result goes to editEntry when an entry was passed in
    // and to addEntry otherwise; an empty result changes nothing.
    host.setData(
        "import QtQuick\nimport Qor.Kit\nimport Qor.Views\n"
        "Window { width: 1000; height: 700; visible: true\n"
        "  property var model: null\n"
        "  Navigator { id: nav; anchors.fill: parent\n"
        "    Component.onCompleted: nav.resetPages([blank]) }\n"
        "  Component { id: blank; Item {} }\n"
        "  Component { id: edit; LandingProxyEditPage {} }\n"
        "  function openEdit(entry) {\n"
        "    nav.showExtend(edit, { model: model, entry: entry }, (r) => {\n"
        "      if (r) { if (entry) model.editEntry(r); else model.addEntry(r) } }, 400, true) } }\n",
        QUrl(QStringLiteral("qrc:/tests/LandingHost.qml")));
    window.reset(qobject_cast<QQuickWindow*>(host.create()));
    ASSERT_TRUE(window) << host.errorString().toStdString();
    // Passed as a plain QObject pointer, the form in which QML can use it. The window does not own
    // the model, so TearDown drops the window while the model is alive.
    window->setProperty("model", QVariant::fromValue(static_cast<QObject*>(model.get())));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  void TearDown() override { window.reset(); }
  // The last visible item of that name: a menu lies above the page.
  QQuickItem* find(const QString& name) const {
    QQuickItem* found = nullptr;
    // Visits the whole tree without stopping, so a later match replaces an earlier one. isVisible
    // also takes hidden parents into account, which leaves out items on hidden pages.
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
      if (item->objectName() == name && item->isVisible()) found = item;
      for (auto* c : item->childItems()) walk(c);
    };
    walk(window->contentItem());
    return found;
  }
  // Waits for the item, then presses it as assistive technology would. An item that offers no
  // press action gives false, so the tests also check that these controls are accessible.
  bool press(const QString& name) {
    QQuickItem* item = nullptr;
    spinUntil([&] { return (item = find(name)) != nullptr; }, 3000);
    QAccessibleInterface* a = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    QAccessibleActionInterface* actions = a ? a->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction())) return false;
    actions->doAction(QAccessibleActionInterface::pressAction());
    return true;
  }

  // Written by the model's save callback and read directly by the test. No value means that
  // nothing is stored. Declared before the model, so it outlives the callbacks that use it.
  std::optional<QString> stored;
  std::unique_ptr<views::LandingProxiesModel> model;
  QQmlEngine engine;
  std::unique_ptr<QQuickWindow> window;
};

TEST_F(LandingScene, TheProtocolIsChosenFromItsDropDownAndSaved) {
  struct Case {
    const char* start;  // the entry's protocol, none for a new entry
    const char* choice;
    const char* saved;
  } cases[] = {{nullptr, "HTTP", "http"}, {"http", "SOCKS5", "socks5"}, {nullptr, "SOCKS5", "socks5"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice);
    // Left invalid for a new entry, which reaches QML as undefined and so leads to addEntry.
    QVariant entry;
    if (c.start) {
      engine::LandingProxyItem start;
      start.ip = QStringLiteral("10.0.0.1");
      start.protocol = QString::fromLatin1(c.start);
      // Added through the model and not the page, so that the sheet opens on an entry that already
      // exists.
      runTask(model->add(start));
      entry = views::LandingProxiesModel::entryOf(start);
    }
    QMetaObject::invokeMethod(window.get(), "openEdit", Q_ARG(QVariant, entry));
    ASSERT_TRUE(press(QStringLiteral("landingProtocol")));
    ASSERT_TRUE(press(QStringLiteral("menuEntry_") + QString::fromLatin1(c.choice)));
    // The menu has to be gone before the page's fields are looked up again.
    ASSERT_TRUE(
        spinUntil([&] { return find(QStringLiteral("menuEntry_") + QString::fromLatin1(c.choice)) == nullptr; }));
    QQuickItem* field = find(QStringLiteral("landingProtocol"));
    ASSERT_TRUE(field);
    // The field shows the label, such as "SOCKS5", while the store holds the lower-case "socks5"
    // checked further down.
    EXPECT_EQ(field->property("shown").toString(), QString::fromLatin1(c.choice));
    find(QStringLiteral("landingServer"))->setProperty("text", QStringLiteral("10.0.0.2"));
    ASSERT_TRUE(press(QStringLiteral("saveButton")));
    ASSERT_TRUE(spinUntil([&] { return find(QStringLiteral("landingProxyEditPage")) == nullptr; }));
    ASSERT_TRUE(spinUntil([&] {
      const auto items = engine::readLandingStore(stored).items;
      return !items.empty() && items.back().ip == QStringLiteral("10.0.0.2");
    }));
    EXPECT_EQ(engine::readLandingStore(stored).items.back().protocol, QString::fromLatin1(c.saved));
    stored.reset();
    runTask(model->load());
    ASSERT_EQ(model->count(), 0);
  }
}

}  // namespace
