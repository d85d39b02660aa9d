/*
 * Builds profile data from outside text and keeps profile lists consistent. The header reader
 * splits the text into named numbers and falls back to 0 for what it cannot read. The list helpers
 * work on copies, so a caller must take over the returned list for a change to count.
 */
#include "models/profile.h"

#include <algorithm>

#include "common/utils.h"

namespace qor {

namespace {
// "0x1F", "-12", "+7": an integer, or none.
std::optional<qint64> readHeaderNumber(const QString& text) {
  // The sign is taken off before the base is chosen, so "-0x1F" gives -31. What remains must start
  // with a digit, which refuses a second sign as in "+-5"; "12.5" fails in the conversion.
  bool ok = false;
  qint64 v = 0;
  QString t = text;
  bool negative = false;
  if (t.startsWith(u'-') || t.startsWith(u'+')) {
    negative = t.startsWith(u'-');
    t = t.mid(1);
  }
  if (t.startsWith(QStringLiteral("0x")) || t.startsWith(QStringLiteral("0X")))
    v = t.mid(2).toLongLong(&ok, 16);
  else if (!t.isEmpty() && t.front().isDigit())
    v = t.toLongLong(&ok, 10);
  if (!ok) return std::nullopt;
  return negative ? -v : v;
}

}  // namespace

SubscriptionInfo SubscriptionInfo::formHString(const std::optional<QString>& header) {
  SubscriptionInfo info;
  if (!header) return info;
  OrderedMap<std::optional<qint64>> values;
  for (const QString& rawPart : header->split(u';')) {
    const QString part = rawPart.trimmed();
    if (part.isEmpty()) continue;
    const auto eq = part.indexOf(u'=');
    // Drops parts without "=", with nothing before it, or with nothing after it.
    if (eq <= 0 || eq == part.size() - 1) continue;
    const QString key = part.left(eq).trimmed();
    const QString value = part.mid(eq + 1).trimmed();
    if (key.isEmpty() || value.isEmpty()) continue;
    values.insert(key, readHeaderNumber(value));
  }
  auto take = [&](const char* key) {
    // Two layers to unwrap: the first fallback covers a missing key, the second a value that was
    // not a number. "upload=10; total=0x400; expire=x" gives upload 10, download 0, total 1024 and
    // expire 0.
    return values.value(QString::fromLatin1(key)).value_or(std::nullopt).value_or(0);
  };
  info.upload = take("upload");
  info.download = take("download");
  info.total = take("total");
  info.expire = take("expire");
  return info;
}

Profile Profile::normal(qint64 id, const QString& url) {
  Profile p;
  p.id = id;
  p.url = url;
  return p;
}

// Profile 5 with rule 12 and no scene gives "5_12"; without the profile it is just "12".
QString ProfileRuleLink::key() const {
  QStringList parts;
  if (profileId) parts << QString::number(*profileId);
  parts << QString::number(ruleId);
  if (scene) {
    const auto name = enumName(*scene);
    parts << QString::fromUtf8(name.data(), qsizetype(name.size()));
  }
  return parts.join(u'_');
}

std::optional<Profile> ProfilesExt::getProfile(const std::vector<Profile>& profiles, std::optional<qint64> id) {
  if (!id) return std::nullopt;
  auto it = std::find_if(profiles.begin(), profiles.end(), [&](const Profile& p) { return p.id == *id; });
  if (it == profiles.end()) return std::nullopt;
  return *it;
}

QString ProfilesExt::uniqueLabel(const std::vector<Profile>& profiles, const QString& label, qint64 id) {
  QString current = label;
  for (;;) {
    // A blank label is compared as the profile's id in digits. The profile's own entry is left out
    // of the comparison, so saving it again does not change its label. After a clash, the next
    // candidate is built from the compared text and checked again.
    const QString effective = current.trimmed().isEmpty() ? QString::number(id) : current.trimmed();
    const bool clash = std::any_of(profiles.begin(), profiles.end(),
                                   [&](const Profile& p) { return p.label == effective && p.id != id; });
    if (!clash) return current;
    current = Utils::getOverwriteLabel(effective);
  }
}

VM2<std::vector<Profile>, Profile> ProfilesExt::copyAndAddProfile(const std::vector<Profile>& profiles,
                                                                  const Profile& profile) {
  Profile stored = profile;
  stored.label = uniqueLabel(profiles, profile.label, profile.id);
  std::vector<Profile> out = profiles;
  auto it = std::find_if(out.begin(), out.end(), [&](const Profile& p) { return p.id == stored.id; });
  // Copies instead of moving, because the stored profile is also returned beside the list.
  if (it != out.end())
    *it = stored;
  else
    out.push_back(stored);
  return {std::move(out), std::move(stored)};
}

}  // namespace qor
