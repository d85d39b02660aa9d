#include "views/logs_model.h"

#include <cmath>

#include "actions/app_actions_install.h"
#include "base/async.h"
#include "common/masking.h"
#include "common/print.h"
#include "models/color.h"
#include "kit/frame/active_polling.h"
#include "l10n/app_localizations.h"
#include "state/cells/app_state_cells.h"
#include "state/container.h"
#include "view/view_context.h"

namespace qor::views {

namespace logs {

bool matches(const Log& log, const QStringList& keywords, const QString& query) {
  // With no chip and no query every entry is kept: the level's name is not made.
  if (keywords.isEmpty() && query.isEmpty()) return true;
  const QString level = enumNameText(log.logLevel);
  for (const QString& k : keywords)
    if (k != level) return false;
  if (query.isEmpty()) return true;
  const QString q = query.toLower();
  return log.payload.toLower().contains(q) || level.toLower().contains(q);
}

QColor levelColor(LogLevel level) {
  const auto argb = logLevelColor(level);
  return argb ? QColor::fromRgba(*argb) : QColor();
}

bool badgeTextPlain(LogLevel level) {
  const auto argb = logLevelColor(level);
  if (!argb) return true;
  const QColor c = QColor::fromRgba(*argb);
  auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  const double luminance = 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
  return luminance > 0.5;
}

}  // namespace logs

LogsModel::LogsModel(QObject* parent) : LogsModel(view::ViewContext::instance().container(), parent) {}

LogsModel::LogsModel(state::Container* container, QObject* parent) : QAbstractListModel(parent), container_(container) {
  if (!container_) return;
  auto& cell = container_->cell(state::logsProvider);
  // The page opens on what the store holds now.
  if (const auto& now = cell.get()) {
    for (const Log& log : now->entries()) all_.push_back(Row{nextSeq_++, log});
    for (const Row& r : all_)
      if (logs::matches(r.log, keywords_, query_)) shown_.push_back(r);
  }
  watch_ = cell.watch([this](const std::shared_ptr<FixedList<Log>>& next) { storeChanged(next); });
}

LogsModel::~LogsModel() {
  *alive_ = false;
  throttler_.cancel(FunctionTag::logs);
}

int LogsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(shown_.size()); }

QVariant LogsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(shown_.size())) return {};
  const Row& r = shown_[std::size_t(index.row())];
  switch (role) {
    case SeqRole: return QVariant::fromValue(qulonglong(r.seq));
    case LevelRole: return enumNameText(r.log.logLevel);
    case PayloadRole: return Utils::filterSensitiveDomains(r.log.payload);
    case DateTimeRole: return r.log.dateTime;
    case ColorRole: return logs::levelColor(r.log.logLevel);
    case BadgePlainRole: return logs::badgeTextPlain(r.log.logLevel);
    default: return {};
  }
}

QHash<int, QByteArray> LogsModel::roleNames() const {
  return {{SeqRole, "seq"}, {LevelRole, "level"}, {PayloadRole, "payload"}, {DateTimeRole, "dateTime"}, {ColorRole, "levelColor"}, {BadgePlainRole, "badgePlain"}};
}

void LogsModel::storeChanged(const std::shared_ptr<FixedList<Log>>& next) {
  if (next == pending_) return;
  pending_ = next;
  throttler_.call(
      FunctionTag::logs,
      [this, alive = alive_] {
        // After the current event, and only while the page is still there.
        if (*alive) kit::safeUpdate(this, [this] { follow(); });
      },
      logs::kThrottleMs);
}

void LogsModel::follow() {
  // Read in place: the store's snapshot is kept alive by pending_ while this runs.
  static const std::vector<Log> kNone;
  const auto keep = pending_;
  const std::vector<Log>& next = keep ? keep->entries() : kNone;
  // The store only adds at the end and drops at the front: find how many of our
  // entries went, then which of its entries are new.
  std::size_t drop = all_.size();
  for (std::size_t k = 0; k <= all_.size(); ++k) {
    const std::size_t overlap = all_.size() - k;
    if (overlap > next.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < overlap && same; ++i) same = all_[k + i].log == next[i];
    if (same) {
      drop = k;
      break;
    }
  }
  const std::size_t overlap = all_.size() - drop;
  if (drop == 0 && overlap == next.size()) return;  // nothing changed
  ++updates_;
  if (overlap == 0 && !all_.empty()) {
    // Nothing in common (the store was cleared or replaced whole).
    beginResetModel();
    all_.clear();
    shown_.clear();
    for (const Log& log : next) all_.push_back(Row{nextSeq_++, log});
    for (const Row& r : all_)
      if (logs::matches(r.log, keywords_, query_)) shown_.push_back(r);
    endResetModel();
    emit countChanged();
    emit updated();
    return;
  }
  const std::uint64_t firstKept = drop < all_.size() ? all_[drop].seq : nextSeq_;
  all_.erase(all_.begin(), all_.begin() + qsizetype(drop));
  std::size_t shownDrop = 0;
  while (shownDrop < shown_.size() && shown_[shownDrop].seq < firstKept) ++shownDrop;
  if (shownDrop > 0) {
    beginRemoveRows({}, 0, int(shownDrop) - 1);
    shown_.erase(shown_.begin(), shown_.begin() + qsizetype(shownDrop));
    endRemoveRows();
  }
  std::vector<Row> added;
  added.reserve(next.size() - overlap);
  for (std::size_t i = overlap; i < next.size(); ++i) {
    all_.push_back(Row{nextSeq_++, next[i]});
    if (logs::matches(next[i], keywords_, query_)) added.push_back(all_.back());
  }
  if (!added.empty()) {
    beginInsertRows({}, int(shown_.size()), int(shown_.size() + added.size()) - 1);
    shown_.insert(shown_.end(), added.begin(), added.end());
    endInsertRows();
  }
  if (shownDrop > 0 || !added.empty()) emit countChanged();
  emit updated();
}

void LogsModel::refilter() {
  beginResetModel();
  shown_.clear();
  for (const Row& r : all_)
    if (logs::matches(r.log, keywords_, query_)) shown_.push_back(r);
  endResetModel();
  emit countChanged();
}

void LogsModel::setQuery(const QString& query) {
  if (query == query_) return;
  query_ = query;
  refilter();
  emit filterChanged();
}

void LogsModel::setKeywords(const QStringList& keywords) {
  if (keywords == keywords_) return;
  keywords_ = keywords;
  refilter();
  emit filterChanged();
}

bool LogsModel::addKeyword(const QString& keyword) {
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
  auto* actions = view::ViewContext::instance().appActions();
  if (!actions) return;
  auto& logsAction = actions->logs();
  async::spawn([&logsAction]() -> QCoro::Task<> {
    const auto& l = l10n();
    auto* presenter = view::ViewContext::instance().presenter();
    bool saved = false;
    try {
      saved = co_await logsAction.exportLogs();
    } catch (const std::exception& e) {
      const QString why = QString::fromUtf8(e.what());
      CommonPrint::log(l.exportLogs() + QStringLiteral(" ===> ") + why, LogLevel::warning);
      view::ViewContext::instance().notify(why);
      co_return;
    }
    if (!saved || !presenter) co_return;
    shell::MessageRequest request{l.exportSuccess(), l.tip(), l.confirm(), true};
    co_await presenter->message(std::move(request));
  });
}

}  // namespace qor::views
