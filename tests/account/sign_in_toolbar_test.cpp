// The sign-in toolbar's menus: which entry is the current choice, what a choice
// writes, and that the menus follow settings changed elsewhere.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "view/view_context.h"
#include "account/sign_in_toolbar.h"
#include "l10n/app_localizations.h"
#include "state/cells/settings_cells.h"

namespace qor::account {
namespace {

// Checks the sign-in toolbar against a state container that belongs to each test. Attached
// publishes the container through the view context before the toolbar is built. A choice made on
// the toolbar is then read back from the container's cells, and a cell changed directly must show
// up in the menus and in the change signals. checkedValue reduces a menu to the value of its
// checked entry, so one comparison tells which choice the menu shows.
QString checkedValue(const QVariantList& entries) {
  // The empty string is the value of the "Default" entry, so a menu with nothing checked needs a
  // text of its own. If several entries were checked, the last one would be returned.
  QString out = QStringLiteral("<none>");
  for (const auto& v : entries)
    if (v.toMap().value(QStringLiteral("checked")).toBool()) out = v.toMap().value(QStringLiteral("value")).toString();
  return out;
}

// The destructor detaches before the container member is destroyed, so the context never holds a
// dead container. Declare it before the toolbar, so that the toolbar goes first.
struct Attached {
  state::Container container;
  Attached() { view::ViewContext::instance().attach({.container = &container}); }
  ~Attached() { view::ViewContext::instance().detach(); }
};

TEST(SignInToolbar, TheLanguageMenuChecksTheCurrentChoice) {
  Attached app;
  SignInToolbar toolbar;
  const auto entries = toolbar.languageEntries();
  ASSERT_EQ(entries.size(), 8);
  EXPECT_EQ(entries.first().toMap().value(QStringLiteral("labelKey")), QStringLiteral("defaultText"));
  EXPECT_EQ(checkedValue(entries), QString());  // no locale chosen: "Default"

  toolbar.setLocale(QStringLiteral("zh_TW"));
  EXPECT_EQ(app.container.read(state::appSettingProvider).locale, std::optional<QString>(QStringLiteral("zh_TW")));
  EXPECT_EQ(checkedValue(toolbar.languageEntries()), QStringLiteral("zh_TW"));
  EXPECT_EQ(toolbar.localeName(QStringLiteral("zh_TW"), QString()), l10n().text(u"zh_TW"));

  // A change made elsewhere reaches the menu; "Default" clears the locale.
  QSignalSpy changed(&toolbar, &SignInToolbar::localeChanged);
  app.container.update(state::appSettingProvider, [](AppSettingProps p) {
    p.locale = QStringLiteral("ja");
    return p;
  });
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(checkedValue(toolbar.languageEntries()), QStringLiteral("ja"));
  toolbar.setLocale(QString());
  EXPECT_EQ(app.container.read(state::appSettingProvider).locale, std::nullopt);
}

TEST(SignInToolbar, TheThemeMenuChecksTheModeAndTheButtonCarriesItsDot) {
  struct Case {
    ThemeMode mode;
    QString checked;
    QString dot;
  };
  const Case cases[] = {
      {ThemeMode::system, QStringLiteral("system"), QStringLiteral("transparent")},
      {ThemeMode::light, QStringLiteral("light"), QStringLiteral("#FFC107")},
      {ThemeMode::dark, QStringLiteral("dark"), QStringLiteral("#3F51B5")},
  };
  Attached app;
  SignInToolbar toolbar;
  QSignalSpy changed(&toolbar, &SignInToolbar::themeChanged);
  for (const auto& k : cases) {
    app.container.update(state::themeSettingProvider, [&](ThemeProps p) {
      p.themeMode = k.mode;
      // Mode and pure black change in one update, so the step to dark counts as a single
      // themeChanged.
      p.pureBlack = k.mode == ThemeMode::dark;
      return p;
    });
    EXPECT_EQ(checkedValue(toolbar.themeEntries()), k.checked);
    EXPECT_EQ(toolbar.themeDot(), k.dot);
    EXPECT_EQ(toolbar.pureBlack(), k.mode == ThemeMode::dark);
  }
  EXPECT_EQ(changed.count(), 2);  // system is where it started
}

}  // namespace
}  // namespace qor::account
