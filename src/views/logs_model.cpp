/*
 * Turns the shared log list into rows that can be narrowed by level and text. A store change goes
 * from storeChanged through the throttler to follow, which works out how much was dropped at the
 * front and added at the end and tells the rows just those ranges. Entries are known by running
 * keys rather than positions, so filtered rows stay valid while the front of the list is dropped.
 * A new query or keyword set skips that path and rebuilds the row keys at once from the snapshot
 * held.
 */
#include "views/logs_model.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "actions/app_actions_install.h"
#include "base/async.h"
#include "common/masking.h"
#include "common/print.h"
#include "models/color.h"
#include "models/view_records.h"
#include "kit/frame/active_polling.h"
#include "l10n/app_localizations.h"
#include "state/cells/app_state_cells.h"
#include "state/container.h"
#include "view/view_context.h"

namespace qor::views {

namespace logs {

bool matches(const Log& log, const QStringList& keywords, const QString& query) {
  return LogsState::keeps(log, std::span<const QString>(keywords.constData(), std::size_t(keywords.size())), query);
}

QColor levelColor(LogLevel level) {
  const auto argb = logLevelColor(level);
  return argb ? QColor::fromRgba(*argb) : QColor(Qt::transparent);
}

bool badgeTextPlain(LogLevel level) {
  const auto argb = logLevelColor(level);
  if (!argb) return true;
  const QColor c = QColor::fromRgba(*argb);
  // WCAG relative luminance: the sRGB curve is undone per channel before weighting. A grey with
  // channels at 0.5 gives about 0.21 and counts as dark; white gives 1.
  auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  const double luminance = 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
  return luminance > 0.5;
}

}  // namespace logs

LogsModel::LogsModel(QObject* parent) : PageModel(parent) { watchStore(); }

LogsModel::LogsModel(state::Container* container, QObject* parent) : PageModel(container, nullptr, parent) {
  watchStore();
}

void LogsModel::watchStore() {
  if (!container()) return;
  auto& cell = container()->cell(state::logsProvider);
  // The page opens on what the store holds now.
  entries_ = cell.get();
  watch_ = cell.watch([this](const std::shared_ptr<FixedList<Log>>& next) { storeChanged(next); });
}

LogsModel::~LogsModel() { throttler_.cancel(FunctionTag::logs); }

int LogsModel::count() const {
  if (shown_) return int(shown_->size());
  // While follow drops front rows the old snapshot is still held: 100 entries with gone_ at 3
  // count as 97.
  return entries_ ? int(entries_->size() - gone_) : 0;
}

std::uint64_t LogsModel::keyOfRow(int row) const {
  // Unfiltered keys are plain arithmetic: with firstKey_ 11 and gone_ 0, row 4 has key 15, which
  // entryOf turns back into index 4.
  return shown_ ? (*shown_)[std::size_t(row)] : firstKey_ + gone_ + std::uint64_t(row);
}

QVariant LogsModel::cell(int row, int role) const {
  const std::uint64_t key = keyOfRow(row);
  const Log& log = entryOf(key);
  switch (role) {
    case SeqRole:
      return QVariant::fromValue(qulonglong(key));
    case LevelRole:
      return enumNameText(log.logLevel);
    case PayloadRole:
      return Utils::filterSensitiveDomains(log.payload);
    case DateTimeRole:
      return log.dateTime;
    case ColorRole:
      return logs::levelColor(log.logLevel);
    case BadgePlainRole:
      return logs::badgeTextPlain(log.logLevel);
    default:
      return {};
  }
}

void LogsModel::storeChanged(const std::shared_ptr<FixedList<Log>>& next) {
  if (next == pending_) return;
  // Holds the newest snapshot, so follow goes straight to it and skips those that came and went
  // within the window.
  pending_ = next;
  throttler_.call(
      FunctionTag::logs,
      [this, alive = alive()] {
        // After the current event, and only while the page is still there.
        if (alive) kit::safeUpdate(this, [this] { follow(); });
      },
      logs::kThrottleMs);
}

void LogsModel::follow() {
  const auto next = pending_;
  if (next == entries_) return;
  const std::size_t had = entries_ ? entries_->size() : 0;
  const std::size_t has = next ? next->size() : 0;
  // The store only adds at the end and drops at the front; it tells how far it went.
  const auto step = !had ? std::optional(FixedList<Log>::Step{0, has}) : next ? next->since(*entries_) : std::nullopt;
  if (step && step->dropped == 0 && step->added == 0) {
    entries_ = next;  // the same entries
    return;
  }
  ++updates_;
  if (!step) {
    // The store was cleared or replaced whole: new entries take new keys.
    rows_.reset([&] {
      // Steps past the old keys so none is used twice: from 1 with 50 entries held, the new list
      // starts at 51.
      firstKey_ += had;
      entries_ = next;
      refilter();
    });
    emit countChanged();
    emit updated();
    return;
  }
  // With firstKey_ 11, 100 entries held, 5 dropped and 8 added, the first kept key is 16 and the
  // new ones are 111 to 118.
  const std::uint64_t firstKept = firstKey_ + step->dropped;
  const std::uint64_t firstNew = firstKey_ + had;
  bool counted = false;
  if (step->dropped > 0) {
    // shown_ is in rising key order, so the search counts the filtered rows that were dropped,
    // possibly none.
    const std::size_t rowsGone =
        shown_ ? std::size_t(std::lower_bound(shown_->begin(), shown_->end(), firstKept) - shown_->begin())
               : step->dropped;
    if (rowsGone > 0) {
      // Removal comes before the snapshot is swapped, so the remaining rows are still read from
      // the old entries.
      rows_.remove(0, int(rowsGone) - 1, [&] {
        if (shown_)
          shown_->erase(shown_->begin(), shown_->begin() + std::ptrdiff_t(rowsGone));
        else
          gone_ = rowsGone;
      });
      counted = true;
    }
  }
  // From here on the rows read the new snapshot, whose first entry is the first kept.
  const int before = count();
  std::vector<std::uint64_t> added;
  if (shown_) {
    for (std::uint64_t key = firstNew; key < firstNew + step->added; ++key)
      if (logs::matches((*next)[std::size_t(key - firstKept)], keywords_, query_)) added.push_back(key);
  }
  const std::size_t rowsAdded = shown_ ? added.size() : step->added;
  // These change together because keyOfRow and entryOf combine them. In the example, row 0 has key
  // 11 + 5 before and 16 + 0 after.
  const auto take = [&] {
    entries_ = next;
    firstKey_ = firstKept;
    gone_ = 0;
    if (shown_) shown_->insert(shown_->end(), added.begin(), added.end());
  };
  if (rowsAdded > 0) {
    rows_.insert(before, before + int(rowsAdded) - 1, take);
    counted = true;
  } else {
    // Even with no row to add, the snapshot must move on, or the next step would be counted from
    // the old one.
    take();
  }
  if (counted) emit countChanged();
  emit updated();
}

void LogsModel::refilter() {
  // An unset shown_ means every entry is a row; an empty one means nothing matched.
  if (!narrowed()) {
    shown_.reset();
    return;
  }
  shown_.emplace();
  const std::size_t n = entries_ ? entries_->size() : 0;
  for (std::size_t i = 0; i < n; ++i)
    if (logs::matches((*entries_)[i], keywords_, query_)) shown_->push_back(firstKey_ + i);
}

void LogsModel::setQuery(const QString& query) {
  if (query == query_) return;
  query_ = query;
  rows_.reset([this] { refilter(); });
  emit countChanged();
  emit filterChanged();
}

void LogsModel::setKeywords(const QStringList& keywords) {
  if (keywords == keywords_) return;
  keywords_ = keywords;
  rows_.reset([this] { refilter(); });
  emit countChanged();
  emit filterChanged();
}

bool LogsModel::addKeyword(const QString& keyword) {
  // A refused keyword leaves the filter alone and sends no signal.
  if (keyword.isEmpty() || keywords_.contains(keyword)) return false;
  setKeywords(keywords_ + QStringList{keyword});
  return true;
}

void LogsModel::setAutoScrollToEnd(bool on) {
  if (on == autoScrollToEnd_) return;
  autoScrollToEnd_ = on;
  emit autoScrollToEndChanged();
}

void LogsModel::exportLogs() {
  auto* actions = appActions();
  if (!actions) return;
  spawn([this, &logsAction = actions->logs()](view::Alive alive) -> QCoro::Task<> {
    const auto& l = l10n();
    bool saved = false;
    try {
      saved = co_await logsAction.exportLogs();
    } catch (const std::exception& e) {
      const QString why = QString::fromUtf8(e.what());
      CommonPrint::log(l.exportLogs() + QStringLiteral(" ===> ") + why, LogLevel::warning);
      // The export may outlast the page, so the failure is logged in any case but shown only while
      // the model exists.
      if (alive) notify(why);
      co_return;
    }
    if (!saved || !alive) co_return;
    co_await message(shell::MessageRequest{l.exportSuccess(), l.tip(), l.confirm(), true});
  });
}

}  // namespace qor::views
