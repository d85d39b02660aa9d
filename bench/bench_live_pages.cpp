// The two pages that follow the engine live, each against the least work the same
// input needs, measured in the same run:
// - the connections page polling 10,000 connections: one poll (the engine's JSON
//   answer read into records and followed by the page's rows) against decoding the
//   same JSON text with the same reader (engine::readJson);
// - the logs page at 1,000 lines a second for 10 s on the virtual clock: the page's
//   rows following the log store against appending the same lines to a plain list
//   model in the same batches (one batch per 300 ms window). What the store itself
//   costs per line (masking, the bounded list kept as a new snapshot) is reported
//   beside it as `store_ns`; it is paid whether or not the page is shown.
#include <QAbstractListModel>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <deque>

#include "actions/view_cells.h"
#include "base/clock.h"
#include "engine/core_controller.h"
#include "engine/core_state_adapter.h"
#include "engine/json_reader.h"
#include "state/cells/app_state_cells.h"
#include "state/container.h"
#include "support/ratio.h"
#include "views/connections_model.h"
#include "views/logs_model.h"

namespace {

using namespace qor;

constexpr int kConnections = 10000;
constexpr int kChurn = 50;  // connections closed and opened between two polls

// The engine's answer to getConnections: connections [first, first + kConnections),
// their traffic a function of the poll.
std::string connectionsAnswer(int first, int poll) {
  Json list = Json::array();
  for (int i = first; i < first + kConnections; ++i) {
    TrackerInfo t;
    t.id = QStringLiteral("c-%1").arg(i);
    t.upload = 1000LL * i + poll;
    t.download = 5000LL * i + 3 * poll;
    t.start = QDateTime::fromMSecsSinceEpoch(1735689600000LL - 1000LL * i, Qt::UTC);
    t.metadata.network = i % 3 ? QStringLiteral("tcp") : QStringLiteral("udp");
    t.metadata.sourceIP = QStringLiteral("192.168.1.%1").arg(i % 250);
    t.metadata.sourcePort = QString::number(40000 + i % 20000);
    t.metadata.destinationIP = QStringLiteral("93.184.%1.%2").arg(i % 250).arg(i % 200);
    t.metadata.destinationPort = QStringLiteral("443");
    t.metadata.host = QStringLiteral("host%1.example.com").arg(i % 700);
    t.metadata.process = i % 5 ? QStringLiteral("browser") : QStringLiteral("curl");
    t.chains = {QStringLiteral("HK %1").arg(i % 40), QStringLiteral("Proxy")};
    t.rule = QStringLiteral("DomainSuffix");
    t.rulePayload = QStringLiteral("example.com");
    list.push_back(toJson(t));
  }
  return Json{{"connections", std::move(list)}}.dump();
}

// What the application does with the answer on the main thread: parse it (the
// engine's channel), then read the typed records out of it against the page's list
// before (the controller).
std::vector<TrackerInfo> decodeConnections(const std::string& text, const engine::ConnectionsData* previous) {
  return engine::readConnections(engine::readJson(text), previous);
}

void BM_ConnectionsPollOf10000(benchmark::State& state) {
  ScopedVirtualClock clock;
  state::Container c;
  c.set(actions::windowFocusedProvider, true);
  // Two answers in turn: every connection's traffic moved, 50 closed and 50 opened.
  const std::string answers[2] = {connectionsAnswer(0, 1), connectionsAnswer(kChurn, 2)};
  int poll = 0;
  views::ConnectionsModel::Source source;
  source.read = [&](std::shared_ptr<const engine::ConnectionsData> previous) -> QCoro::Task<std::vector<TrackerInfo>> {
    co_return decodeConnections(answers[poll % 2], previous.get());
  };
  views::ConnectionsModel model(&c, source);
  int resets = 0;
  QObject::connect(model.rows(), &QAbstractItemModel::modelReset, [&] { ++resets; });
  clock->advance(1);  // the first poll, before the timed ones
  if (model.rows()->rowCount() != kConnections) state.SkipWithError("the first poll did not fill the page");
  qor::bench::ratioAgainstFloor(
      state,
      [&] {
        ++poll;
        clock->advance(kit::ActivePolling::kIntervalMs);
      },
      [&] { benchmark::DoNotOptimize(engine::readJson(answers[poll % 2]).size()); });
  if (model.rows()->rowCount() != kConnections ||
      model.rows()->data(model.rows()->index(0, 0), views::ConnectionsModel::IdRole).toString() !=
          QStringLiteral("c-%1").arg(poll % 2 ? kChurn : 0))
    state.SkipWithError("the page does not show the last poll");
  if (resets) state.SkipWithError("a poll reset the page's rows");
  state.counters["polls"] = poll;
}
QOR_RATIO_BENCHMARK(BM_ConnectionsPollOf10000)->Unit(benchmark::kMillisecond);

// The floor's model: lines appended at the end, the oldest dropped beyond the same
// bound the store keeps.
class PlainLines final : public QAbstractListModel {
 public:
  explicit PlainLines(std::size_t bound) : bound_(bound) {}
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(lines_.size()); }
  QVariant data(const QModelIndex& index, int role) const override {
    return role == Qt::DisplayRole ? QVariant(lines_.at(std::size_t(index.row()))) : QVariant();
  }
  void append(const std::vector<QString>& batch) {
    if (batch.empty()) return;
    beginInsertRows({}, int(lines_.size()), int(lines_.size() + batch.size()) - 1);
    lines_.insert(lines_.end(), batch.begin(), batch.end());
    endInsertRows();
    if (lines_.size() > bound_) {
      const int drop = int(lines_.size() - bound_);
      beginRemoveRows({}, 0, drop - 1);
      lines_.erase(lines_.begin(), lines_.begin() + drop);
      endRemoveRows();
    }
  }

