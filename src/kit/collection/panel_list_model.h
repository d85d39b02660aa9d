#pragma once
// The one loader of a page's panel data, and the list model built on it.
//
// PanelLoader holds the state of one piece of data a page shows (a value or a list)
// and the rules of getting it:
//   load()     a fetch the user waits for: `loading`; over shown content it is a
//              refresh (`refreshing`) and the content stays until the answer.
//   refreshSilently()  a fetch nobody waits for (a poll): no flag; its failure
//              shows only when nothing was loaded yet. Nothing happens while
//              another fetch is in flight.
//   loadMore() the next page, while `canLoadMore`; one at a time, none while
//              another fetch is in flight or an error stands (retry() goes on).
//   retry()    the failed fetch again: the failed load-more, else a load.
//   poll(ms)   refreshSilently() every ms on qor::clock() while `active`; it ends
//              with the loader (so with the page that owns it) or poll(0).
// A load or silent refresh makes every fetch before it stale: its answer, whenever
// it comes, is dropped, and so is any answer after the loader is gone. A failure
// keeps what was shown and sets `error` to failureText() of it (or the loader's
// fallback text) until the next answer.
//
// The source is a function from a page number (1, 2, ...) to an Answer whose
// `place` puts the data on the page; the loader calls it only for the newest
// answer while it stands. setSource() adapts a plain fetch of one value. A source
// may outlive the page's model (the model can go while a request is out): it must
// not touch the model after its first suspension, only `place` may.
//
//   loader_.setSource<std::vector<TrafficLog>>(
//       [] { return api().fetchTrafficLogs(); },
//       [this](std::vector<TrafficLog> logs) { logs_ = std::move(logs); emit changed(); },
//       [](const std::vector<TrafficLog>& logs) { return logs.empty(); });
//
// PanelListModel is a real item model over a loader: its rows are maps from role
// name to value (a record's toVariant() form fits as it is). A subclass gives the
// page fetcher and its role names, or a page model makes one and gives both with
// setPageSource() and setRoles(). With a key role, a load or a poll changes the
// rows in place: rows whose key stays are updated (dataChanged), moved or kept, new
// keys are inserted and missing ones removed, so a view keeps its scroll position,
// its delegates and the focused row. Without one, a load replaces the rows.
// A subclass names this base in full, qor::kit::PanelListModel, or the QML type
// registrar does not find it:
//
//   class TicketList : public qor::kit::PanelListModel {
//     Q_OBJECT
//     QML_ELEMENT
//    public:
//     QHash<int, QByteArray> roleNames() const override;   // {Qt::UserRole + 1, "subject"}, ...
//    protected:
//     QCoro::Task<Page> fetchPage(int page) override;       // page 1, 2, ...
//   };

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include <QAbstractListModel>
#include <QByteArrayList>
#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "base/clock.h"
#include "base/failure.h"

