// A proxy card as a keyboard or screen-reader user meets it, drawn in a window: the
// card and its delay chip are named buttons whose press actions choose and test the
// node, Tab reaches the card and then its chip and their keys press them, and the
// spinner of a running test exists only while the test runs, over a chip that no
// longer takes a press.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

#include "dashboard/proxies_tab.h"
#include "dashboard/proxy_card_item.h"
#include "l10n/app_localizations.h"
#include "support/async_test.h"

Q_IMPORT_QML_PLUGIN(Qor_KitPlugin)
Q_IMPORT_QML_PLUGIN(Qor_L10nPlugin)
Q_IMPORT_QML_PLUGIN(Qor_ViewPlugin)
Q_IMPORT_QML_PLUGIN(Qor_DashboardPlugin)

namespace qor::dashboard {
namespace {

using test::spinUntil;

// A window with a button before one card of 240x90, which counts its presses.
class CardScene : public ::testing::Test {
 protected:
  void SetUp() override {
    AppLocalizations::load(u"en");
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent host(&engine);
    host.setData(
        "import QtQuick\nimport Qor.Kit\nimport Qor.Dashboard\n"
        "Window { id: host; width: 400; height: 300; visible: true\n"
        "  property int choices: 0\n  property int tests: 0\n"
        "  property alias card: card\n"
        "  KitButton { objectName: \"before\"; text: \"before\" }\n"
        "  ProxyCard { id: card; y: 60; width: 240; height: 90\n"
        "    name: \"node a\"; chipText: \"120 ms\"; chipKind: ProxyGroupModel.Fast; selected: true\n"
        "    onChosen: host.choices++\n    onChipPressed: host.tests++ } }\n",
        QUrl(QStringLiteral("qrc:/tests/CardScene.qml")));
    window.reset(qobject_cast<QQuickWindow*>(host.create()));
    ASSERT_TRUE(window) << host.errorString().toStdString();
    card = window->property("card").value<ProxyCardFace*>();
    ASSERT_TRUE(card);
    chip = card->chip();
    ASSERT_TRUE(chip);
    ASSERT_TRUE(spinUntil([&] { return window->isExposed(); }, 3000));
  }

  int chosen() const { return window->property("choices").toInt(); }
  int tested() const { return window->property("tests").toInt(); }
  void key(int k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
    QGuiApplication::sendEvent(window.get(), &press);
    QGuiApplication::sendEvent(window.get(), &release);
  }
  static bool press(QQuickItem* item) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(item);
    QAccessibleActionInterface* actions = a ? a->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction())) return false;
    actions->doAction(QAccessibleActionInterface::pressAction());
    return true;
  }
  static QString text(QQuickItem* item, QAccessible::Text t) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(item);
    return a ? a->text(t) : QStringLiteral("<not in the tree>");
  }
  static QAccessible::Role role(QQuickItem* item) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(item);
    return a ? a->role() : QAccessible::NoRole;
  }

  QQmlEngine engine;
  std::unique_ptr<QQuickWindow> window;
  ProxyCardFace* card = nullptr;
  ProxyCardChip* chip = nullptr;
};

TEST_F(CardScene, TheCardAndItsChipAreNamedButtonsWhosePressActionsChooseAndTest) {
  EXPECT_EQ(role(card), QAccessible::Button);
  EXPECT_EQ(text(card, QAccessible::Name), QStringLiteral("node a"));
  EXPECT_EQ(text(card, QAccessible::Description), QStringLiteral("120 ms"));
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(card);
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->state().selectable);
  EXPECT_TRUE(a->state().selected);
  EXPECT_EQ(role(chip), QAccessible::Button);
  EXPECT_EQ(text(chip, QAccessible::Name), QStringLiteral("120 ms"));

  ASSERT_TRUE(press(card));
  EXPECT_EQ(chosen(), 1);
  EXPECT_EQ(tested(), 0);
  ASSERT_TRUE(press(chip));
  EXPECT_EQ(tested(), 1);
  EXPECT_EQ(chosen(), 1);

  // Not measured yet: the chip is named by what it does.
  card->setChipKind(ProxyGroupModel::Untested);
  card->setChipText({});
  EXPECT_EQ(text(chip, QAccessible::Name), l10n().delay());
  EXPECT_EQ(text(card, QAccessible::Description), QString());
}

