/*
 * Reads a JSON update document into an UpdateResult, compares its version with the running
 * package's and takes the user through the outcome in dialogs. The automatic path runs from the
 * timer through checker_ to handleResult; a user's request enters handleResult with a result
 * already in hand. The timer's task, checkForUpdate and showUpdate copy alive_ before they wait
 * and test the copy before touching members again.
 */
#include "actions/update_check.h"

#include <QDesktopServices>

#include "actions/action_cells.h"
#include "common/print.h"
#include "common/utils.h"
#include "l10n/app_localizations.h"
#include "panel/api_service.h"
#include "shell/global_state.h"
#include "state/cells/settings_cells.h"

namespace qor::actions {

namespace {
// The trimmed text form of a key's value; none for a missing, null or empty one.
std::optional<QString> textOfKey(const Json& o, const char* key) {
  if (!o.is_object() || !o.contains(key) || o[key].is_null()) return std::nullopt;
  const Json& v = o[key];
  // A value that is not a string is taken as its JSON text, so a version given as the number 2
  // reads as "2".
  const QString t = (v.is_string() ? toQString(v.get<std::string>()) : toQString(v.dump())).trimmed();
  if (t.isEmpty()) return std::nullopt;
  return t;
}

// The number 1 and the text "1" both give 1. The JSON texts of true and 1.0 do not convert to an
// integer, so those give 0.
int forceFlag(const Json& o) {
  if (!o.is_object() || !o.contains("forceUpdate")) return 0;
  const Json& v = o["forceUpdate"];
  if (v.is_number_integer()) return v.get<int>();
  bool ok = false;
  const int n = (v.is_string() ? toQString(v.get<std::string>()) : toQString(v.dump())).toInt(&ok);
  return ok ? n : 0;
}

// Removes every lowercase v, not only a leading one: "v1.2.0" becomes "1.2.0".
QString withoutV(QString v) { return v.remove(u'v').trimmed(); }
}  // namespace

UpdateResult extractUpdateInfo(const Json& document) {
  UpdateResult r;
  r.version = textOfKey(document, "version").value_or(QStringLiteral("1.0.0"));
  r.forced = forceFlag(document) == 1;
  r.body = textOfKey(document, "body").value_or(AppLocalizations::current().newVersionReleased());
  r.downloadUrl = textOfKey(document, "download_url");
  // Each macos entry replaces its general field independently: with only a version there, the
  // general body and link stay. forceUpdate is read from the top level alone.
  if (document.is_object() && document.contains("platforms") && document["platforms"].is_object()) {
    const Json& platforms = document["platforms"];
    if (platforms.contains("macos") && platforms["macos"].is_object()) {
      const Json& mac = platforms["macos"];
      if (auto u = textOfKey(mac, "download_url")) r.downloadUrl = u;
      if (auto b = textOfKey(mac, "body")) r.body = *b;
      if (auto v = textOfKey(mac, "version")) r.version = *v;
    }
  }
  return r;
}

std::optional<UpdateResult> newerUpdate(const UpdateResult& remote, const QString& localVersion) {
  try {
    if (Utils::compareVersions(withoutV(remote.version), withoutV(localVersion)) < 1) return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return remote;
}

UpdateCheck::UpdateCheck(ActionEnv& env, shell::GlobalState& global) : env_(env), global_(global) {
  // The defaults, which setChecker and setOpenLink can replace.
  checker_ = [this] { return checkForUpdate(); };
  openLink_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

void UpdateCheck::scheduleAutoCheckUpdateAfterUiReady() {
  autoTimer_.start(
      kAutoCheckDelayMs,
      [this] {
        // The setting is read when the timer fires, so a change made during the delay still
        // counts.
        if (!env_.container.read(state::appSettingProvider).autoCheckUpdate) return;
        async::spawn([this, alive = alive_]() -> QCoro::Task<> {
          auto result = co_await checker_();
          if (*alive) co_await handleResult(std::move(result), false);
        });
      },
      false);
}

QCoro::Task<std::optional<UpdateResult>> UpdateCheck::checkForUpdate() {
  // The operator's update document: its address (or DNS name) from the remote
  // configuration, else the inline one, else the first configuration source.
  auto alive = alive_;
  const std::optional<Json> document = co_await panel::ApiService::instance().checkAppUpdate();
  // The flag comes first because the next line reads global_, a member that is gone once the flag
  // is false.
  if (!*alive || !document) co_return std::nullopt;
  co_return newerUpdate(extractUpdateInfo(*document), global_.packageInfo().version);
}

QCoro::Task<> UpdateCheck::handleResult(std::optional<UpdateResult> result, bool userRequest) {
  const auto& l = AppLocalizations::current();
  if (!result) {
    if (userRequest) co_await global_.showMessage(l.checkUpdateError(), l.checkUpdate(), QString(), false);
    co_return;
  }
  // A catch block cannot contain co_await, so the text is carried out of it and shown afterwards.
  QString failure;
  try {
    co_await showUpdate(std::move(*result));
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  if (!failure.isEmpty()) {
    CommonPrint::log(QStringLiteral("check update failed: ") + failure, LogLevel::warning);
    co_await global_.showMessage(QStringLiteral("处理更新信息失败: ") + failure, l.checkUpdate(), QString(), false);
  }
}

QCoro::Task<> UpdateCheck::showUpdate(UpdateResult result) {
  const auto& l = AppLocalizations::current();
  const QString title = result.version.isEmpty() ? l.newVersion() : result.version;
  const QString notes = result.body.isEmpty() ? l.newVersionAvailable() : result.body;
  auto alive = alive_;
  const auto answer = co_await global_.showMessage(notes, title, l.goDownload(), !result.forced);
  // Any answer other than true ends here, for a forced update too.
  if (!*alive || answer != true) co_return;
  if (!result.downloadUrl || result.downloadUrl->isEmpty()) {
    co_await global_.showMessage(l.updateApiNoDownloadLink(), l.checkUpdate(), QString(), false);
    co_return;
  }
  const QUrl url(*result.downloadUrl);
  // Other schemes never reach openLink_; they give the same message as a link that failed to open.
  const bool web = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
  if (!web || !openLink_(url)) co_await global_.showMessage(l.unableToOpenLink(), l.checkUpdate(), QString(), false);
}

}  // namespace qor::actions
