#include "storage/profile_files.h"

#include <QFileInfo>

#include "base/clock.h"
#include "common/app_path.h"
#include "common/utils.h"
#include "l10n/app_localizations.h"
#include "storage/config_encrypt.h"
#include "storage/secure_preferences.h"

namespace qor {

std::optional<QString> FileResponse::header(QByteArrayView name) const {
  for (const auto& [key, value] : headers)
    if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0) return QString::fromUtf8(value);
  return std::nullopt;
}

ProfileFiles::ProfileFiles(ConfigValidator& validator, ProfileDownloader& downloader)
    : validator_(validator), downloader_(downloader), prefs_(nullptr) {}

ProfileFiles::ProfileFiles(ConfigValidator& validator, ProfileDownloader& downloader, SecurePreferences& prefs)
    : validator_(validator), downloader_(downloader), prefs_(&prefs) {}

QString ProfileFiles::file(const Profile& profile) { return AppPath::getProfilePath(QString::number(profile.id)); }

bool ProfileFiles::fileExists(const Profile& profile) { return QFileInfo::exists(file(profile)); }

QCoro::Task<Profile> ProfileFiles::update(Profile profile) {
  co_await downloader_.ensureSubscriptionUserAgent();
  const FileResponse response = co_await downloader_.getFileResponseForUrl(profile.url);

  QString label = profile.label.trimmed();
  if (label.isEmpty())
    label = Utils::getFileNameForDisposition(response.header("content-disposition")).value_or(QString()).trimmed();
  if (label.isEmpty()) label = QString::number(profile.id);
  profile.label = label;
  profile.subscriptionInfo = SubscriptionInfo::formHString(response.header("subscription-userinfo"));

  co_return co_await saveFile(std::move(profile), response.body.value_or(QByteArray()));
}

QCoro::Task<Profile> ProfileFiles::saveFile(Profile profile, QByteArray bytes) {
  SecurePreferences& prefs = prefs_ ? *prefs_ : SecurePreferences::instance();
  const std::optional<QString> uuid = co_await resolveCachedUserUuid(prefs);
  const QByteArray plain = decryptConfigBytes(bytes, uuid);
  if (plain.isEmpty()) throw ProfileSaveError(l10n().configParseFailed(), kDecryptFailed);
  const std::optional<QString> text = decodeUtf8Strict(plain);
  if (!text) throw ProfileSaveError(l10n().configParseFailed(), kDecryptFailed);

  const ConfigValidation check = co_await validator_.validateConfigBytes(plain);
  switch (check.kind) {
    case ConfigValidation::Kind::ok:
      break;
    case ConfigValidation::Kind::error:
      throw ProfileSaveError(check.error.toStdString());
    case ConfigValidation::Kind::noResult:
      throw ProfileSaveError(l10n().configValidationTimedOut(), kValidationTimedOut);
  }

  writeEncryptedConfigFile(file(profile), *text);
  profile.lastUpdateDate = QDateTime::fromMSecsSinceEpoch(clock().nowMillis());
  co_return profile;
}

QCoro::Task<std::optional<Profile>> ProfileFiles::checkAndUpdateAndCopy(Profile profile) {
  if (fileExists(profile) || profile.url.isEmpty()) co_return std::nullopt;
  co_return co_await update(std::move(profile));
}

}  // namespace qor
