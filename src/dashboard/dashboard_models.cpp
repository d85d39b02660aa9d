/*
 * Feeds the dashboard's QML from the state cells: the getters read the cells again on each call
 * instead of keeping copies. The constructors subscribe to the cells behind those getters, and a
 * change emits the model's single changed(), after which QML re-reads its properties. Rules for
 * faces, pills, widths and cards live in the free functions of the dashboard rules, while presses
 * leave through the action sink or the setting fields. The daily offers begin with firstFrame(),
 * wait on notices that noticeClosed() settles, and end with pageClosed() or the destructor.
 */
#include "dashboard/dashboard_models.h"

#include <QVariantMap>

#include "actions/action_cells.h"
#include "actions/view_cells.h"
#include "common/num_ext.h"
#include "common/time_ext.h"
#include "panel/panel_cells.h"
#include "shell/page_directory.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/settings_cells.h"
#include "view/view_context.h"

#ifndef QOR_APP_VERSION
// Has to be a quoted string literal, because versionText() hands it to QStringLiteral; this
// fallback shows as "V0.0.0".
#define QOR_APP_VERSION "0.0.0"
#endif

namespace qor::dashboard {

namespace {

// The result is treated as possibly null: getters then fall back to defaults and constructors skip
// their subscriptions.
state::Container* contextContainer() { return view::ViewContext::instance().container(); }

// Every change of these cells may change what a model shows.
template <class... Defs>
std::vector<state::Subscription> watchAll(state::Container* c, const std::function<void()>& told, const Defs&... defs) {
  // The fold registers one watch per definition, in argument order. Each callback owns a copy of
  // `told`, since the parameter usually refers to a temporary that is gone once this returns. The
  // new value is ignored because listeners read the cells again.
  std::vector<state::Subscription> out;
  if (!c) return out;
  (out.push_back(c->watch(defs, [told](const auto&) { told(); })), ...);
  return out;
}

QString rateText(double bytesPerSecond) { return NumExt::traffic(bytesPerSecond).show() + QStringLiteral("/s"); }

}  // namespace

// ---------------------------------------------------------------------------
// DashboardModel

DashboardModel::DashboardModel(QObject* parent) : DashboardModel(contextContainer(), viewContextSink(), parent) {}

DashboardModel::DashboardModel(state::Container* container, std::shared_ptr<ActionSink> sink, QObject* parent)
    : view::PageModel(container, nullptr, parent), sink_(std::move(sink)) {
  // The callback holds a bare `this`, so the subscriptions are kept in a member and dropped first
  // in the destructor. dashboardStateProvider is in the list for the content width that
  // workingWidth() reads.
  watches_ = watchAll(
      container, [this] { emit changed(); }, state::coreStatusProvider, state::runTimeProvider, state::trafficsProvider,
      state::initProvider, actions::dashboardCanConnectProvider, actions::dashboardUiActiveProvider,
      actions::dashboardStateProvider);
  // With no container offers_ stays null, which firstFrame(), pageClosed() and the destructor
  // check for.
  if (!container) return;
  // Each notice gets its own id and completion. The map entry is made before the signal goes out,
  // so a slot that calls noticeClosed(id) straight away still finds it. The coroutine then waits
  // on the completion it shares with the map, and uses no member afterwards, since the destructor
  // may be what wakes it.
  auto showNotice = [this](QString title, QString content) -> QCoro::Task<> {
    const int id = nextNotice_++;
    async::Shared<void> closed;
    openNotices_.emplace(id, closed);
    emit noticeOffered(id, title, content);
    co_await closed;
  };
  // Unlike a notice, a check-in is not waited for: the signal is the whole offer.
  auto showCheckin = [this](QString key) { emit checkinOffered(key); };
  offers_ =
      std::make_unique<SessionOffers>(*container, panelOfferSources(std::move(showNotice), std::move(showCheckin)));
}

// The order matters: the subscriptions go first so that no cell change emits from a model being
// torn down, and the offers are closed before the waiters wake, so a resumed flow finds them
// already closed.
DashboardModel::~DashboardModel() {
  watches_.clear();
  if (offers_) offers_->close();
  // Whoever waits for a notice to close learns that it did.
  auto open = std::move(openNotices_);
  // The loop runs over a moved-out map, because resolving may resume code that calls
  // noticeClosed() and would otherwise erase entries under the iteration.
  for (auto& [id, closed] : open) closed.resolve();
}

void DashboardModel::setWindowWidth(double width) {
  // A repeated width emits nothing, which keeps a binding that writes the same value back from
  // looping.
  if (width == windowWidth_) return;
  windowWidth_ = width;
  emit changed();
}

double DashboardModel::workingWidth() const {
  const double content = container() ? container()->read(actions::dashboardStateProvider).contentWidth : 0.0;
  // The qualification is needed: inside the class the plain name finds this member, not the free
  // function.
  return dashboard::workingWidth(content, windowWidth_);
}

bool DashboardModel::uiActive() const { return container() && container()->read(actions::dashboardUiActiveProvider); }

StatusPill DashboardModel::pill() const {
  return statusPill(container() ? container()->read(state::coreStatusProvider) : CoreStatus::disconnected);
}

QString DashboardModel::versionText() const { return QStringLiteral("V") + QStringLiteral(QOR_APP_VERSION); }

// Running means that a run time exists; the core status is not consulted, so the two can differ
// for a while.
bool DashboardModel::running() const { return container() && container()->read(state::runTimeProvider).has_value(); }

QString DashboardModel::runTimeText() const {
  const auto runTime = container() ? container()->read(state::runTimeProvider) : std::nullopt;
  return runTime ? Utils::getTimeText(*runTime) : QString();
}

Traffic DashboardModel::rates() const {
  if (!container()) return {};
  // The local keeps hold of the samples while currentRates() looks at them through a raw pointer.
  const auto samples = container()->read(state::trafficsProvider);
  return currentRates(samples.get());
}

QString DashboardModel::downRateText() const { return rateText(rates().down); }
QString DashboardModel::upRateText() const { return rateText(rates().up); }

QString DashboardModel::accentRole() const {
  return running() && canConnect() ? QStringLiteral("tertiary") : QStringLiteral("primary");
}

bool DashboardModel::canConnect() const {
  return container() && container()->read(actions::dashboardCanConnectProvider);
}
bool DashboardModel::initialised() const { return container() && container()->read(state::initProvider); }

// The list depends on the platform alone, not on any cell, which is what lets the property be
// CONSTANT.
QVariantList DashboardModel::featureCards() const {
  QVariantList out;
  for (const DashboardWidget w : featureWidgets(currentPlatform())) {
    const auto card = featureCard(w);
    // featureWidgets() already leaves out the two widgets without a card; this guards the
    // dereferences below should the two functions drift apart.
    if (!card) continue;
    QVariantMap m;
    m[QStringLiteral("widget")] = enumNameText(w);
    m[QStringLiteral("titleKey")] = card->titleKey;
    m[QStringLiteral("fixedTitle")] = card->fixedTitle;
    m[QStringLiteral("icon")] = card->icon;
    m[QStringLiteral("toggle")] = card->toggle;
    m[QStringLiteral("info")] = card->info;
    out << m;
  }
  return out;
}

void DashboardModel::pressStatus() {
  if (!container()) return;
  // The question and the restart need nothing of the page.
  spawn([c = container(), sink = sink_](view::Alive) { return dashboard::pressStatus(*c, sink); });
}

void DashboardModel::firstFrame() {
  if (started_ || !offers_) return;
  // Set before start(), so a call made from within it does nothing. It is never reset, so the
  // offers do not begin again after pageClosed().
  started_ = true;
  offers_->start();
}

// Open notices are left waiting here for noticeClosed() or the destructor. The destructor closes
// the offers again, so close() must accept a second call.
void DashboardModel::pageClosed() {
  if (offers_) offers_->close();
}

void DashboardModel::noticeClosed(int id) {
  const auto it = openNotices_.find(id);
  if (it == openNotices_.end()) return;
  // The completion is copied out and the entry erased before resolving, because the resumed waiter
  // may offer another notice and change the map. An unknown or already closed id has returned
  // above.
  auto closed = it->second;
  openNotices_.erase(it);
  closed.resolve();
}

// ---------------------------------------------------------------------------
// ConnectButtonModel

ConnectButtonModel::ConnectButtonModel(QObject* parent)
    : ConnectButtonModel(contextContainer(), viewContextSink(), parent) {}

ConnectButtonModel::ConnectButtonModel(state::Container* container, std::shared_ptr<ActionSink> sink, QObject* parent)
    : view::PageModel(container, nullptr, parent), sink_(std::move(sink)) {
  // panel::subscriptionStatusProvider is watched for reasonText(); the other five cells are the
  // inputs of face().
  watches_ = watchAll(
      container, [this] { emit changed(); }, state::initProvider, state::runTimeProvider, state::coreStatusProvider,
      actions::dashboardCanConnectProvider, panel::subscriptionStatusProvider, actions::dashboardUiActiveProvider);
}

void ConnectButtonModel::setWide(bool wide) {
  if (wide == wide_) return;
  wide_ = wide;
  emit changed();
}

// Nothing is cached: each property getter builds the whole face again, so a new input needs a line
// here and its cell in the constructor's watch list.
ConnectFace ConnectButtonModel::face() const {
  ConnectInputs in;
  if (container()) {
    auto& c = *container();
    in.initialised = c.read(state::initProvider);
    in.running = c.read(state::runTimeProvider).has_value();
    in.engineConnected = c.read(state::coreStatusProvider) == CoreStatus::connected;
    in.canConnect = c.read(actions::dashboardCanConnectProvider);
    in.pageActive = c.read(actions::dashboardUiActiveProvider);
  }
  return connectFace(in);
}

QString ConnectButtonModel::look() const {
  switch (face().look) {
    case ConnectLook::running:
      return QStringLiteral("running");
    case ConnectLook::ready:
      return QStringLiteral("ready");
    case ConnectLook::unavailable:
      break;
  }
  return QStringLiteral("unavailable");
}

QString ConnectButtonModel::reasonText() const {
  return container() ? container()->read(panel::subscriptionStatusProvider).message : QString();
}

void ConnectButtonModel::press() {
  // The state is checked at the moment of the press, so one made while the core is still
  // connecting is dropped, not queued.
  if (!container() || !face().enabled) return;
  pressConnect(*container(), sink_);
}

// ---------------------------------------------------------------------------
// ModeStripModel

ModeStripModel::ModeStripModel(QObject* parent) : ModeStripModel(contextContainer(), viewContextSink(), parent) {}

ModeStripModel::ModeStripModel(state::Container* container, std::shared_ptr<ActionSink> sink, QObject* parent)
    : view::PageModel(container, nullptr, parent), sink_(std::move(sink)) {
  if (!container) return;
  // Follows only the mode, so the selection is the one part of the config this strip reacts to.
  watch_ = container->cell(state::patchClashConfigProvider)
               .select([](const ClashConfig& p) { return p.mode; }, [this](const Mode&) { emit changed(); });
}

QString ModeStripModel::mode() const {
  // Without a container the mode reads as "rule", while smartSelected() and globalSelected() are
  // both false.
  return enumNameText(container() ? container()->read(state::patchClashConfigProvider).mode : Mode::rule);
}
bool ModeStripModel::smartSelected() const {
  return container() && container()->read(state::patchClashConfigProvider).mode == Mode::rule;
}
bool ModeStripModel::globalSelected() const {
  return container() && container()->read(state::patchClashConfigProvider).mode == Mode::global;
}

void ModeStripModel::choose(const QString& mode) {
  if (!container()) return;
  const auto next = enumFromName<Mode>(mode.toStdString());
  // Unknown names and the current mode stop here. Nothing is stored in the model: the strip moves
  // once the config cell itself changes.
  if (!next || *next == container()->read(state::patchClashConfigProvider).mode) return;
  if (sink_->changeMode) sink_->changeMode(mode);
}

// ---------------------------------------------------------------------------
// QuickOptionsModel

QuickOptionsModel::QuickOptionsModel(QObject* parent) : QuickOptionsModel(contextContainer(), parent) {}

QuickOptionsModel::QuickOptionsModel(state::Container* container, QObject* parent)
    : view::PageModel(container, nullptr, parent),
      tun_(view::SettingField::Field::Tun, container),
      systemProxy_(view::SettingField::Field::SystemProxy, container),
      vpn_(view::SettingField::Field::VpnEnable, container) {
  // Signal is connected to signal, so a change of one switch makes QML re-read all three and the
  // `values` map.
  for (auto* f : {&tun_, &systemProxy_, &vpn_})
    connect(f, &view::SettingField::valueChanged, this, &QuickOptionsModel::changed);
}

bool QuickOptionsModel::tun() const { return tun_.value().toBool(); }
bool QuickOptionsModel::systemProxy() const { return systemProxy_.value().toBool(); }
bool QuickOptionsModel::vpn() const { return vpn_.value().toBool(); }

QVariantMap QuickOptionsModel::values() const {
  return {{QStringLiteral("tunButton"), tun()},
          {QStringLiteral("systemProxyButton"), systemProxy()},
          {QStringLiteral("vpnButton"), vpn()}};
}

// False means either switched off or no such switch; callers cannot tell the two apart.
bool QuickOptionsModel::valueOf(const QString& widget) const {
  const auto w = enumFromName<DashboardWidget>(widget.toStdString());
  if (!w) return false;
  switch (*w) {
    case DashboardWidget::tunButton:
      return tun();
    case DashboardWidget::systemProxyButton:
      return systemProxy();
    case DashboardWidget::vpnButton:
      return vpn();
    default:
      return false;
  }
}

// No signal is emitted here: changed() follows from the field's valueChanged. Names without a
// switch are ignored.
void QuickOptionsModel::setValue(const QString& widget, bool on) {
  const auto w = enumFromName<DashboardWidget>(widget.toStdString());
  if (!w) return;
  switch (*w) {
    case DashboardWidget::tunButton:
      tun_.write(on);
      return;
    case DashboardWidget::systemProxyButton:
      systemProxy_.write(on);
      return;
    case DashboardWidget::vpnButton:
      vpn_.write(on);
      return;
    default:
      return;
  }
}

// Covers more widgets than valueOf(), as cards without a switch can open a page too. For example
// "landingProxyButton" gives the LandingProxies id, while "networkDetection" gives -1.
int QuickOptionsModel::pageOf(const QString& widget) const {
  const auto w = enumFromName<DashboardWidget>(widget.toStdString());
  if (!w) return -1;
  using shell::PageId;
  switch (*w) {
    case DashboardWidget::tunButton:
      return int(PageId::TunOptions);
    case DashboardWidget::systemProxyButton:
      return int(PageId::SystemProxyOptions);
    case DashboardWidget::vpnButton:
      return int(PageId::VpnOptions);
    case DashboardWidget::landingProxyButton:
      return int(PageId::LandingProxies);
    case DashboardWidget::addedRulesButton:
      return int(PageId::AddedRules);
    case DashboardWidget::overrideScriptsButton:
      return int(PageId::OverrideScripts);
    default:
      return -1;
  }
}

}  // namespace qor::dashboard
