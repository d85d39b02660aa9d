// The checks of the settings dialogs and the value rules behind them: the port form's
// rule order and its conflict with fields not on screen, the guard interval's limits,
// the keep-alive and test URL checks, the hosts masks and the excluded Wi-Fi list's
// editing.

#include <gtest/gtest.h>

#include "l10n/app_localizations.h"
#include "views/setting_rules.h"

namespace qor::views::rules {
namespace {

std::vector<QString> names(std::initializer_list<const char*> list) {
  std::vector<QString> out;
  for (const char* s : list) out.push_back(QString::fromUtf8(s));
  return out;
}

TEST(PortRules, EachFieldMeetsTheRulesInOrder) {
  const QString mixed = l10n().mixedPort();
  const QString socks = l10n().socksPort();
  struct Case {
    QStringList texts;
    int field;
    QString message;
  };
  const QStringList defaults{"7892", "0", "0", "0", "0"};
  const std::vector<Case> cases{
      {{"7890", "0", "0", "0", "0"}, 0, ""},  // collapsed defaults: a new mixed port passes
      {{"", "0", "0", "0", "0"}, 0, l10n().emptyTip(mixed)},
      {{"  ", "0", "0", "0", "0"}, 0, l10n().numberTip(mixed)},
      {{"78a", "0", "0", "0", "0"}, 0, l10n().numberTip(mixed)},
      {{"1023", "0", "0", "0", "0"}, 0, l10n().portTip(mixed)},
      {{"1024", "0", "0", "0", "0"}, 0, ""},
      {{"49151", "0", "0", "0", "0"}, 0, ""},
      {{"49152", "0", "0", "0", "0"}, 0, l10n().portTip(mixed)},
      {{"-2000", "0", "0", "0", "0"}, 0, l10n().portTip(mixed)},
      // The SOCKS port stored as 7891 conflicts although its field is not on screen.
      {{"7891", "0", "7891", "0", "0"}, 0, l10n().portConflictTip()},
      // Compared as trimmed texts.
      {{" 7891", "0", "7891 ", "0", "0"}, 0, l10n().portConflictTip()},
      // The range comes before the conflict: two zeros are out of range, not in conflict.
      {defaults, 2, l10n().portTip(socks)},
      {{"7892", "2000", "2001", "2002", "2003"}, 2, ""},
      {{"7892", "2000", "2000", "2002", "2003"}, 2, l10n().portConflictTip()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(checkPort(c.texts, c.field), c.message) << c.texts.join(u',').toStdString() << " #" << c.field;
}

TEST(GuardInterval, AcceptsFiveToSixHundredOnly) {
  const QString label = l10n().proxyGuardInterval();
  const std::vector<std::pair<QString, QString>> cases{
      {"", l10n().emptyTip(label)},
      {"abc", l10n().numberTip(label)},
      {"4", l10n().proxyGuardIntervalDesc()},
      {"5", ""},
      {"30", ""},
      {"600", ""},
      {"601", l10n().proxyGuardIntervalDesc()},
      {"-10", l10n().proxyGuardIntervalDesc()},
      {"1.5", l10n().numberTip(label)},
  };
  for (const auto& [text, message] : cases) EXPECT_EQ(checkGuardInterval(text), message) << text.toStdString();
}

TEST(KeepAlive, AnyWholeNumberPassesZeroAndNegativeIncluded) {
  const QString label = l10n().interval();
  EXPECT_EQ(checkWholeNumber("", label), l10n().emptyTip(label));
  EXPECT_EQ(checkWholeNumber("abc", label), l10n().numberTip(label));
  for (const char* ok : {"0", "-5", "30", "+7", " 12 "}) EXPECT_EQ(checkWholeNumber(ok, label), QString()) << ok;
  EXPECT_EQ(parseWholeNumber("-5"), -5);
  EXPECT_EQ(parseWholeNumber("99999999999"), std::nullopt);  // beyond int
}

TEST(TestUrl, ThePrefixCheckIsCaseSensitiveAndNothingElseIsChecked) {
  const QString label = l10n().testUrl();
  const std::vector<std::pair<QString, QString>> cases{
      {"", l10n().emptyTip(label)},
      {"https://example.test/generate_204", ""},
      {"http://", ""},
      {"ftp://files.test", ""},
      {"HTTP://example.test", l10n().urlTip(label)},
      {" https://example.test", l10n().urlTip(label)},
      {"example.test", l10n().urlTip(label)},
  };
  for (const auto& [text, message] : cases) EXPECT_EQ(checkTestUrl(text), message) << text.toStdString();
}

TEST(HostsMask, EveryLabelAndEveryAddressIsHidden) {
  EXPECT_EQ(maskDomain("a.example.test"), "****.****.****");
  EXPECT_EQ(maskDomain("localhost"), "****");
  EXPECT_EQ(maskDomain(""), "****");
  EXPECT_EQ(maskIp(""), "***");
  EXPECT_EQ(maskIp("10.0.0.1"), "***.***.***.***");
  EXPECT_EQ(maskIp("fe80::1"), "****:****:****:****");
}

TEST(SsidRules, NamesOfThirtyTwoBytesPassLongerEmptyOrTakenOnesDoNot) {
  const QString label = QStringLiteral("SSID");
  const auto list = names({"home", "cafe"});
  EXPECT_EQ(checkSsid(QString(32, u'x'), list, std::nullopt), QString());
  EXPECT_EQ(checkSsid(QString(33, u'x'), list, std::nullopt), l10n().ssidTooLongTip(label));
  // Bytes count, not characters: eleven three-byte characters are 33 bytes.
  EXPECT_EQ(checkSsid(QString(11, QChar(0x4E2D)), list, std::nullopt), l10n().ssidTooLongTip(label));
  EXPECT_EQ(checkSsid("   ", list, std::nullopt), l10n().emptyTip(label));
  EXPECT_EQ(checkSsid(" cafe ", list, std::nullopt), l10n().existsTip(label));
  // The name being edited may stay as it is.
  EXPECT_EQ(checkSsid("cafe", list, QStringLiteral("cafe")), QString());
  EXPECT_EQ(checkSsid("cafe", list, QStringLiteral("home")), l10n().existsTip(label));
}

TEST(SsidRules, AnEditMovesTheNameToTheEndAndDropsDuplicates) {
  EXPECT_EQ(addOrUpdateSsid(names({"A", "B", "C"}), "D", QStringLiteral("A")), names({"B", "C", "D"}));
  EXPECT_EQ(addOrUpdateSsid(names({"A", "B", "C"}), "B", QStringLiteral("B")), std::nullopt);
  EXPECT_EQ(addOrUpdateSsid(names({"A", "B", "A", "C"}), "E", std::nullopt), names({"A", "B", "C", "E"}));
  EXPECT_EQ(addOrUpdateSsid({}, "A", std::nullopt), names({"A"}));
}

TEST(SsidRules, ReorderCountsTheTargetWithTheMovedEntryRemoved) {
  const auto list = names({"A", "B", "C", "D"});
  EXPECT_EQ(reorder(list, 0, 2), names({"B", "C", "A", "D"}));
  EXPECT_EQ(reorder(list, 3, 0), names({"D", "A", "B", "C"}));
  EXPECT_EQ(reorder(list, 1, 9), names({"A", "C", "D", "B"}));
  EXPECT_EQ(reorder(list, 7, 0), list);
}

}  // namespace
}  // namespace qor::views::rules