TEST_F(CardScene, TabReachesTheCardThenItsChipAndTheirKeysPressThem) {
  auto* before = qobject_cast<QQuickItem*>(window->contentItem()->childItems().first());
  ASSERT_TRUE(before);
  before->forceActiveFocus(Qt::OtherFocusReason);
  key(Qt::Key_Tab);
  EXPECT_EQ(window->activeFocusItem(), card);
  EXPECT_TRUE(card->visualFocus());
  key(Qt::Key_Space);
  EXPECT_EQ(chosen(), 1);
  key(Qt::Key_Tab);
  EXPECT_EQ(window->activeFocusItem(), chip);
  EXPECT_TRUE(chip->visualFocus());
  EXPECT_FALSE(card->visualFocus());
  key(Qt::Key_Return);
  EXPECT_EQ(tested(), 1);
  EXPECT_EQ(chosen(), 1);
}

// The spinner and the chip through a test's states, each step from the one before.
TEST_F(CardScene, TheSpinnerExistsOnlyWhileATestRunsOverAChipThatTakesNoPress) {
  struct Step {
    ProxyGroupModel::Chip kind;
    bool spinning;
  };
  const Step steps[] = {{ProxyGroupModel::Untested, false}, {ProxyGroupModel::Testing, true},
                        {ProxyGroupModel::Testing, true},   {ProxyGroupModel::Timeout, false},
                        {ProxyGroupModel::Testing, true},   {ProxyGroupModel::Fast, false}};
  QQuickItem* lastSpinner = nullptr;
  bool wasSpinning = false;
  int pressesTaken = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(int(s.kind));
    card->setChipKind(s.kind);
    QQuickItem* spinner = card->spinner();
    ASSERT_EQ(spinner != nullptr, s.spinning);
    EXPECT_EQ(chip->isEnabled(), !s.spinning);
    press(chip);
    if (!s.spinning) ++pressesTaken;
    EXPECT_EQ(tested(), pressesTaken);
    if (!spinner) {
      wasSpinning = false;
      continue;
    }
    // Centred on the chip, announced as the kit's loading indicator.
    EXPECT_EQ(spinner->parentItem(), chip);
    const QPointF centre = spinner->mapToItem(chip, QPointF(spinner->width() / 2, spinner->height() / 2));
    EXPECT_NEAR(centre.x(), chip->width() / 2, 0.5);
    EXPECT_NEAR(centre.y(), chip->height() / 2, 0.5);
    EXPECT_GT(spinner->width(), 0);
    EXPECT_EQ(role(spinner), QAccessible::Animation);
    EXPECT_EQ(text(spinner, QAccessible::Name), l10n().loading());
    // The same test running on keeps its spinner.
    if (wasSpinning) {
      EXPECT_EQ(spinner, lastSpinner);
    }
    lastSpinner = spinner;
    wasSpinning = true;
  }
}

// A card made while its node's test runs shows the spinner from its first frame.
TEST(CardMadeWhileTesting, HasItsSpinnerFromTheStart) {
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  QQmlComponent component(&engine);
  component.setData(
      "import QtQuick\nimport Qor.Dashboard\n"
      "ProxyCard { width: 240; height: 90; name: \"node b\"; chipKind: ProxyGroupModel.Testing }\n",
      QUrl(QStringLiteral("qrc:/tests/CardMadeWhileTesting.qml")));
  std::unique_ptr<QObject> made(component.create());
  auto* card = qobject_cast<ProxyCardFace*>(made.get());
  ASSERT_TRUE(card) << component.errorString().toStdString();
  ASSERT_TRUE(card->spinner());
  EXPECT_FALSE(card->chip()->isEnabled());
  card->setChipKind(ProxyGroupModel::Slow);
  EXPECT_EQ(card->spinner(), nullptr);
}

}  // namespace
}  // namespace qor::dashboard