 private:
  std::size_t bound_;
  std::deque<QString> lines_;
};

void BM_LogsAt1000LinesASecondFor10s(benchmark::State& state) {
  constexpr int kSeconds = 10;
  constexpr int kPerSecond = 1000;
  std::vector<Log> lines;
  lines.reserve(kSeconds * kPerSecond);
  for (int i = 0; i < kSeconds * kPerSecond; ++i)
    lines.push_back(Log{
        i % 17 ? LogLevel::info : LogLevel::warning,
        QStringLiteral("[TCP] 192.168.1.%1:%2 --> host%3.example.com:443 match DomainSuffix(example.com) using HK %4")
            .arg(i % 250)
            .arg(40000 + i)
            .arg(i % 700)
            .arg(i % 40),
        QStringLiteral("2025-01-01 00:00:%1").arg(i / kPerSecond, 2, 10, QLatin1Char('0'))});
  double storeNs = 0;
  int worstUpdates = 0;
  int resets = 0;
  qor::bench::ratioOfMeasured(
      state,
      [&] {
        ScopedVirtualClock clock;
        state::Container c;
        engine::CoreStateAdapter adapter(c);
        views::LogsModel page(&c);
        QObject::connect(page.rows(), &QAbstractItemModel::modelReset, [&] { ++resets; });
        QElapsedTimer store, follow;
        qint64 storeSum = 0, followSum = 0;
        for (const Log& line : lines) {
          store.start();
          adapter.onLog(line);
          storeSum += store.nsecsElapsed();
          // A millisecond passes; only when it closes the page's window (its timer
          // ran) does the page follow the store, after the current event.
          const std::size_t pending = clock->pendingTimers();
          follow.start();
          clock->advance(1);
          if (clock->pendingTimers() < pending) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            followSum += follow.nsecsElapsed();
          }
        }
        follow.start();
        clock->advance(views::logs::kThrottleMs);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        followSum += follow.nsecsElapsed();
        if (page.count() != AppState::kLogsCapacity ||
            page.rows()->data(page.rows()->index(page.count() - 1, 0), views::LogsModel::PayloadRole).toString() !=
                c.read(state::logsProvider)->entries().back().payload)
          state.SkipWithError("the page does not end on the last line");
        worstUpdates = std::max(worstUpdates, page.updates());
        storeNs += double(storeSum);
        return double(followSum);
      },
      [&] {
        // The same lines in the same windows: each window's lines in one append.
        QElapsedTimer t;
        t.start();
        PlainLines plain(std::size_t(AppState::kLogsCapacity));
        std::vector<QString> batch;
        for (std::size_t i = 0; i < lines.size(); ++i) {
          batch.push_back(lines[i].payload);
          if ((i + 1) % views::logs::kThrottleMs == 0) {
            plain.append(batch);
            batch.clear();
          }
        }
        plain.append(batch);
        benchmark::DoNotOptimize(plain.rowCount());
        return double(t.nsecsElapsed());
      });
  // 10 s in windows of 300 ms: one update a window at most, 34 in all.
  constexpr int kMostUpdates = (kSeconds * 1000 + views::logs::kThrottleMs - 1) / views::logs::kThrottleMs + 1;
  if (worstUpdates > kMostUpdates) state.SkipWithError("the page followed the store more than once per window");
  if (resets) state.SkipWithError("the page's rows were reset");
  state.counters["updates"] = worstUpdates;
  state.counters["store_ns"] = storeNs / double(state.iterations());
}
QOR_RATIO_BENCHMARK(BM_LogsAt1000LinesASecondFor10s)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

QOR_QT_BENCHMARK_MAIN()
