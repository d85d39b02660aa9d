// The Feature sheet drawn at a phone's width and at a side sheet's, in every
// language: no card's title is cut, a title never runs into the row below it, and
// the two cards of a row are as high as each other.

#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

#include "dashboard/dashboard_models.h"
#include "l10n/app_localizations.h"
#include "l10n/locale.h"
#include "state/container.h"
#include "support/async_test.h"
#include "support/page_host.h"
#include "view/view_context.h"

Q_IMPORT_QML_PLUGIN(Qor_KitPlugin)
Q_IMPORT_QML_PLUGIN(Qor_L10nPlugin)
Q_IMPORT_QML_PLUGIN(Qor_ViewPlugin)
Q_IMPORT_QML_PLUGIN(Qor_DashboardPlugin)

namespace qor::dashboard {
namespace {

class FeatureSheetScene : public ::testing::Test {
 protected:
  void SetUp() override {
    view::ViewBindings b;
    b.container = &c;
    view::ViewContext::instance().attach(b);
  }
  void TearDown() override {
    view::ViewContext::instance().detach();
    AppLocalizations::load(u"en");
  }
  state::Container c;
};

void collect(QQuickItem* item, const QString& name, QList<QQuickItem*>& out) {
  if (item->objectName() == name) out << item;
  for (QQuickItem* child : item->childItems()) collect(child, name, out);
}

TEST_F(FeatureSheetScene, EveryTitleReadsWholeInEveryLanguageAtBothWidths) {
  DashboardModel model;
  const QVariantList cards = model.featureCards();
  ASSERT_EQ(cards.size(), 8);
  for (const QString& language : lang::catalogueNames()) {
    AppLocalizations::load(language);
    for (const int width : {420, 360}) {
      SCOPED_TRACE(language.toStdString() + " at " + std::to_string(width));
      QQmlEngine engine;
      engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
      QQmlComponent host(&engine);
      host.setData(QStringLiteral("import QtQuick\nimport Qor.Dashboard\n"
                                  "Window { width: %1; height: 900; visible: true\n"
                                  "  property var cardList: []\n"
                                  "  FeatureSheet { type: \"bottomSheet\"; width: %1; cards: cardList } }\n")
                       .arg(width)
                       .toUtf8(),
                   QUrl(QStringLiteral("qrc:/tests/FeatureSheetHost.qml")));
      std::unique_ptr<QObject> made(host.createWithInitialProperties({{QStringLiteral("cardList"), cards}}));
      auto* window = qobject_cast<QQuickWindow*>(made.get());
      ASSERT_TRUE(window) << host.errorString().toStdString();
      QList<QQuickItem*> titles;
      ASSERT_TRUE(test::spinUntil([&] {
        titles.clear();
        collect(window->contentItem(), QStringLiteral("featureTitle"), titles);
        return titles.size() == cards.size();
      }));
      window->grabWindow();  // laid out and polished
      for (QQuickItem* title : titles) {
        const QString text = title->property("text").toString();
        EXPECT_FALSE(title->property("truncated").toBool()) << text.toStdString();
        // No word runs past the line.
        EXPECT_LE(title->property("contentWidth").toDouble(), title->width() + 0.5) << text.toStdString();
        // The card's bottom row starts below the title's last line.
        QQuickItem* body = title->parentItem();
        QList<QQuickItem*> below;
        collect(body, QStringLiteral("featureBelow"), below);
        ASSERT_EQ(below.size(), 1) << text.toStdString();
        EXPECT_LE(title->y() + title->height(), below.front()->y() + 0.5) << text.toStdString();
      }
      // Cards side by side are as high as each other.
      for (qsizetype i = 0; i + 1 < titles.size(); i += 2) {
        EXPECT_DOUBLE_EQ(titles[i]->parentItem()->height(), titles[i + 1]->parentItem()->height())
            << titles[i]->property("text").toString().toStdString();
      }
    }
  }
}

}  // namespace
}  // namespace qor::dashboard
