/*
 * Checks that QML text bound to the L10n singleton is recomputed when C++ loads another locale.
 * One Text object is created once; each step then loads a locale and reads the object's properties
 * back, so a changed value can only come from its bindings.
 */
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <memory>

#include "l10n/app_localizations.h"
#include <QtQml/qqmlextensionplugin.h>
#include "l10n/messages.h"

// A statically linked QML plugin has to be imported by name in C++, or the engine cannot resolve
// the import of Qor.L10n below.
Q_IMPORT_QML_PLUGIN(Qor_L10nPlugin)

// A label bound to the L10n singleton follows every change of locale, without
// rebuilding the view.
TEST(L10nQml, LabelsChangeLanguageWhenTheLocaleChanges) {
  qor::lang::resetMessagesForTests();
  QQmlEngine engine;
  QQmlComponent component(&engine);
  component.setData(R"(
    import QtQuick
    import Qor.L10n
    Text {
      text: L10n.t.retryWithCount(2, 5)
      property string plain: L10n.t.loginStatusExpired
      property string byKey: L10n.t.text("zh_CN")
      property string fixed: L10n.t.requestFailedRetries
      property string locale: L10n.locale
    })",
                    QUrl());
  std::unique_ptr<QObject> label(component.create());
  ASSERT_TRUE(label) << component.errorString().toStdString();

  struct Step {
    const char* locale;
    const char* text;
    const char* plain;
    const char* byKey;
    const char* fixed;
  };
  // fr_FR follows Korean, so its English texts prove a real change and not a leftover; byKey reads
  // the same in each row.
  const Step steps[] = {
      {"en_US", "Retry (2/5)", "Login status has expired, please log in again", "中文简体",
       "Request failed, retried 3 times"},
      {"ja_JP", "再試行 (2/5)", "ログイン状態が期限切れです。再度ログインしてください", "中文简体",
       "リクエスト失敗、3回再試行しました"},
      {"ko_KR", "재시도 (2/5)", "로그인 상태가 만료되었습니다. 다시 로그인하세요", "中文简体",
       "요청 실패, 3회 재시도했습니다"},
      {"fr_FR", "Retry (2/5)", "Login status has expired, please log in again", "中文简体",
       "Request failed, retried 3 times"},
  };
  for (const Step& s : steps) {
    qor::AppLocalizations::load(QString::fromUtf8(s.locale));
    EXPECT_EQ(label->property("locale").toString(), QString::fromUtf8(s.locale));
    EXPECT_EQ(label->property("text").toString(), QString::fromUtf8(s.text)) << s.locale;
    EXPECT_EQ(label->property("plain").toString(), QString::fromUtf8(s.plain)) << s.locale;
    EXPECT_EQ(label->property("byKey").toString(), QString::fromUtf8(s.byKey)) << s.locale;
    EXPECT_EQ(label->property("fixed").toString(), QString::fromUtf8(s.fixed)) << s.locale;
  }
  // Reached even after a failed EXPECT; the ASSERT above can return early, but only before a
  // locale is loaded.
  qor::lang::resetMessagesForTests();
}
