#pragma once
// The tray: its menu is built from the TrayState cell (a plain list of entries a test
// can read), its title from the newest traffic sample; TrayManager redraws both
// when either changes and carries out the chosen entries through its handlers.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>

#include "models/view_state.h"
#include "state/container.h"

class QMenu;
class QSystemTrayIcon;

namespace qor::shell {

struct TrayEntry {
  enum class Kind { action, toggle, separator };
  Kind kind = Kind::action;
  QString id;  // "show", "mode:rule", "systemProxy", "tun", "autoLaunch", "exit"
  QString text;
  bool checked = false;
  bool enabled = true;
};

std::vector<TrayEntry> trayMenuEntries(const TrayState& state);

// The state the tray is drawn from, joined from the settings and runtime cells.
extern const state::DerivedDef<TrayState> trayStateProvider;
extern const state::DerivedDef<TrayTitleState> trayTitleStateProvider;

class TrayManager : public QObject {
  Q_OBJECT
 public:
  using Handler = std::function<void(const QString& entryId)>;
  TrayManager(state::Container& container, Handler handler, QObject* parent = nullptr);
  ~TrayManager() override;

  // Redraws the menu and the title from the current state; returns at once.
  void updateTray();
  // Removes the icon (the exit coordinator's first step).
  void dispose();
  bool isVisible() const;
  const std::vector<TrayEntry>& entries() const { return entries_; }
  QString title() const { return title_; }

 signals:
  void activated();

 private:
  void rebuildMenu();
  state::Container& container_;
  Handler handler_;
  std::unique_ptr<QSystemTrayIcon> icon_;
  std::unique_ptr<QMenu> menu_;
  std::vector<TrayEntry> entries_;
  QString title_;
  state::Subscription stateWatch_;
  state::Subscription titleWatch_;
};

}  // namespace qor::shell