namespace qor::kit {

class PanelLoader : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("A page's model makes its loaders")
  // A fetch the user waits for is in flight (the first load, a load, a retry).
  Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
  // A load in flight while loaded content shows.
  Q_PROPERTY(bool refreshing READ refreshing NOTIFY stateChanged)
  Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY stateChanged)
  // The last failure's text; empty after a success.
  Q_PROPERTY(QString error READ error NOTIFY stateChanged)
  Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
  // A load has succeeded with nothing to show (and nothing is loading or failed).
  Q_PROPERTY(bool empty READ empty NOTIFY stateChanged)
  Q_PROPERTY(bool canLoadMore READ canLoadMore NOTIFY stateChanged)
  // Polling ticks only while the page is active (shown, its window active).
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY stateChanged)
  Q_PROPERTY(bool polling READ polling NOTIFY stateChanged)
  // What the page shows: nothing asked yet, the first load, its failure, nothing to
  // show, or the content (with a refresh, a load-more or a failure of either on it).
  Q_PROPERTY(Phase phase READ phase NOTIFY stateChanged)

 public:
  enum Phase { Idle, Loading, Failed, Empty, Content };
  Q_ENUM(Phase)
  static constexpr int kFirstPage = 1;

  // What one fetch brought. `place` runs once, only for the answer that counts.
  struct Answer {
    std::function<void()> place;
    // Asked after `place`: nothing shows (none: something does).
    std::function<bool()> empty;
    bool hasMore = false;  // another page follows this one
  };
  using Source = std::function<QCoro::Task<Answer>(int page)>;
  enum class Ask { load, silent, more };

  explicit PanelLoader(QObject* parent = nullptr);
  ~PanelLoader() override;

  void setSource(Source source);
  // One value, one page: `fetch` gives it, `place` shows it, `isEmpty` tells when
  // it shows nothing.
  template <class T>
  void setSource(std::function<QCoro::Task<T>()> fetch, std::function<void(T)> place,
                 std::function<bool(const T&)> isEmpty = {});
  // The text of a failure that has none of its own (by default "Loading failed").
  void setFallbackText(QString text) { fallback_ = std::move(text); }
  // How a failure becomes `error` (by default failureText()); the page model gives
  // the panel's rule for loads.
  using FailureTextOf = std::function<QString(std::exception_ptr, const QString& fallback)>;
  void setFailureText(FailureTextOf textOf) { textOf_ = std::move(textOf); }

  bool loading() const { return inFlight_ == Ask::load && fetching_; }
  bool refreshing() const { return loading() && loaded_; }
  bool loadingMore() const { return inFlight_ == Ask::more && fetching_; }
  QString error() const { return error_; }
  // The kind of the failure that set `error`, and the failure itself.
  FailureKind failureKind() const { return kindOf(failure_); }
  std::exception_ptr failure() const { return failure_; }
  bool loaded() const { return loaded_; }
  bool empty() const { return loaded_ && !fetching_ && error_.isEmpty() && empty_; }
  bool canLoadMore() const { return loaded_ && hasMore_; }
  bool active() const { return active_; }
  void setActive(bool active);
  bool polling() const { return poll_.isActive(); }
  Phase phase() const;

  Q_INVOKABLE void load();
  Q_INVOKABLE void refreshSilently();
  Q_INVOKABLE void loadMore();
  Q_INVOKABLE void retry();
  // The first load, once; later calls do nothing.
  Q_INVOKABLE void start();
  // The view moved: `remaining` is how much content lies below the viewport. Less
  // than half a viewport left asks for the next page.
  Q_INVOKABLE void loadMoreNearEnd(qreal remaining, qreal viewport);
  // A silent refresh every intervalMs while the loader lives and is active; 0 stops.
  void poll(std::int64_t intervalMs);

  // The fetch itself, to await: ends when its answer is placed, dropped or failed
  // (at once when the ask does nothing now).
  QCoro::Task<> fetch(Ask ask);

 signals:
  void stateChanged();
  // The answer of a fetch was placed (after `place` ran).
  void placed();
  // A fetch failed: `failure` holds it and `error` its text (a silent refresh
  // over content leaves `error` as it was).
  void failed();

 private:
  enum class FailedFetch { none, load, more };
  void changeTo(bool fetching, Ask ask);

  std::shared_ptr<Source> source_;
  QString fallback_;
  FailureTextOf textOf_;
  std::uint64_t generation_ = 0;
  bool fetching_ = false;
  Ask inFlight_ = Ask::load;
  bool started_ = false;
  bool loaded_ = false;
  bool empty_ = false;
  bool hasMore_ = false;
  bool active_ = true;
  int nextPage_ = kFirstPage;
  FailedFetch failed_ = FailedFetch::none;
  QString error_;
  std::exception_ptr failure_;
  ClockTimer poll_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class PanelListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The base of the panel's lists; a page makes one or a subclass")
  // The loader behind the rows, for the states a page shows.
  Q_PROPERTY(qor::kit::PanelLoader* loader READ loader CONSTANT)
  // The loader's states, as the list views read them.
  Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
  Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY stateChanged)
  Q_PROPERTY(QString error READ error NOTIFY stateChanged)
  Q_PROPERTY(bool empty READ empty NOTIFY stateChanged)
  Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
  Q_PROPERTY(bool canLoadMore READ canLoadMore NOTIFY stateChanged)
  Q_PROPERTY(int count READ count NOTIFY countChanged)
  Q_PROPERTY(Phase phase READ phase NOTIFY stateChanged)

 public:
  // The loader's phases, with the content called rows.
  enum Phase { Idle, Loading, Failed, Empty, Rows };
  Q_ENUM(Phase)
  static constexpr int kFirstPage = PanelLoader::kFirstPage;

  struct Page {
    std::vector<QVariantMap> rows;  // role name -> value
    bool hasMore = false;           // another page follows this one
  };
  using PageSource = std::function<QCoro::Task<Page>(int page)>;

  explicit PanelListModel(QObject* parent = nullptr);
  ~PanelListModel() override;

  PanelLoader* loader() { return &loader_; }
  const PanelLoader* loader() const { return &loader_; }
  bool loading() const { return loader_.loading(); }
  bool loadingMore() const { return loader_.loadingMore(); }
  QString error() const { return loader_.error(); }
  bool empty() const { return loader_.empty() && rows_.empty(); }
  bool loaded() const { return loader_.loaded(); }
  bool canLoadMore() const { return loader_.canLoadMore(); }
  int count() const { return static_cast<int>(rows_.size()); }
  Phase phase() const;

  // For a list made without a subclass: its pages, its roles (Qt::UserRole + 1 on,
  // in order) and the role whose value tells a row from the others.
  void setPageSource(PageSource source) { pageSource_ = std::move(source); }
  void setRoles(const QByteArrayList& names);
  void setKeyRole(QByteArray name) { keyRole_ = std::move(name); }

  // A load the user waits for; the rows stay shown meanwhile.
  Q_INVOKABLE void refresh() { loader_.load(); }
  Q_INVOKABLE void loadMore() { loader_.loadMore(); }
  Q_INVOKABLE void retry() { loader_.retry(); }
  Q_INVOKABLE void loadMoreNearEnd(qreal remaining, qreal viewport) { loader_.loadMoreNearEnd(remaining, viewport); }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  const std::vector<QVariantMap>& rows() const { return rows_; }
  // The row whose key is `key`, or -1.
  int rowOf(const QVariant& key) const;
  // One row's values change where it stands (a flag, a count); unknown rows are ignored.
  void updateRow(int row, const QVariantMap& values);

 signals:
  void stateChanged();
  void countChanged();

 protected:
  // By default the page source given with setPageSource().
  virtual QCoro::Task<Page> fetchPage(int page);
  // Puts a first page (replace) or a later page on the list.
  void place(std::vector<QVariantMap> rows, bool replace);

 private:
  static QCoro::Task<PanelLoader::Answer> answerOf(QCoro::Task<Page> page, PanelListModel* self, bool replace);
  void merge(std::vector<QVariantMap> rows);

  std::vector<QVariantMap> rows_;
  QHash<int, QByteArray> roles_;
  mutable QHash<int, QByteArray> rolesRead_;
  QByteArray keyRole_;
  PageSource pageSource_;
  PanelLoader loader_;
};

template <class T>
void PanelLoader::setSource(std::function<QCoro::Task<T>()> fetch, std::function<void(T)> place,
                            std::function<bool(const T&)> isEmpty) {
  // A named coroutine with its inputs as parameters: they live in its frame, whatever
  // becomes of this loader meanwhile.
  struct Adapt {
    static QCoro::Task<Answer> run(QCoro::Task<T> task, std::function<void(T)> place,
                                   std::function<bool(const T&)> isEmpty) {
      T fetched = co_await std::move(task);
      auto value = std::make_shared<T>(std::move(fetched));
      const bool none = isEmpty && isEmpty(*value);
      Answer answer;
      answer.empty = [none] { return none; };
      answer.place = [place = std::move(place), value] { place(std::move(*value)); };
      co_return answer;
    }
  };
  setSource([fetch = std::move(fetch), place = std::move(place), isEmpty = std::move(isEmpty)](int) {
    return Adapt::run(fetch(), place, isEmpty);
  });
}

}  // namespace qor::kit
