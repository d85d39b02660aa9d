/*
 * Keeps the landing proxies in store_ and shows them as rows, at most one id being active.
 * Constructing the model starts load(); the page's edits enter through change(), alter store_ in
 * memory, write the whole store as text and reset the rows. Switching an entry on or off, or
 * removing the active one, also applies the profile. Reading, writing and applying are function
 * objects, so the second constructor can put others in their place.
 */
#include "views/landing_proxies_model.h"

#include "actions/app_actions_install.h"
#include "actions/setup_action.h"
#include "base/async.h"
#include "l10n/app_localizations.h"
#include "storage/secure_preferences.h"
#include "view/view_context.h"

namespace qor::views {

// Takes an optional sign, then decimal or 0x digits, with blanks around them dropped: " 0x1F90 "
// gives 8080 and "-5" gives -5. The range of a port is left to landingPortError.
std::optional<int> parseLandingPort(const QString& text) {
  QString t = text.trimmed();
  bool negative = false;
  if (t.startsWith(u'+') || t.startsWith(u'-')) {
    negative = t.startsWith(u'-');
    t = t.mid(1);
  }
  if (t.isEmpty()) return std::nullopt;
  int base = 10;
  if (t.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
    base = 16;
    t = t.mid(2);
  }
  // Digits only: toLongLong would also take blanks and a second sign.
  for (const QChar c : t)
    if (!(base == 16 ? std::isxdigit(c.unicode()) != 0 && c.unicode() < 128 : c.isDigit() && c.unicode() < 128))
      return std::nullopt;
  bool ok = false;
  const qlonglong value = t.toLongLong(&ok, base);
  // The digits carry no sign, so value is not negative here, and this bound makes both the cast
  // and the negation below fit an int.
  if (!ok || value > std::numeric_limits<int>::max()) return std::nullopt;
  return negative ? -int(value) : int(value);
}

QString landingPortError(const QString& text) {
  auto& l = AppLocalizations::current();
  if (text.trimmed().isEmpty()) return l.landingProxyPortRequired();
  const auto port = parseLandingPort(text);
  // 0, -5 and 70000 all parse, so the range needs its own test; 1 and 65535 still pass.
  if (!port || *port < 1 || *port > 65535) return l.landingProxyPortInvalid();
  return {};
}

QString landingServerError(const QString& text) {
  return text.trimmed().isEmpty() ? AppLocalizations::current().landingProxyServerRequired() : QString();
}

QString landingTitle(const engine::LandingProxyItem& item) {
  return item.label.isEmpty() ? QStringLiteral("%1:%2").arg(item.ip).arg(item.port) : item.label;
}

QString landingSubtitle(const engine::LandingProxyItem& item) {
  QString out = QStringLiteral("%1 · %2:%3").arg(item.protocol.toUpper(), item.ip).arg(item.port);
  if (!item.username.isEmpty()) out += QStringLiteral(" · ") + AppLocalizations::current().landingProxyAuth();
  return out;
}

QString landingName(const engine::LandingProxyItem& item) { return item.label.isEmpty() ? item.ip : item.label; }

namespace {

LandingProxiesModel::Apply applyThroughActions() {
  return []() -> QCoro::Task<bool> {
    // Looked up when the step runs, not when the model is built, so actions set up later are still
    // found.
    auto* actions = view::ViewContext::instance().appActions();
    if (!actions) co_return false;
    co_return co_await actions->setup().applyProfile(true, true);
  };
}

}  // namespace

LandingProxiesModel::LandingProxiesModel(QObject* parent)
    : PageModel(parent),
      read_([] { return SecurePreferences::instance().getString(engine::kLandingProxyKey); }),
      write_([](QString text) {
        return SecurePreferences::instance().setString(engine::kLandingProxyKey, std::move(text));
      }),
      apply_(applyThroughActions()) {
  change([this] { return load(); });
}

LandingProxiesModel::LandingProxiesModel(Read read, Write write, Apply apply, QObject* parent)
    : PageModel(nullptr, nullptr, parent), read_(std::move(read)), write_(std::move(write)), apply_(std::move(apply)) {
  change([this] { return load(); });
}

QVariant LandingProxiesModel::cell(int row, int role) const {
  // The row is not checked here: the caller has to keep it within store_.items.
  const auto& item = store_.items[std::size_t(row)];
  switch (role) {
    case IdRole:
      return item.id;
    case TitleRole:
      return landingTitle(item);
    case SubtitleRole:
      return landingSubtitle(item);
    case NameRole:
      return landingName(item);
    case ActiveRole:
      return store_.activeId && *store_.activeId == item.id;
    case EntryRole:
      return entryOf(item);
    default:
      return {};
  }
}

void LandingProxiesModel::change(std::function<QCoro::Task<>()> step) {
  // The page shows it is busy and takes no other change until this one is stored.
  run([step = std::move(step)](view::Alive) -> QCoro::Task<> { co_await step(); });
}

void LandingProxiesModel::changed() {
  rows_.reset();
  emit countChanged();
}

QCoro::Task<> LandingProxiesModel::load() {
  // Taken before the wait, because `this` may be gone afterwards; the local copy can still be
  // asked before a member is touched.
  const auto alive = this->alive();
  const std::optional<QString> text = co_await read_();
  if (!alive) co_return;
  store_ = engine::readLandingStore(text);
  // Cleared before the signals, so a reader woken by countChanged already sees the load as
  // finished.
  loading_ = false;
  changed();
  emit loadingChanged();
}

QCoro::Task<> LandingProxiesModel::save() {
  // The text is made before the wait and no member is used after it, so a caller resumed on a
  // closed page needs only its own alive test.
  const QString text = engine::writeLandingStore(store_);
  co_await write_(text);
}

QCoro::Task<> LandingProxiesModel::activate(int row) {
  if (row < 0 || row >= count()) co_return;
  const QString id = store_.items[std::size_t(row)].id;
  // Works as a switch: with "a" active, activating "a" clears it, while activating "b" replaces
  // it.
  if (store_.activeId && *store_.activeId == id)
    store_.activeId.reset();
  else
    store_.activeId = id;
  const auto alive = this->alive();
  // A copy, because the profile is applied even when the model, and apply_ with it, went during
  // the save.
  const Apply apply = apply_;
  co_await save();
  if (alive) changed();
  co_await apply();
}

QCoro::Task<> LandingProxiesModel::add(engine::LandingProxyItem item) {
  store_.items.push_back(std::move(item));
  const auto alive = this->alive();
  co_await save();
  if (alive) changed();
}

QCoro::Task<> LandingProxiesModel::edit(engine::LandingProxyItem item) {
  // Found by id, as the entry carries no row. An unknown id ends the step with nothing written.
  auto at = std::find_if(store_.items.begin(), store_.items.end(), [&](const auto& x) { return x.id == item.id; });
  if (at == store_.items.end()) co_return;
  *at = std::move(item);
  const auto alive = this->alive();
  co_await save();
  if (alive) changed();
}

QCoro::Task<> LandingProxiesModel::remove(int row) {
  if (row < 0 || row >= count()) co_return;
  // A copy, since the erase destroys the item it came from. Each entry with this id goes, not just
  // the one in the row.
  const QString id = store_.items[std::size_t(row)].id;
  const bool wasActive = store_.activeId && *store_.activeId == id;
  std::erase_if(store_.items, [&](const auto& x) { return x.id == id; });
  // Cleared so the stored active id does not name a removed entry.
  if (wasActive) store_.activeId.reset();
  const auto alive = this->alive();
  const Apply apply = apply_;
  co_await save();
  if (wasActive) co_await apply();
  if (alive) changed();
}

void LandingProxiesModel::activateAt(int row) {
  // The row is checked when the step runs, against the list as it then stands.
  change([this, row] { return activate(row); });
}

void LandingProxiesModel::addEntry(const QVariantMap& entry) {
  change([this, item = itemOf(entry)] { return add(item); });
}

void LandingProxiesModel::editEntry(const QVariantMap& entry) {
  change([this, item = itemOf(entry)] { return edit(item); });
}

void LandingProxiesModel::removeAt(int row) {
  change([this, row] { return remove(row); });
}

QVariantMap LandingProxiesModel::formEntry(const QString& id, const QString& label, const QString& protocol,
                                           const QString& ip, const QString& port, const QString& username,
                                           const QString& password) const {
  engine::LandingProxyItem item;
  // An edited entry keeps its id, by which edit() finds it; an empty id marks a new entry.
  item.id = id.isEmpty() ? engine::nowMillisText() : id;
  item.label = label.trimmed();
  item.protocol = protocol;
  item.ip = ip.trimmed();
  // The fallback serves text that does not parse, such as "abc". A number out of range, such as
  // 70000, passes through, so landingPortError has to be asked first.
  item.port = parseLandingPort(port).value_or(1080);
  item.username = username.trimmed();
  item.password = password.trimmed();
  return entryOf(item);
}

engine::LandingProxyItem LandingProxiesModel::itemOf(const QVariantMap& entry) {
  engine::LandingProxyItem item;
  item.id = entry.value(QStringLiteral("id")).toString();
  if (item.id.isEmpty()) item.id = engine::nowMillisText();
  item.label = entry.value(QStringLiteral("label")).toString();
  item.ip = entry.value(QStringLiteral("ip")).toString();
  // The default stands in for a missing key, not for a bad value: text that is no number becomes
  // 0.
  item.port = entry.value(QStringLiteral("port"), 1080).toInt();
  item.username = entry.value(QStringLiteral("username")).toString();
  item.password = entry.value(QStringLiteral("password")).toString();
  item.protocol = entry.value(QStringLiteral("protocol"), QStringLiteral("socks5")).toString();
  return item;
}

// The keys must match those itemOf reads, or a value is lost on the way to the form and back.
QVariantMap LandingProxiesModel::entryOf(const engine::LandingProxyItem& item) {
  return {{QStringLiteral("id"), item.id},
          {QStringLiteral("label"), item.label},
          {QStringLiteral("ip"), item.ip},
          {QStringLiteral("port"), item.port},
          {QStringLiteral("username"), item.username},
          {QStringLiteral("password"), item.password},
          {QStringLiteral("protocol"), item.protocol}};
}

}  // namespace qor::views
