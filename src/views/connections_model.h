#pragma once
// The connections page's rows: the engine's live connections, read once a second
// while the page is the one shown and the window is in front (the kit's page-bound
// polling), narrowed by keyword chips and a typed query, closed one by one or all
// at once. Every remote target shown is masked. The rows are the model's `rows`
// object, keyed by connection id: a poll changes them in place.

#include <functional>
#include <memory>
#include <vector>

#include <QCoro/QCoroTask>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "kit/frame/active_polling.h"
#include "models/runtime.h"
#include "state/cell.h"
#include "view/page_model.h"
#include "views/page_rows.h"

namespace qor::state {
class Container;
}

namespace qor::engine {
struct ConnectionsData;
}

namespace qor::views {

namespace connections {
// TrackerInfosState's filter for one entry: kept when every keyword is one of its
// chains or its process (exact), and the trimmed lower-cased query is in its network,
// host, process or joined chains, or the untrimmed lower-cased query is in its
// destination address.
bool matches(const TrackerInfo& info, const QStringList& keywords, const QString& query);
// "tcp://****.****.example.com/1.***.***.*4:443": network, masked host and
// destination, then the port.
QString targetDescription(const TrackerInfo& info);
// "curl(1000) · 1.5KB ↑ 300B ↓": the process (and uid), then the traffic.
QString sourceText(const TrackerInfo& info);
// The detail rows in order, each {label: message key, value: text}; the chains row
// carries `chains` instead of a value.
QVariantList detailRows(const TrackerInfo& info);
}  // namespace connections

class ConnectionsModel : public qor::view::PageModel {
  Q_OBJECT
  QML_ELEMENT
  // The connections the filters keep: connectionId, description, age, source, chains.
  Q_PROPERTY(QAbstractItemModel* rows READ rows CONSTANT)
  // The page is the one shown (its destination selected, or open as a sheet).
  Q_PROPERTY(bool pageActive READ pageActive WRITE setPageActive NOTIFY pageActiveChanged)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY filterChanged)
  Q_PROPERTY(QStringList keywords READ keywords WRITE setKeywords NOTIFY filterChanged)
  Q_PROPERTY(int count READ count NOTIFY countChanged)
  Q_PROPERTY(bool polling READ polling NOTIFY pollingChanged)

 public:
  enum Role { IdRole = Qt::UserRole + 1, DescriptionRole, AgeRole, SourceRole, ChainsRole };

  // What the page asks of the engine; tests give their own. A read is given the list
  // the page holds, to read the answer against.
  struct Source {
    std::function<QCoro::Task<std::vector<TrackerInfo>>(std::shared_ptr<const engine::ConnectionsData> previous)> read;
    std::function<QCoro::Task<bool>(QString id)> close;
    std::function<QCoro::Task<bool>()> closeAll;
  };

  explicit ConnectionsModel(QObject* parent = nullptr);
  ConnectionsModel(state::Container* container, Source source, QObject* parent = nullptr);
  ~ConnectionsModel() override;

  QAbstractItemModel* rows() { return &rows_; }
  int count() const { return int(shown_.size()); }

  bool pageActive() const { return pageActive_; }
  void setPageActive(bool active);
  QString query() const { return query_; }
  void setQuery(const QString& query);
  QStringList keywords() const { return keywords_; }
  void setKeywords(const QStringList& keywords);
  bool polling() const { return polling_.isPolling(); }
  // Every connection the engine gave last, before the filters.
  const std::vector<TrackerInfo>& all() const;

  // False when the keyword is already there.
  Q_INVOKABLE bool addKeyword(const QString& keyword);
  Q_INVOKABLE void closeConnection(const QString& id);
  Q_INVOKABLE void closeAll();
  // The detail rows of one connection as it was last read (a snapshot).
  Q_INVOKABLE QVariantList detail(const QString& id) const;

 signals:
  void pageActiveChanged();
  void filterChanged();
  void countChanged();
  void pollingChanged();

 private:
  static kit::ActivePolling pollingOf(ConnectionsModel* self);
  // Polls while the window is in front.
  void watchFocus();
  QCoro::Task<> poll(kit::ActivePolling::IsCurrent isCurrent);
  QCoro::Task<std::optional<std::vector<TrackerInfo>>> readConnections();
  QCoro::Task<> refresh(view::Alive alive);
  QVariant cell(int row, int role) const;
  void apply(std::vector<TrackerInfo> list);
  // Follows all_ with the rows; the rows may still point into before, the list all_
  // replaced, which lives until this returns.
  void rebuild();

  Source source_;
  // Shared with the read of the next poll, which reads its answer against it.
  std::shared_ptr<const engine::ConnectionsData> all_;
  // The rows: the connections of all_ the filters keep, in its order.
  std::vector<const TrackerInfo*> shown_;
  PageRows rows_{{{IdRole, "connectionId"},
                  {DescriptionRole, "description"},
                  {AgeRole, "age"},
                  {SourceRole, "source"},
                  {ChainsRole, "chains"}},
                 [this] { return count(); },
                 [this](int row, int role) { return cell(row, role); }};
  QString query_;
  QStringList keywords_;
  bool pageActive_ = true;
  kit::ActivePolling polling_;
  state::Subscription focusWatch_;
};

}  // namespace qor::views
