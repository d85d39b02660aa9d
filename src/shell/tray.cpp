/*
 * Joins settings and runtime cells into two derived states and draws the tray icon, tooltip and
 * menu from them. TrayManager watches both states, and a change in either runs the same
 * updateTray, which reads both afresh, rebuilds the entry list and title, and then redraws the
 * icon if there is one. A chosen menu entry travels back as its id through the handler; a click on
 * the icon itself is reported by the activated signal.
 */
#include "shell/tray.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

#include "l10n/app_localizations.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/settings_cells.h"

namespace qor::shell {

namespace {
// Direct mode gives no groups. Rule mode leaves out hidden groups and the one named GLOBAL; a
// group whose hidden flag is unset counts as visible. In global mode the list passes through
// whole, hidden groups included.
std::vector<Group> groupsForMode(const std::vector<Group>& groups, Mode mode) {
  std::vector<Group> out;
  if (mode == Mode::direct) return out;
  for (const auto& g : groups) {
    if (mode == Mode::rule && (g.hidden.value_or(false) || g.name == QStringLiteral("GLOBAL"))) continue;
    out.push_back(g);
  }
  return out;
}

// Draws a disc with a white dot on a 64 by 64 transparent pixmap: blue while running, grey
// otherwise. Both circles share the centre 32,32, as 4 + 56/2 and 22 + 20/2 show, so a change of
// size needs a matching change of offset.
QIcon makeTrayIcon(bool running) {
  QPixmap pm(64, 64);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(running ? QColor(0x19, 0x76, 0xD2) : QColor(0x75, 0x75, 0x75));
  p.setPen(Qt::NoPen);
  p.drawEllipse(4, 4, 56, 56);
  p.setBrush(Qt::white);
  p.drawEllipse(22, 22, 20, 20);
  return QIcon(pm);
}
}  // namespace

const state::DerivedDef<TrayState> trayStateProvider{"trayStateProvider", [](state::Reader& r) {
                                                       const auto app = r.watch(state::appSettingProvider);
                                                       const auto clash = r.watch(state::patchClashConfigProvider);
                                                       const auto network = r.watch(state::networkSettingProvider);
                                                       const auto currentId = r.watch(state::currentProfileIdProvider);
                                                       const auto profiles = r.watch(state::profilesProvider);
                                                       TrayState s;
                                                       s.mode = clash.mode;
                                                       s.port = clash.mixedPort;
                                                       s.autoLaunch = app.autoLaunch;
                                                       s.systemProxy = network.systemProxy;
                                                       s.tunEnable = clash.tun.enable;
                                                       s.isStart = r.watch(state::isStartProvider);
                                                       s.locale = app.locale;
                                                       s.brightness = r.watch(state::systemBrightnessProvider);
                                                       s.groups =
                                                           groupsForMode(r.watch(state::groupsProvider), clash.mode);
                                                       // Without a current profile, or when its id is not
                                                       // in the list, selectedMap keeps its default value.
                                                       for (const auto& p : profiles)
                                                         if (currentId && p.id == *currentId)
                                                           s.selectedMap = p.selectedMap;
                                                       s.showTrayTitle = app.showTrayTitle;
                                                       return s;
                                                     }};

// Kept apart from trayStateProvider, so the traffic samples are not a dependency of the larger
// joined state.
const state::DerivedDef<TrayTitleState> trayTitleStateProvider{"trayTitleStateProvider", [](state::Reader& r) {
                                                                 return TrayTitleState::of(
                                                                     r.watch(state::trafficsProvider)->list(),
                                                                     r.watch(state::appSettingProvider).showTrayTitle);
                                                               }};

// Builds the menu as plain data, in display order, without touching a widget. The ids are fixed
// strings the handler can compare, while the texts follow the current language; a translated text
// must therefore not be used to recognise an entry.
std::vector<TrayEntry> trayMenuEntries(const TrayState& s) {
  const auto& l = AppLocalizations::current();
  using K = TrayEntry::Kind;
  std::vector<TrayEntry> out;
  out.push_back({K::action, QStringLiteral("show"), l.show()});
  out.push_back({K::separator, {}, {}});
  const std::pair<Mode, QString> modes[] = {
      {Mode::rule, l.rule()}, {Mode::global, l.global()}, {Mode::direct, l.direct()}};
  for (const auto& [mode, text] : modes) {
    // The id is the prefix plus the enum's name, so Mode::rule becomes "mode:rule". Renaming an
    // enum value changes the id the handler receives.
    const auto name = enumName(mode);
    out.push_back({K::toggle, QStringLiteral("mode:") + QString::fromUtf8(name.data(), qsizetype(name.size())), text,
                   s.mode == mode});
  }
  out.push_back({K::separator, {}, {}});
  out.push_back({K::toggle, QStringLiteral("systemProxy"), l.systemProxy(), s.systemProxy});
  out.push_back({K::toggle, QStringLiteral("tun"), l.tun(), s.tunEnable});
  out.push_back({K::separator, {}, {}});
  out.push_back({K::toggle, QStringLiteral("autoLaunch"), l.autoLaunch(), s.autoLaunch});
  out.push_back({K::separator, {}, {}});
  out.push_back({K::action, QStringLiteral("exit"), l.exit()});
  return out;
}

TrayManager::TrayManager(state::Container& container, Handler handler, QObject* parent)
    : QObject(parent), container_(container), handler_(std::move(handler)) {
  // QMenu and QSystemTrayIcon need a QApplication, not just a core or GUI application. Without
  // one, or without a system tray, icon_ and menu_ stay null together and the manager still keeps
  // entries_ and title_ up to date.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) && QSystemTrayIcon::isSystemTrayAvailable()) {
    icon_ = std::make_unique<QSystemTrayIcon>();
    menu_ = std::make_unique<QMenu>();
    icon_->setContextMenu(menu_.get());
    connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
      // Other reasons, such as the context-menu request, are passed over, so opening the menu does
      // not also emit activated.
      if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) emit activated();
    });
  }
  stateWatch_ = container_.watch(trayStateProvider, [this](const TrayState&) { updateTray(); });
  titleWatch_ = container_.watch(trayTitleStateProvider, [this](const TrayTitleState&) { updateTray(); });
  // Runs before show() so that the icon has its picture, tooltip and menu when it first appears.
  updateTray();
  if (icon_) icon_->show();
}

