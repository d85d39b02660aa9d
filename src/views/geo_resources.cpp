/*
 * Presents the geo settings of the patch config and the state of each geo file, and passes edits
 * on. Values are read from the container at each call and not cached; watch() turns changes of the
 * config and of the updating flags into the two signals that make the page read again. The switch
 * and the interval are written to the config here, while links and file updates go through the
 * application's geo action.
 */
#include "views/geo_resources.h"

#include <limits>

#include <QFileInfo>
#include <QRegularExpression>

#include "actions/app_actions_install.h"
#include "base/async.h"
#include "common/app_path.h"
#include "common/print.h"
#include "l10n/app_localizations.h"
#include "models/clash_config.h"
#include "models/view_records.h"
#include "state/cells/family_cells.h"
#include "state/cells/settings_cells.h"
#include "state/container.h"

namespace qor::views {

namespace geo {

QString fileName(GeoResource resource) {
  switch (resource) {
    case GeoResource::MMDB:
      return QStringLiteral("GEOIP.metadb");
    case GeoResource::ASN:
      return QStringLiteral("ASN.mmdb");
    case GeoResource::GEOIP:
      return QStringLiteral("GEOIP.dat");
    case GeoResource::GEOSITE:
      return QStringLiteral("GEOSITE.dat");
  }
  // Reached when no case matches. The path built in resources() is then just the directory, for
  // which fileLine gives "".
  return {};
}

QString intervalError(const QString& text) {
  const auto& l = l10n();
  if (text.isEmpty()) return l.emptyTip(l.interval());
  bool ok = false;
  // Parsed wider than the int setting, so the limit can be tested by value: "2147483648" gets the
  // number hint, "0" and "-5" the interval hint, and "24" passes.
  const qint64 value = text.toLongLong(&ok);
  // A number the setting cannot hold is no number it could take.
  if (!ok || value > std::numeric_limits<int>::max()) return l.numberTip(l.interval());
  if (value <= 0) return l.geoAutoUpdateIntervalTip();
  return {};
}

QString urlError(const QString& text) {
  const auto& l = l10n();
  if (text.isEmpty()) return l.emptyTip(QString()).trimmed();
  static const QRegularExpression scheme(QStringLiteral("^(http|https|ftp)://"));
  if (!scheme.match(text).hasMatch()) return l.urlTip(QString()).trimmed();
  return {};
}

QString fileLine(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists() || !info.isFile() || !info.isReadable()) return {};
  return FileInfo{info.size(), info.lastModified()}.desc();
}

}  // namespace geo

namespace {
std::optional<GeoResource> resourceNamed(const QString& name) { return enumFromName<GeoResource>(name.toStdString()); }
}  // namespace

GeoResources::GeoResources(QObject* parent) : PageModel(parent) { watch(); }

GeoResources::GeoResources(state::Container* container, shell::Presenter* presenter, QObject* parent)
    : PageModel(container, presenter, parent) {
  watch();
}

void GeoResources::watch() {
  if (!container()) return;
  auto& clash = container()->cell(state::patchClashConfigProvider);
  // Watched as a pair because both values share settingsChanged.
  watches_.push_back(
      clash.select([](const ClashConfig& p) { return std::pair(p.geoAutoUpdate, p.geoUpdateInterval); },
                   std::function<void(const std::pair<bool, int>&)>([this](const auto&) { emit settingsChanged(); })));
  watches_.push_back(
      clash.select([](const ClashConfig& p) { return p.geoXUrl; },
                   std::function<void(const GeoXUrlMap&)>([this](const auto&) { emit resourcesChanged(); })));
  // Each resource has its own flag cell, found by updatingKey, so each needs a subscription; any
  // of them refreshes the whole list.
  for (const auto& e : enumEntries<GeoResource>()) {
    auto& flag = container()->cell(state::isUpdatingProvider, GeoResourceExt::updatingKey(e.value));
    watches_.push_back(flag.watch([this](const bool&) { emit resourcesChanged(); }));
  }
}

bool GeoResources::autoUpdate() const {
  return container() && container()->read(state::patchClashConfigProvider).geoAutoUpdate;
}

