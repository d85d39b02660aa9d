/*
 * Checks what the settings dialogs are given and works out new values from it, without touching
 * stored settings. The guard interval and the ports first pass the whole number check, which rests
 * on one parser, and only then their range, so the first failed step picks the message. The list
 * functions return a new list and leave storing it to the caller. The QML singleton at the end
 * hands out the same rules.
 */
#include "views/setting_rules.h"

#include <algorithm>

#include <QQmlEngine>
#include <QRegularExpression>

#include "common/utils.h"
#include "l10n/app_localizations.h"

namespace qor::views::rules {

std::optional<int> parseWholeNumber(const QString& text) {
  static const QRegularExpression kWhole(QStringLiteral("^[+-]?[0-9]+$"));
  const QString t = text.trimmed();
  if (!kWhole.match(t).hasMatch()) return std::nullopt;
  bool ok = false;
  // The pattern lets any count of digits through; this conversion refuses what int cannot hold,
  // such as 2147483648.
  const int n = t.toInt(&ok, 10);
  if (!ok) return std::nullopt;
  return n;
}

QString checkRequired(const QString& text, const QString& label) {
  return text.isEmpty() ? l10n().emptyTip(label) : QString();
}

QString checkWholeNumber(const QString& text, const QString& label) {
  if (text.isEmpty()) return l10n().emptyTip(label);
  if (!parseWholeNumber(text)) return l10n().numberTip(label);
  return {};
}

QString checkGuardInterval(const QString& text) {
  const QString label = l10n().proxyGuardInterval();
  if (QString e = checkWholeNumber(text, label); !e.isEmpty()) return e;
  // Reading the number without a test is allowed only because checkWholeNumber has just parsed the
  // same text.
  const int n = *parseWholeNumber(text);
  if (n < kGuardIntervalMin || n > kGuardIntervalMax) return l10n().proxyGuardIntervalDesc();
  return {};
}

QString checkTestUrl(const QString& text) {
  const QString label = l10n().testUrl();
  if (text.isEmpty()) return l10n().emptyTip(label);
  if (!StringExtension::isUrl(text)) return l10n().urlTip(label);
  return {};
}

QString portLabel(int index) {
  switch (index) {
    case 0:
      return l10n().mixedPort();
    case 1:
      return l10n().port();
    case 2:
      return l10n().socksPort();
    case 3:
      return l10n().redirPort();
    case 4:
      return l10n().tproxyPort();
    default:
      return {};
  }
}

QString checkPort(const QStringList& texts, int index) {
  if (index < 0 || index >= texts.size()) return {};
  const QString& text = texts[index];
  const QString label = portLabel(index);
  if (QString e = checkWholeNumber(text, label); !e.isEmpty()) return e;
  const int n = *parseWholeNumber(text);
  if (n < kPortMin || n > kPortMax) return l10n().portTip(label);
  // Blanks at the ends do not hide a conflict: "7892 " and "7892" count as equal.
  const QString mine = text.trimmed();
  for (int i = 0; i < texts.size(); ++i)
    if (i != index && texts[i].trimmed() == mine) return l10n().portConflictTip();
  return {};
}

QString maskDomain(const QString& domain) {
  if (domain.isEmpty()) return QStringLiteral("****");
  // The number of parts stays visible: "a.example.com" becomes "****.****.****".
  QStringList parts = domain.split(u'.');
  for (auto& p : parts) p = QStringLiteral("****");
  return parts.join(u'.');
}

QString maskIp(const QString& address) {
  if (address.isEmpty()) return QStringLiteral("***");
  // A colon alone marks the address as IPv6, and the mask has four groups however many the address
  // has.
  if (address.contains(u':')) return QStringLiteral("****:****:****:****");
  return QStringLiteral("***.***.***.***");
}

QString checkSsid(const QString& text, const std::vector<QString>& list, const std::optional<QString>& editing) {
  const QString label = QStringLiteral("SSID");
  const QString t = text.trimmed();
  if (t.isEmpty()) return l10n().emptyTip(label);
  // A network name is at most 32 bytes; a longer one gets its own message.
  if (t.toUtf8().size() > kSsidMaxLength) return l10n().ssidTooLongTip(label);
  // An entry equal to the name being edited is let through, so saving a name unchanged is no
  // duplicate.
  const bool taken = std::find(list.begin(), list.end(), t) != list.end();
  if (taken && (!editing || *editing != t)) return l10n().existsTip(label);
  return {};
}

std::optional<std::vector<QString>> addOrUpdateSsid(const std::vector<QString>& list, const QString& text,
                                                    const std::optional<QString>& editing) {
  if (editing && *editing == text) return std::nullopt;
  std::vector<QString> out;
  // Editing A to D in [A, B, A, C] skips both A entries and gives [B, C, D].
  for (const auto& s : list) {
    if (editing && s == *editing) continue;
    if (std::find(out.begin(), out.end(), s) != out.end()) continue;
    out.push_back(s);
  }
  // A name already present moves to the end instead of appearing twice: adding A to [A, B] gives
  // [B, A].
  out.erase(std::remove(out.begin(), out.end(), text), out.end());
  out.push_back(text);
  return out;
}

std::vector<QString> reorder(std::vector<QString> list, int from, int to) {
  const int n = int(list.size());
  if (from < 0 || from >= n) return list;
  QString moved = list[std::size_t(from)];
  list.erase(list.begin() + from);
  // The limit is taken after the removal, so the largest target is the end of the shortened list:
  // moving 0 to 2 in [a, b, c] gives [b, c, a], and so does a target of 9.
  to = std::clamp(to, 0, int(list.size()));
  list.insert(list.begin() + to, std::move(moved));
  return list;
}

}  // namespace qor::views::rules

namespace qor::views {

SettingRules* SettingRules::create(QQmlEngine*, QJSEngine*) {
  static SettingRules* instance = new SettingRules();
  // The one static instance outlives any engine; without this the QML engine would take it over
  // and delete it on its own shutdown.
  QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
  return instance;
}

QString SettingRules::checkKeepAlive(const QString& text) const {
  return rules::checkWholeNumber(text, l10n().interval());
}

}  // namespace qor::views