// Defined here, where QMenu and QSystemTrayIcon are complete types; the header only
// forward-declares them, and unique_ptr cannot delete an incomplete type.
TrayManager::~TrayManager() = default;

void TrayManager::updateTray() {
  const TrayState s = container_.read(trayStateProvider);
  const TrayTitleState t = container_.read(trayTitleStateProvider);
  entries_ = trayMenuEntries(s);
  title_ = t.showTrayTitle ? t.traffic.trayTitle() : QString();
  // entries() and title() are already fresh at this point, also when no icon exists or dispose()
  // has removed it.
  if (!icon_) return;
  icon_->setIcon(makeTrayIcon(s.isStart));
  icon_->setToolTip(title_.isEmpty() ? QCoreApplication::applicationName() : title_);
  rebuildMenu();
}

// Needs a non-null menu_, which updateTray ensures by returning early without an icon. Clearing
// deletes the actions the menu owns, and their connections go with them, so handlers do not pile
// up over repeated rebuilds.
void TrayManager::rebuildMenu() {
  menu_->clear();
  for (const auto& e : entries_) {
    if (e.kind == TrayEntry::Kind::separator) {
      menu_->addSeparator();
      continue;
    }
    QAction* a = menu_->addAction(e.text);
    a->setEnabled(e.enabled);
    if (e.kind == TrayEntry::Kind::toggle) {
      a->setCheckable(true);
      // setChecked emits toggled, not triggered, so restoring a tick during a rebuild does not
      // call the handler.
      a->setChecked(e.checked);
    }
    // Copied for the lambda: entries_ is replaced on each updateTray, and a reference to e would
    // dangle by the time of a click.
    const QString id = e.id;
    connect(a, &QAction::triggered, this, [this, id] {
      if (handler_) handler_(id);
    });
  }
}

// Can be called twice. The watches stay in place, but later updates stop before drawing.
void TrayManager::dispose() {
  if (icon_) icon_->hide();
  icon_.reset();
}

bool TrayManager::isVisible() const { return icon_ && icon_->isVisible(); }

}  // namespace qor::shell