void GeoResources::setAutoUpdate(bool on) {
  if (!container()) return;
  container()->update(state::patchClashConfigProvider, [on](ClashConfig p) {
    p.geoAutoUpdate = on;
    return p;
  });
}

int GeoResources::interval() const {
  return container() ? container()->read(state::patchClashConfigProvider).geoUpdateInterval : 0;
}

QString GeoResources::intervalLabel() const { return l10n().hoursCount(interval()); }

QVariantList GeoResources::resources() const {
  QVariantList out;
  if (!container()) return out;
  const auto urls = container()->read(state::patchClashConfigProvider).geoXUrl;
  const auto defaults = GeoXUrlMap::defaults();
  // The files are looked at on disk at each call and no watch covers them, which is why reload()
  // sends the signal by hand.
  const QString home = AppPath::home();
  for (const auto& e : enumEntries<GeoResource>()) {
    // Resources without a link are left out, so a row's index does not identify its resource;
    // updateUrl and sync take the name instead.
    const auto url = urls.value(e.value);
    if (!url) continue;
    out << QVariantMap{{QStringLiteral("name"), enumNameText(e.value)},
                       {QStringLiteral("url"), *url},
                       {QStringLiteral("defaultUrl"), defaults.value(e.value).value_or(QString())},
                       {QStringLiteral("fileLine"), geo::fileLine(home + u'/' + geo::fileName(e.value))},
                       {QStringLiteral("updating"),
                        container()->read(state::isUpdatingProvider, GeoResourceExt::updatingKey(e.value))}};
  }
  return out;
}

bool GeoResources::submitInterval(const QString& text) {
  if (!container() || !geo::intervalError(text).isEmpty()) return false;
  bool ok = false;
  const int hours = text.toInt(&ok);
  // intervalError has passed the text already; this keeps a failed or non-positive toInt out of
  // the config in any case.
  if (!ok || hours <= 0) return false;
  container()->update(state::patchClashConfigProvider, [hours](ClashConfig p) {
    p.geoUpdateInterval = hours;
    return p;
  });
  return true;
}

bool GeoResources::updateUrl(const QString& name, const QString& url) {
  const auto resource = resourceNamed(name);
  auto* actions = appActions();
  if (!container() || !resource) return false;
  const auto current = container()->read(state::patchClashConfigProvider).geoXUrl.value(*resource);
  // An unchanged link ends here, before the geo action is needed, and shows no message.
  if (current && *current == url) return false;
  try {
    // Thrown so that missing actions leave the same way as a refused link: the catch below turns
    // either into the message and false.
    if (!actions) throw std::runtime_error(l10n().urlTip(l10n().url()).toStdString());
    actions->geo().updateGeoResourceUrl(*resource, url);
  } catch (const std::exception& e) {
    shell::MessageRequest request{QString::fromUtf8(e.what()), name, l10n().confirm(), true};
    // The message is awaited in a coroutine of its own, as this method has to return its bool
    // without waiting.
    spawn([this, request](view::Alive) -> QCoro::Task<> { co_await message(request); });
    return false;
  }
  return true;
}

void GeoResources::sync(const QString& name) {
  const auto resource = resourceNamed(name);
  auto* actions = appActions();
  if (!resource || !actions) return;
  auto& geoAction = actions->geo();
  // The update runs on when the page closes; the engine's events report it, and a
  // failure is still told.
  async::spawn([&geoAction, r = *resource, presenter = presenter()]() -> QCoro::Task<> {
    QString failure;
    try {
      co_await geoAction.updateGeoResource(r);
    } catch (const std::exception& e) {
      // Kept for later because C++ allows no co_await inside a catch handler, and the message
      // below is awaited.
      failure = QString::fromUtf8(e.what());
    }
    if (failure.isEmpty()) co_return;
    // Logged before the presenter is tested, so a failure leaves a trace even when there is none
    // to show it.
    CommonPrint::log(QStringLiteral(" ===> ") + failure, LogLevel::warning);
    if (!presenter) co_return;
    shell::MessageRequest request{failure, l10n().tip(), l10n().confirm(), true};
    co_await presenter->message(std::move(request));
  });
}

}  // namespace qor::views
