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
// A subclass derives from PanelList<Row>, gives the page fetcher and the role data:
//
//   class TicketList : public qor::kit::PanelList<Ticket> {
//     Q_OBJECT
//     QML_ELEMENT
//    protected:
//     QCoro::Task<Page> fetchPage(int page) override;   // page 1, 2, ...
//     QVariant roleData(const Ticket& row, int role) const override;
//     QHash<int, QByteArray> roleNames() const override;
//   };
//
// The fetcher may outlive the model (the model can go while a request is out): it
// must not touch the model after its first suspension.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QString>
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
  int count() const { return rowCount(); }
  Phase phase() const;

  Q_INVOKABLE void refresh();
  Q_INVOKABLE void loadMore();
  // The failed fetch again: the load-more that failed, else a refresh. Nothing while
  // a refresh is in flight.
  Q_INVOKABLE void retry();
  // The view moved: `remaining` is how much content lies below the viewport. Less
  // than half a viewport left asks for the next page.
  Q_INVOKABLE void loadMoreNearEnd(qreal remaining, qreal viewport);

 signals:
  void stateChanged();
  void countChanged();

 protected:
  // One page's rows, ready to go into the model, and whether a page follows.
  struct Fetched {
    std::function<void(bool replace)> apply;
    bool hasMore = false;
  };
  // The typed layer (PanelList<Row>) fetches and holds the rows.
  virtual QCoro::Task<Fetched> fetchRows(int page) = 0;
  // The text a failure shows. By default the exception's message (the panel's
  // failures carry a text for the user), or "Loading failed" when it has none.
  virtual QString errorText(std::exception_ptr error) const;

 private:
  enum class FailedFetch { none, refresh, loadMore };
  void startMore();
  void run(int page, bool replace, std::uint64_t generation);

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

template <class Row>
class PanelList : public PanelListModel {
 public:
  struct Page {
    std::vector<Row> rows;
    bool hasMore = false;  // another page follows this one
  };

  using PanelListModel::PanelListModel;

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    return roleData(rows_[static_cast<std::size_t>(index.row())], role);
  }
  const std::vector<Row>& rows() const { return rows_; }

 protected:
  virtual QCoro::Task<Page> fetchPage(int page) = 0;
  virtual QVariant roleData(const Row& row, int role) const = 0;

 private:
  QCoro::Task<Fetched> fetchRows(int page) override {
    Page answer = co_await fetchPage(page);
    auto rows = std::make_shared<std::vector<Row>>(std::move(answer.rows));
    Fetched fetched;
    fetched.hasMore = answer.hasMore;
    fetched.apply = [this, rows](bool replace) { place(std::move(*rows), replace); };
    co_return fetched;
  }
  void place(std::vector<Row> rows, bool replace) {
    if (replace) {
      beginResetModel();
      rows_ = std::move(rows);
      endResetModel();
      return;
    }
    if (rows.empty()) return;
    const int first = static_cast<int>(rows_.size());
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    for (auto& r : rows) rows_.push_back(std::move(r));
    endInsertRows();
  }
  std::vector<Row> rows_;
};

}  // namespace qor::kit
