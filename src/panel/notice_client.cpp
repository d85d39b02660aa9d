#include "panel/notice_client.h"

#include <algorithm>

#include <QDateTime>

#include "base/clock.h"
#include "panel/api_service.h"
#include "panel/content_adapters.h"
#include "panel/panel_cells.h"
#include "storage/preferences.h"

namespace qor::panel {

namespace {

const QString kPopupKey = QStringLiteral("notice_popup_last_read_date");

bool isShown(const Json& notice) {
  auto it = notice.find("show");
  if (it == notice.end()) return false;
  if (it->is_boolean()) return it->get<bool>();
  return it->is_number_integer() && it->get<qint64>() == 1;
}

qint64 createdAt(const Json& notice) {
  auto it = notice.find("created_at");
  return it != notice.end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

}  // namespace

std::vector<Json> filterShownNotices(const std::vector<Json>& notices) {
  std::vector<Json> out;
  for (const auto& n : notices)
    if (n.is_object() && isShown(n)) out.push_back(n);
  return out;
}

std::vector<Json> filterNoticesForCurrentClient(const std::vector<Json>& notices) {
  std::vector<Json> out;
  for (const auto& n : filterShownNotices(notices)) {
    auto tags = n.find("tags");
    if (tags != n.end() && noticeHasClientTag(*tags)) out.push_back(n);
  }
  std::stable_sort(out.begin(), out.end(), [](const Json& a, const Json& b) { return createdAt(a) > createdAt(b); });
  return out;
}

bool noticeHasClientTag(const Json& tags) {
  if (!tags.is_array()) return false;
  for (const auto& t : tags) {
    const QString text = t.is_string() ? toQString(t.get<std::string>()) : QString();
    if (text == QLatin1String("OpenClash") || text == QLatin1String(PpanelAdapters::kClientNoticeTag)) return true;
  }
  return false;
}

QString noticePopupLastReadPrefsKey(const QString& scope) {
  const QString s = scope.trimmed();
  return s.isEmpty() ? kPopupKey : kPopupKey + QLatin1Char('_') + s;
}

QString noticePopupTodayDateString() {
  return QDateTime::fromMSecsSinceEpoch(clock().nowMillis()).toLocalTime().toString(Qt::ISODate).left(10);
}

QCoro::Task<bool> hasReadNoticePopupToday(QString scope) {
  std::optional<QString> stored;
  try {
    stored = co_await Preferences::instance().getString(noticePopupLastReadPrefsKey(scope));
  } catch (...) {
  }
  co_return stored&&* stored == noticePopupTodayDateString();
}

QCoro::Task<bool> markNoticePopupReadToday(QString scope) {
  bool written = false;
  try {
    written =
        co_await Preferences::instance().setString(noticePopupLastReadPrefsKey(scope), noticePopupTodayDateString());
  } catch (...) {
  }
  co_return written;
}

namespace ClientNotices {

QCoro::Task<> refresh(state::Container& c) {
  auto& api = ApiService::instance();
  const auto token = api.token();
  if (!token || token->isEmpty()) {
    clear(c);
    co_return;
  }
  const auto previous = c.read(clientNoticesProvider).value;
  c.set(clientNoticesProvider, state::AsyncValue<std::vector<Json>>::loading(previous));
  std::optional<std::vector<Json>> notices;
  QString failure;
  try {
    notices = filterNoticesForCurrentClient(co_await api.fetchNotices(true));
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  } catch (...) {
    failure = QStringLiteral("unknown");
  }
  if (notices)
    c.set(clientNoticesProvider, state::AsyncValue<std::vector<Json>>::data(std::move(*notices)));
  else
    c.set(clientNoticesProvider, state::AsyncValue<std::vector<Json>>::failure(failure, previous));
}

}  // namespace ClientNotices

}  // namespace qor::panel
