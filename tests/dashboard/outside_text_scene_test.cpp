// Texts that reach the dashboard from outside (a notice's title, the panel's check-in
// answer, the node sheet's error, the exit and local addresses) drawn by the real
// pages: markup in them shows as the characters it is made of, and an image tag in
// them fetches nothing.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtQml/qqmlextensionplugin.h>

#include <functional>
#include <memory>

#include "actions/view_cells.h"
#include "l10n/app_localizations.h"
#include "state/cells/app_state_cells.h"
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

// A window holding one element of the dashboard's module, made as `element` (its id p).
class Host {
 public:
  explicit Host(const char* element) {
    engine_.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent host(&engine_);
    host.setData(QStringLiteral("import QtQuick\nimport Qor.Dashboard\n"
                                "Window { width: 1000; height: 800; visible: true\n"
                                "  property alias page: p\n  %1 }\n")
                     .arg(QLatin1String(element))
                     .toUtf8(),
                 QUrl(QStringLiteral("qrc:/tests/OutsideTextHost.qml")));
    window_.reset(qobject_cast<QQuickWindow*>(host.create()));
    error_ = host.errorString();
  }
  QQuickWindow* window() const { return window_.get(); }
  QObject* page() const { return window_ ? window_->property("page").value<QObject*>() : nullptr; }
  QQuickItem* find(const QString& name) const {
    return window_ ? test::PageHost::find(window_->contentItem(), name) : nullptr;
  }
  const QString& error() const { return error_; }

 private:
  QQmlEngine engine_;
  std::unique_ptr<QQuickWindow> window_;
  QString error_;
};

struct OutsideText {
  const char* element;
  const char* item;  // the text item that draws it
  // Puts the text where the page takes it from; by default into the item itself.
  std::function<void(state::Container&, QObject* page, const QString&)> place;
};

class OutsideTextScene : public ::testing::Test {
 protected:
  void SetUp() override {
    AppLocalizations::load(u"en");
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QObject::connect(&server, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* s = server.nextPendingConnection()) {
        ++requests;
        s->close();
      }
    });
    view::ViewBindings b;
    b.container = &c;
    view::ViewContext::instance().attach(b);
  }
  void TearDown() override { view::ViewContext::instance().detach(); }

  QTcpServer server;
  int requests = 0;
  state::Container c;
};

TEST_F(OutsideTextScene, MarkupIsDrawnAsItsCharactersAndLoadsNothing) {
  const auto exitAddress = [](state::Container& c, QObject*, const QString& text) {
    NetworkDetectionState s;
    s.isLoading = false;
    s.ipInfo = IpInfo{text, QStringLiteral("DE")};
    c.set(actions::networkDetectionProvider, s);
  };
  const OutsideText cases[] = {
      {"NoticeOfferDialog { id: p }", "noticeTitle",
       [](state::Container&, QObject* page, const QString& text) { page->setProperty("title", text); }},
      {"CheckinDialog { id: p }", "checkinMessageText", {}},
      {"NodeSelectionSheet { id: p }", "sheetMessage", {}},
      {"NetworkDetectionCard { id: p; network: NetworkCardsModel {} }", "networkIp", exitAddress},
      {"IntranetIpCard { id: p; network: NetworkCardsModel {} }", "intranetAddress",
       [](state::Container& c, QObject*, const QString& text) {
         c.set(state::localIpProvider, std::optional<QString>(text));
       }},
  };
  const QString image = QStringLiteral("<img src=\"http://127.0.0.1:%1/x\">").arg(server.serverPort());
  const QString texts[] = {image + QStringLiteral("<b>x</b>"), QStringLiteral("<b>x</b>")};
  for (const OutsideText& t : cases) {
    for (const QString& text : texts) {
      SCOPED_TRACE(std::string(t.element) + " " + text.toStdString());
      Host host(t.element);
      ASSERT_TRUE(host.page()) << host.error().toStdString();
      if (t.place) t.place(c, host.page(), text);
      QQuickItem* item = nullptr;
      ASSERT_TRUE(test::spinUntil([&] { return (item = host.find(QLatin1String(t.item))) != nullptr; }));
      if (!t.place) item->setProperty("text", text);
      EXPECT_EQ(item->property("text").toString(), text);
      EXPECT_EQ(item->property("textFormat").toInt(), 0) << "not plain text";  // Text.PlainText
      // Drawn, and given the time an image request would take to arrive.
      host.window()->grabWindow();
      test::spinUntil([] { return false; }, 200);
      EXPECT_EQ(requests, 0);
    }
  }
}

}  // namespace
}  // namespace qor::dashboard
