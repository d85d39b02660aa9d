#pragma once
// The excluded Wi-Fi page's model: the list of network names on which the engine is
// suspended (the setting, followed wherever it changes), the page's selection, the
// name dialog's check and its result, reordering and deleting, and the location
// permission button. The selection lives as long as the model (the page).

#include <optional>
#include <set>

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "state/cell.h"
#include "view/page_model.h"

namespace qor::views {

class ExcludedWifi : public qor::view::PageModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QStringList ssids READ ssids NOTIFY ssidsChanged)
  Q_PROPERTY(QStringList selected READ selected NOTIFY selectionChanged)
  Q_PROPERTY(bool selectionMode READ selectionMode NOTIFY selectionChanged)
  Q_PROPERTY(Permission permission READ permission NOTIFY permissionChanged)
  // The permission request is out (the page is busy meanwhile).
  Q_PROPERTY(bool requesting READ busy NOTIFY busyChanged)

 public:
  enum class Permission { Granted, Denied, PermanentlyDenied };
  Q_ENUM(Permission)
  // What the page shows after a press of the permission button.
  enum class Follow { Nothing, Guide, DeniedMessage };
  Q_ENUM(Follow)

  explicit ExcludedWifi(QObject* parent = nullptr);
  explicit ExcludedWifi(state::Container* container, shell::Presenter* presenter = nullptr, QObject* parent = nullptr);

  QStringList ssids() const;
  QStringList selected() const;
  bool selectionMode() const { return !selected_.empty(); }
  Permission permission() const;
  bool requesting() const { return busy(); }

  // The dialog's message for `text`; `editing` is the name being edited ("" adds).
  Q_INVOKABLE QString check(const QString& text, const QString& editing) const;
  // The dialog gave `text` back; false when that changed nothing.
  Q_INVOKABLE bool save(const QString& text, const QString& editing);
  // A tap on a line: in selection mode it toggles the line and answers false;
  // otherwise it answers true (open the editor).
  Q_INVOKABLE bool tap(const QString& ssid);
  Q_INVOKABLE void toggleSelected(const QString& ssid);
  // Selects every name, or none when every one is selected already.
  Q_INVOKABLE void selectAll();
  // Removes the selected names at once (no question) and ends the selection.
  Q_INVOKABLE void deleteSelected();
  // `to` counted with the moved entry removed.
  Q_INVOKABLE void move(int from, int to);
  // The line's place in its group: 0 first, 1 middle, 2 last, 3 alone.
  Q_INVOKABLE int positionOf(int index, int count) const;

  // The permission button. Granted: nothing; permanently denied: the guide; denied:
  // asks the platform, stores the answer, and asks for the denied message unless it
  // was granted. A failed request changes nothing and shows nothing.
  Q_INVOKABLE void pressPermission();

 signals:
  void ssidsChanged();
  void selectionChanged();
  void permissionChanged();
  void follow(qor::views::ExcludedWifi::Follow what);

 private:
  std::vector<QString> list() const;
  void setSelection(std::set<QString> s);
  void watch();

  std::set<QString> selected_;
  std::vector<state::Subscription> watches_;
};

}  // namespace qor::views
