#pragma once
// The landing (chain) proxies page: the list read once when the page opens, every
// change written back whole, and the engine given the new active entry (the
// profile applied forced and silent) whenever the active entry changes. Adding and
// editing only save. The edit form's checks live here too.

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "engine/config/landing_proxy.h"
#include "view/page_model.h"
#include "views/page_rows.h"

namespace qor::views {

// The port field's number: blanks trimmed, an optional sign, decimal or "0x"
// hexadecimal. None when it does not parse.
std::optional<int> parseLandingPort(const QString& text);
// "" when the port is fine, else the message for under the field.
QString landingPortError(const QString& text);
QString landingServerError(const QString& text);
// The card's title and subtitle, and the name the delete question uses.
QString landingTitle(const engine::LandingProxyItem& item);
QString landingSubtitle(const engine::LandingProxyItem& item);
QString landingName(const engine::LandingProxyItem& item);

class LandingProxiesModel : public qor::view::PageModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
  Q_PROPERTY(int count READ count NOTIFY countChanged)
  // The entries as rows: entryId, title, subtitle, name, active, entry.
  Q_PROPERTY(QAbstractItemModel* rows READ rows CONSTANT)

 public:
  enum Role { IdRole = Qt::UserRole + 1, TitleRole, SubtitleRole, NameRole, ActiveRole, EntryRole };
  Q_ENUM(Role)

  using Read = std::function<QCoro::Task<std::optional<QString>>()>;
  using Write = std::function<QCoro::Task<bool>(QString)>;
  using Apply = std::function<QCoro::Task<bool>()>;

  explicit LandingProxiesModel(QObject* parent = nullptr);
  // Tests give their own store and profile application.
  LandingProxiesModel(Read read, Write write, Apply apply, QObject* parent = nullptr);

  QAbstractItemModel* rows() { return &rows_; }
  bool loading() const { return loading_; }
  int count() const { return int(store_.items.size()); }
  const engine::LandingProxyStore& store() const { return store_; }

  QCoro::Task<> load();
  // Makes the entry the only active one, or none when it was; saves, then applies.
  QCoro::Task<> activate(int row);
  // Appends the entry (inactive); saves.
  QCoro::Task<> add(engine::LandingProxyItem item);
  // Replaces the first entry with the same id; saves. An unknown id changes nothing.
  QCoro::Task<> edit(engine::LandingProxyItem item);
  // Removes every entry with that id; saves, and applies when it was the active one.
  QCoro::Task<> remove(int row);

  Q_INVOKABLE void activateAt(int row);
  Q_INVOKABLE void addEntry(const QVariantMap& entry);
  Q_INVOKABLE void editEntry(const QVariantMap& entry);
  Q_INVOKABLE void removeAt(int row);

  // The form: checks and the entry it saves ({id, label, ip, port, username,
  // password, protocol}); a new entry's id is the current time in milliseconds.
  Q_INVOKABLE QString portError(const QString& text) const { return landingPortError(text); }
  Q_INVOKABLE QString serverError(const QString& text) const { return landingServerError(text); }
  Q_INVOKABLE QVariantMap formEntry(const QString& id, const QString& label, const QString& protocol, const QString& ip,
                                    const QString& port, const QString& username, const QString& password) const;
  static engine::LandingProxyItem itemOf(const QVariantMap& entry);
  static QVariantMap entryOf(const engine::LandingProxyItem& item);

 signals:
  void loadingChanged();
  void countChanged();

 private:
  QCoro::Task<> save();
  void changed();
  QVariant cell(int row, int role) const;
  // A change of the list: one at a time, the page busy meanwhile.
  void change(std::function<QCoro::Task<>()> step);

  PageRows rows_{{{IdRole, "entryId"},
                  {TitleRole, "title"},
                  {SubtitleRole, "subtitle"},
                  {NameRole, "name"},
                  {ActiveRole, "active"},
                  {EntryRole, "entry"}},
                 [this] { return count(); },
                 [this](int row, int role) { return cell(row, role); },
                 this};
  Read read_;
  Write write_;
  Apply apply_;
  engine::LandingProxyStore store_;
  bool loading_ = true;
};

}  // namespace qor::views
