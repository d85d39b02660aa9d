/*
 * Turns the engine's connection list into rows for a list view. A poll, or the refresh after a
 * close, reads through source_; apply then swaps the immutable snapshot all_ and calls rebuild,
 * which filters it and edits shown_ in steps the view can follow. A change of query or keywords
 * goes straight to rebuild over the snapshot already held. shown_ holds raw pointers into a
 * snapshot, so a replaced one must stay alive until rebuild has repointed the rows.
 */
#include "views/connections_model.h"

#include "common/display_name.h"

#include <QDateTime>
#include <QSet>

#include <utility>

#include "actions/app_actions_install.h"
#include "actions/view_cells.h"
#include "base/async.h"
#include "common/masking.h"
#include "common/num_ext.h"
#include "common/print.h"
#include "common/time_ext.h"
#include "engine/core_controller.h"
#include "engine/core_method.h"
#include "models/view_records.h"
#include "state/container.h"
#include "view/view_context.h"

namespace qor::views {

namespace connections {

bool matches(const TrackerInfo& info, const QStringList& keywords, const QString& query) {
  // The span views the list's own storage, so no keywords are copied for each connection tested.
  return TrackerInfosState::keeps(info, std::span<const QString>(keywords.constData(), std::size_t(keywords.size())),
                                  query);
}

QString targetDescription(const TrackerInfo& info) {
  const auto& m = info.metadata;
  QStringList parts;
  if (!m.host.isEmpty()) parts << Utils::maskRemoteTarget(m.host);
  if (!m.destinationIP.isEmpty()) parts << Utils::maskRemoteTarget(m.destinationIP);
  QString out = m.network + QStringLiteral("://") + parts.join(u'/');
  if (!m.destinationPort.isEmpty()) out += u':' + m.destinationPort;
  return out;
}

QString sourceText(const TrackerInfo& info) {
  const QString process = info.progressText();
  const QString traffic = Traffic{double(info.upload), double(info.download)}.desc();
  return process.isEmpty() ? traffic : process + QStringLiteral(" · ") + traffic;
}

QVariantList detailRows(const TrackerInfo& info) {
  const auto& m = info.metadata;
  QVariantList rows;
  auto row = [&rows](const char* label, const QString& value) {
    rows << QVariantMap{{QStringLiteral("label"), QString::fromLatin1(label)}, {QStringLiteral("value"), value}};
  };
  auto withPort = [](const QString& ip, const QString& port) { return port.isEmpty() ? ip : ip + u':' + port; };
  row("creationTime", DateTimeExtension::showFull(info.start));
  QString process = m.process;
  // A uid of 0 counts as unknown. With uid 1000 and no process name the text is "(1000)", which is
  // enough to make the row appear.
  if (m.uid != 0) process += QStringLiteral("(%1)").arg(m.uid);
  if (!process.isEmpty()) row("process", process);
  row("networkType", m.network);
  row("rule", info.rulePayload.isEmpty() ? info.rule : info.rule + u'(' + info.rulePayload + u')');
  if (!m.host.isEmpty()) row("host", Utils::maskRemoteTarget(m.host));
  if (!m.sourceIP.isEmpty()) row("source", withPort(m.sourceIP, m.sourcePort));
  // The port is joined on before masking, so the mask sees address and port as one text.
  if (!m.destinationIP.isEmpty())
    row("destination", Utils::maskRemoteTarget(withPort(m.destinationIP, m.destinationPort)));
  row("upload", NumExt::traffic(double(info.upload)).show());
  row("download", NumExt::traffic(double(info.download)).show());
  if (!m.destinationGeoIP.empty()) {
    QStringList geo(m.destinationGeoIP.begin(), m.destinationGeoIP.end());
    row("destinationGeoIP", geo.join(u' '));
  }
  if (!m.destinationIPASN.isEmpty()) row("destinationIPASN", m.destinationIPASN);
  if (m.dnsMode) row("dnsMode", enumNameText(*m.dnsMode));
  if (!m.specialProxy.isEmpty()) row("specialProxy", m.specialProxy);
  if (!m.specialRules.isEmpty()) row("specialRules", m.specialRules);
  if (!m.remoteDestination.isEmpty()) row("remoteDestination", Utils::maskRemoteTarget(m.remoteDestination));
  rows << QVariantMap{{QStringLiteral("label"), QStringLiteral("proxyChains")},
                      {QStringLiteral("chains"), displayNames(QStringList(info.chains.begin(), info.chains.end()))}};
  return rows;
}

}  // namespace connections

namespace {
ConnectionsModel::Source engineSource() {
  ConnectionsModel::Source s;
  // The controller is looked up at each call instead of being captured, so a source built before
  // the actions exist works once they do.
  auto core = []() -> engine::CoreController* {
    auto* actions = view::ViewContext::instance().appActions();
    return actions ? actions->env().core : nullptr;
  };
  s.read = [core](std::shared_ptr<const engine::ConnectionsData> previous) -> QCoro::Task<std::vector<TrackerInfo>> {
    auto* c = core();
    // Thrown inside the coroutine, this reaches whoever awaits the read: readConnections logs it
    // and the rows stay as they were. The two closes answer false instead.
    if (!c) throw std::runtime_error("engine not attached");
    co_return co_await c->getConnections(std::move(previous));
  };
  s.close = [core](QString id) -> QCoro::Task<bool> {
    auto* c = core();
    if (!c) co_return false;
    co_return co_await c->closeConnection(id);
  };
  s.closeAll = [core]() -> QCoro::Task<bool> {
    auto* c = core();
    if (!c) co_return false;
    co_return co_await c->closeConnections();
  };
  return s;
}
}  // namespace

ConnectionsModel::ConnectionsModel(QObject* parent)
    : PageModel(parent),
      source_(engineSource()),
      all_(std::make_shared<const engine::ConnectionsData>()),
      polling_(pollingOf(this)) {
  // Polling starts from the constructor's body, when every member its callback uses has been
  // built.
  watchFocus();
}

ConnectionsModel::ConnectionsModel(state::Container* container, Source source, QObject* parent)
    : PageModel(container, nullptr, parent),
      source_(std::move(source)),
      all_(std::make_shared<const engine::ConnectionsData>()),
      polling_(pollingOf(this)) {
  watchFocus();
}

kit::ActivePolling ConnectionsModel::pollingOf(ConnectionsModel* self) {
  return kit::ActivePolling(QStringLiteral("ConnectionsView"),
                            [self](kit::ActivePolling::IsCurrent current) { return self->poll(std::move(current)); });
}

void ConnectionsModel::watchFocus() {
  // Without a container there is no focus to follow, and the window counts as being in front.
  bool focused = true;
  if (auto* c = container()) {
    auto& cell = c->cell(actions::windowFocusedProvider);
    focused = cell.get();
    // focusWatch_ is declared after polling_, so it is destroyed before the object its callback
    // calls.
    focusWatch_ = cell.watch([this](const bool& on) {
      polling_.setAppResumed(on);
      emit pollingChanged();
    });
  }
  polling_.inserted(focused);
}

ConnectionsModel::~ConnectionsModel() { polling_.removed(); }

const std::vector<TrackerInfo>& ConnectionsModel::all() const { return all_->connections; }

QVariant ConnectionsModel::cell(int row, int role) const {
  // The row must lie within shown_; it is not checked here. The pointer stays good because all_
  // holds the snapshot it points into.
  const TrackerInfo& info = *shown_[std::size_t(row)];
  switch (role) {
    case IdRole:
      return info.id;
    case DescriptionRole:
      return connections::targetDescription(info);
    case AgeRole:
      return DateTimeExtension::lastUpdateTimeDesc(info.start);
    case SourceRole:
      return connections::sourceText(info);
    case ChainsRole:
      return displayNames(QStringList(info.chains.begin(), info.chains.end()));
    default:
      return {};
  }
}

void ConnectionsModel::setPageActive(bool active) {
  if (active == pageActive_) return;
  pageActive_ = active;
  polling_.setPageActive(active);
  emit pageActiveChanged();
  emit pollingChanged();
}

void ConnectionsModel::setQuery(const QString& query) {
  if (query == query_) return;
  query_ = query;
  // The rows are narrowed before filterChanged goes out, so a listener that reads count then gets
  // the new one.
  rebuild();
  emit filterChanged();
}

void ConnectionsModel::setKeywords(const QStringList& keywords) {
  if (keywords == keywords_) return;
  keywords_ = keywords;
  rebuild();
  emit filterChanged();
}

bool ConnectionsModel::addKeyword(const QString& keyword) {
  // The comparison is exact and case-sensitive, and an empty keyword is refused like a duplicate.
  if (keyword.isEmpty() || keywords_.contains(keyword)) return false;
  setKeywords(keywords_ + QStringList{keyword});
  return true;
}

// An empty optional means the read failed, an empty vector that there are no connections. Callers
// need the difference: the first leaves the rows alone, the second clears them.
QCoro::Task<std::optional<std::vector<TrackerInfo>>> ConnectionsModel::readConnections() {
  if (!source_.read) co_return std::nullopt;
  try {
    // The call takes its own share of the snapshot, which keeps it alive across the await even if
    // another answer replaces all_ meanwhile.
    co_return co_await source_.read(all_);
  } catch (const std::exception& e) {
    CommonPrint::log(QStringLiteral("updateConnections error: ") + QString::fromUtf8(e.what()), coreFailureLogLevel(e));
  }
  co_return std::nullopt;
}

QCoro::Task<> ConnectionsModel::poll(kit::ActivePolling::IsCurrent isCurrent) {
  // Taken before the await, since the model may be destroyed while the read is under way; it is
  // tested before apply touches any member.
  const view::Alive alive = this->alive();
  auto list = co_await readConnections();
  if (list && alive && isCurrent()) apply(std::move(*list));
}

QCoro::Task<> ConnectionsModel::refresh(view::Alive alive) {
  auto list = co_await readConnections();
  if (list && alive) apply(std::move(*list));
}

void ConnectionsModel::closeConnection(const QString& id) {
  if (!source_.close) return;
  spawn([this, id](view::Alive alive) -> QCoro::Task<> {
    try {
      co_await source_.close(id);
    } catch (const std::exception& e) {
      // The next poll shows what the engine still holds.
      CommonPrint::log(QStringLiteral("closeConnection error: ") + QString::fromUtf8(e.what()), LogLevel::warning);
      co_return;
    }
    // Reads again at once, whether the close answered true or false, so the row need not wait for
    // the next poll.
    if (alive) co_await refresh(std::move(alive));
  });
}

void ConnectionsModel::closeAll() {
  if (source_.closeAll) {
    // The source outlives the page: the close goes on once it is sent.
    async::spawn([close = source_.closeAll]() -> QCoro::Task<> {
      try {
        co_await close();
      } catch (const std::exception& e) {
        CommonPrint::log(QStringLiteral("closeConnections error: ") + QString::fromUtf8(e.what()), LogLevel::warning);
      }
    });
  }
  // Started beside the close, not after it, so this read may still list connections that are being
  // closed.
  spawn([this](view::Alive alive) { return refresh(std::move(alive)); });
}

// Searches the whole snapshot, so a connection the filters hide still has its details. An unknown
// id gives an empty list.
QVariantList ConnectionsModel::detail(const QString& id) const {
  for (const auto& info : all_->connections)
    if (info.id == id) return connections::detailRows(info);
  return {};
}

void ConnectionsModel::apply(std::vector<TrackerInfo> list) {
  // An equal list is dropped and the old snapshot kept, so the row pointers stay valid and no
  // signal goes out.
  if (list == all_->connections) return;
  // The rows point into the list before until rebuild has moved them onto the new one.
  const auto before =
      std::exchange(all_, std::make_shared<const engine::ConnectionsData>(engine::ConnectionsData{std::move(list)}));
  rebuild();
}

// Three passes: remove what went, check the order of the rest, then walk both lists together. With
// A B C shown and A X C wanted, B is removed, A and C are found at rising positions 0 and 2, then
// X is inserted at row 1 and C repointed.
void ConnectionsModel::rebuild() {
  // Rows keyed by connection id: those that went are removed, those that came are
  // inserted and the rest are told their values changed, so the list keeps its place.
  // Each run of neighbouring rows is told once. A row is a pointer into all_, so a
  // poll of thousands of connections copies none of them: one pass compares each
  // kept row with its new value and points it there.
  std::vector<const TrackerInfo*> next;
  next.reserve(all_->connections.size());
  for (const auto& info : all_->connections)
    if (connections::matches(info, keywords_, query_)) next.push_back(&info);
  // Compared at the end, so one connection gone and one come in the same pass sends no
  // countChanged.
  const int before = int(shown_.size());
  // The keys view the ids inside the snapshot, so no text is copied; ids are taken to be unique
  // within a list.
  QHash<QStringView, int> nextAt;
  nextAt.reserve(qsizetype(next.size()));
  for (int i = 0; i < int(next.size()); ++i) nextAt.insert(next[std::size_t(i)]->id, i);
  const auto kept = [&](std::size_t row) { return nextAt.contains(shown_[row]->id); };

  // Goes from the end so that an erase never shifts a row still to be visited. If rows 1 and 2 of
  // five went, last is 2, i stops at 0 and rows 1 to 2 go in one call.
  for (int i = int(shown_.size()) - 1; i >= 0;) {
    if (kept(std::size_t(i))) {
      --i;
      continue;
    }
    const int last = i;
    while (i >= 0 && !kept(std::size_t(i))) --i;
    rows_.remove(i + 1, last, [&] { shown_.erase(shown_.begin() + (i + 1), shown_.begin() + (last + 1)); });
  }

  // What is left must be in the engine's order; if the engine reordered what it
  // kept, the rows start again.
  int previous = -1;
  for (const TrackerInfo* o : shown_) {
    const int at = nextAt.value(o->id);
    // B A shown against A B wanted gives positions 1 then 0, and the fall triggers the reset. next
    // is moved from there, so the function must return.
    if (at < previous) {
      rows_.reset([&] { shown_ = std::move(next); });
      if (before != int(shown_.size())) emit countChanged();
      return;
    }
    previous = at;
  }

  std::size_t at = 0;
  int changedFrom = -1;
  // end is exclusive: if rows 3 to 5 changed and row 6 did not, the call at 6 tells 3 to 5.
  const auto tellChanged = [&](int end) {
    if (changedFrom < 0) return;
    rows_.changed(changedFrom, end - 1);
    changedFrom = -1;
  };
  // Rows before at already equal next, so the two lists match when the loop ends.
  while (at < next.size()) {
    if (at < shown_.size() && shown_[at]->id == next[at]->id) {
      // After a filter change both pointers lead into the same snapshot and the values need no
      // comparing; after a poll they differ and the values decide.
      const bool same = shown_[at] == next[at] || *shown_[at] == *next[at];
      // Repointed even when the values are equal, because the old snapshot is released once apply
      // returns.
      shown_[at] = next[at];
      if (!same) {
        if (changedFrom < 0) changedFrom = int(at);
      } else {
        tellChanged(int(at));
      }
      ++at;
      continue;
    }
    // Closes the run of changes here so that it cannot stretch over the rows about to be inserted.
    tellChanged(int(at));
    // A run of new connections goes in at once: up to the next kept row, which is
    // in the list further on, or to the end.
    std::size_t end = next.size();
    // With A D shown, A B C D wanted and at at 1, end stops at 3: rows 1 and 2 go in, and the walk
    // resumes at D.
    if (at < shown_.size()) {
      end = at;
      while (next[end]->id != shown_[at]->id) ++end;
    }
    rows_.insert(int(at), int(end) - 1, [&] {
      shown_.insert(shown_.begin() + qsizetype(at), next.begin() + qsizetype(at), next.begin() + qsizetype(end));
    });
    at = end;
  }
  tellChanged(int(at));
  if (before != int(shown_.size())) emit countChanged();
}

}  // namespace qor::views
