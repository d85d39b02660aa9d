// The code editor page as a window shows it, with a temporary home: the find
// counter follows the pattern and the buttons, Save is on only while the text
// differs, and an import from a file is undone in one step.

#include <gtest/gtest.h>

#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "common/app_path.h"
#include "common/qstring_printer.h"
#include "support/async_test.h"
#include "support/page_host.h"
#include "support/recording_file_picker.h"

Q_IMPORT_QML_PLUGIN(Qor_KitPlugin)
Q_IMPORT_QML_PLUGIN(Qor_L10nPlugin)
Q_IMPORT_QML_PLUGIN(Qor_ViewPlugin)
Q_IMPORT_QML_PLUGIN(Qor_ViewsPlugin)

using namespace qor;
using qor::test::spinUntil;

namespace {

class EditorScene : public ::testing::Test {
 protected:
  void SetUp() override {
    AppPath::setHomeForTests(home.path());
    host = std::make_unique<test::PageHost>(QStringLiteral("qrc:/qt/qml/Qor/Views/qml/CodeEditorPage.qml"), 1000, 700);
    ASSERT_TRUE(host->page()) << host->error().toStdString();
    page()->setProperty("initialTitle", QStringLiteral("t"));
    page()->setProperty("initialText", QStringLiteral("alpha beta\nalpha gamma"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host->window()));
  }
  void TearDown() override {
    host.reset();
    AppPath::setHomeForTests(std::nullopt);
  }
  QObject* page() const { return host->page(); }
  QQuickItem* item(const char* name) const {
    QQuickItem* found = host->find(QString::fromLatin1(name));
    EXPECT_TRUE(found) << name;
    return found;
  }
  QString text() const { return item("codeText")->property("text").toString(); }
  void press(const char* name) { QMetaObject::invokeMethod(item(name), "clicked"); }
  QString counter() const { return item("findCounter")->property("text").toString(); }

  QTemporaryDir home;
  std::unique_ptr<test::PageHost> host;
};

TEST_F(EditorScene, TheFindCounterFollowsThePatternAndTheButtons) {
  QMetaObject::invokeMethod(page(), "openFind");
  ASSERT_TRUE(item("findPanel")->isVisible());
  EXPECT_EQ(counter(), QStringLiteral("none"));
  EXPECT_FALSE(item("findNext")->isEnabled());
  item("findInput")->setProperty("text", QStringLiteral("ALPHA"));
  EXPECT_EQ(counter(), QStringLiteral("1/2"));
  press("findNext");
  EXPECT_EQ(counter(), QStringLiteral("2/2"));
  EXPECT_EQ(item("codeText")->property("selectedText").toString(), QStringLiteral("alpha"));
  press("caseToggle");
  EXPECT_EQ(counter(), QStringLiteral("none"));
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
  EXPECT_GT(title->width(), 100);
  EXPECT_GT(title->height(), 20);
  QQuickItem* save = item("saveButton");
  EXPECT_FALSE(save->isEnabled());
  QQuickItem* edit = item("codeText");
  edit->forceActiveFocus();
  edit->setProperty("cursorPosition", 0);
  QTest::keyClick(host->window(), Qt::Key_X);
  EXPECT_TRUE(text().startsWith(QStringLiteral("xalpha")));
  EXPECT_TRUE(save->isEnabled());
  QTest::keyClick(host->window(), Qt::Key_Backspace);
  EXPECT_EQ(text(), QStringLiteral("alpha beta\nalpha gamma"));
  EXPECT_FALSE(save->isEnabled());
  item("titleField")->setProperty("text", QStringLiteral("renamed"));
  QMetaObject::invokeMethod(item("titleField"), "textEdited");
  EXPECT_TRUE(save->isEnabled());
}

TEST_F(EditorScene, AnImportFromAFileIsUndoneInOneStep) {
  test::RecordingFilePicker picker;
  test::ScopedFilePicker installed(&picker);
  picker.offer({QStringLiteral("a.js"), QByteArray("imported\nline two\n")});
  picker.offer({QStringLiteral("bad.js"), QByteArray("\xff\xfe broken")});
  QObject* model = page()->property("model").value<QObject*>();
  ASSERT_TRUE(model);
  QMetaObject::invokeMethod(model, "importFile");
  ASSERT_TRUE(spinUntil([&] { return text() == QStringLiteral("imported\nline two\n"); }, 3000)) << text().toStdString();
  EXPECT_TRUE(item("saveButton")->isEnabled());
  // Bytes that are not UTF-8 are not imported.
  QMetaObject::invokeMethod(model, "importFile");
  ASSERT_TRUE(spinUntil([&] { return picker.asked() == 2; }, 3000));
  QCoreApplication::processEvents();
  EXPECT_EQ(text(), QStringLiteral("imported\nline two\n"));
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
  host.setData("import QtQuick\nimport Qor.Kit\nimport Qor.Views\n"
               "Window { width: 1000; height: 700; visible: true\n"
               "  property alias nav: nav\n"
               "  Navigator { id: nav; anchors.fill: parent }\n"
               "  Component { id: scripts; OverrideScriptsPage {} }\n"
               "  Component.onCompleted: nav.push(scripts, {}, null) }\n",
               QUrl(QStringLiteral("qrc:/tests/ScriptsHost.qml")));
  std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(host.create()));
  ASSERT_TRUE(window) << host.errorString().toStdString();
  const auto find = [&](const char* name) { return test::PageHost::find(window->contentItem(), QString::fromLatin1(name)); };
  ASSERT_TRUE(spinUntil([&] { return find("addButton") != nullptr; }, 3000));
  QMetaObject::invokeMethod(find("addButton"), "clicked");
  ASSERT_TRUE(spinUntil([&] { return find("codeEditorPage") != nullptr; }, 3000));
  QQuickItem* code = nullptr;
  ASSERT_TRUE(spinUntil([&] { return (code = find("codeText")) && !code->property("text").toString().isEmpty(); }, 3000));
  EXPECT_EQ(code->property("text").toString(), QStringLiteral("const main = (config) => {\n  return config;\n}"));
  QQuickItem* title = find("titleField");
  title->setProperty("text", QStringLiteral("mine"));
  QMetaObject::invokeMethod(title, "textEdited");
  QMetaObject::invokeMethod(find("saveButton"), "clicked");
  ASSERT_TRUE(spinUntil([&] { return find("codeEditorPage") == nullptr; }, 3000));
  const QStringList files = QDir(home.path() + QStringLiteral("/scripts")).entryList(QDir::Files);
  ASSERT_EQ(files.size(), 1);
  window.reset();
  AppPath::setHomeForTests(std::nullopt);
}

}  // namespace
