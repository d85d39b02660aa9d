#pragma once
// The base of every list that comes from the panel a page at a time.
//
// refresh() loads the first page again and replaces the rows; loadMore() appends
// the next page while canLoadMore. A refresh started while another fetch is in
// flight makes that fetch stale: its answer, whenever it comes, is dropped. At most
// one load-more is in flight, and none while a refresh is. A failure keeps the rows
// that were there and sets `error` to its text until the next answer; retry() runs
// the failed fetch again. While an error stands loadMore() does nothing (a list held
// at its end would ask again and again); retry() or a refresh go on.
//
// A subclass gives the page fetcher and its role names; a row is a map from role
// name to value (a record's toVariant() form fits as it is). It names this base in
// full, qor::kit::PanelListModel, or the QML type registrar does not find it:
//
//   class TicketList : public qor::kit::PanelListModel {
//     Q_OBJECT
//     QML_ELEMENT
//    public:
//     QHash<int, QByteArray> roleNames() const override;   // {Qt::UserRole + 1, "subject"}, ...
//    protected:
//     QCoro::Task<Page> fetchPage(int page) override;       // page 1, 2, ...
//   };
//
// The fetcher may outlive the model (the model can go while a request is out): it
// must not touch the model after its first suspension.

#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace qor::kit {

class PanelListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The base of the panel's lists; a page creates a subclass")
  // A refresh is in flight (the first load included).
  Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
  Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY stateChanged)
  // The last fetch's failure as text; empty after a success.
  Q_PROPERTY(QString error READ error NOTIFY stateChanged)
  // A load has succeeded and the list has no rows (and nothing is loading or failed).
  Q_PROPERTY(bool empty READ empty NOTIFY stateChanged)
  Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
  Q_PROPERTY(bool canLoadMore READ canLoadMore NOTIFY stateChanged)
  Q_PROPERTY(int count READ count NOTIFY countChanged)
  // What the list shows: nothing asked yet, the first load, its failure, no rows,
  // or the rows (with a refresh, a load-more or a failure of either after them).
  Q_PROPERTY(Phase phase READ phase NOTIFY stateChanged)

 public:
  enum Phase { Idle, Loading, Failed, Empty, Rows };
  Q_ENUM(Phase)
  static constexpr int kFirstPage = 1;

  explicit PanelListModel(QObject* parent = nullptr);
  ~PanelListModel() override;

  bool loading() const { return refreshing_; }
  bool loadingMore() const { return loadingMore_; }
  QString error() const { return error_; }
  bool empty() const { return loaded_ && !refreshing_ && error_.isEmpty() && count() == 0; }
  bool loaded() const { return loaded_; }
  bool canLoadMore() const { return loaded_ && hasMore_; }
  int count() const { return static_cast<int>(rows_.size()); }
  Phase phase() const;

  Q_INVOKABLE void refresh();
  Q_INVOKABLE void loadMore();
  // The failed fetch again: the load-more that failed, else a refresh. Nothing while
  // a refresh is in flight.
  Q_INVOKABLE void retry();
  // The view moved: `remaining` is how much content lies below the viewport. Less
  // than half a viewport left asks for the next page.
  Q_INVOKABLE void loadMoreNearEnd(qreal remaining, qreal viewport);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  const std::vector<QVariantMap>& rows() const { return rows_; }

 signals:
  void stateChanged();
  void countChanged();

 protected:
  struct Page {
    std::vector<QVariantMap> rows;  // role name -> value
    bool hasMore = false;           // another page follows this one
  };
  virtual QCoro::Task<Page> fetchPage(int page) = 0;
  // The text a failure shows. By default the exception's message (the panel's
  // failures carry a text for the user), or "Loading failed" when it has none.
  virtual QString errorText(std::exception_ptr error) const;

 private:
  enum class FailedFetch { none, refresh, loadMore };
  void startMore();
  void run(int page, bool replace, std::uint64_t generation);
  void place(std::vector<QVariantMap> rows, bool replace);

  std::vector<QVariantMap> rows_;
  mutable QHash<int, QByteArray> roles_;

  std::uint64_t generation_ = 0;
  bool refreshing_ = false;
  bool loadingMore_ = false;
  bool loaded_ = false;
  bool hasMore_ = false;
  int nextPage_ = kFirstPage;
  FailedFetch failed_ = FailedFetch::none;
  QString error_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qor::kit
