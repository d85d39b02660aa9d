#pragma once
// Which panel notices this client shows: the shown ones for the notice page, the
// shown ones tagged for this client (newest first) for the dashboard, the once-a-day
// pop-up record per account, and the refresh of the client-notice cell.

#include <optional>
#include <vector>

#include <QCoro/QCoroTask>

#include "base/record.h"
#include "state/container.h"

namespace qor::panel {

std::vector<Json> filterShownNotices(const std::vector<Json>& notices);
std::vector<Json> filterNoticesForCurrentClient(const std::vector<Json>& notices);
// True when a tag's text is exactly one of this client's tags (case and blanks count).
bool noticeHasClientTag(const Json& tags);

QString noticePopupLastReadPrefsKey(const QString& scope);
// Today's local date, "YYYY-MM-DD".
QString noticePopupTodayDateString();
QCoro::Task<bool> hasReadNoticePopupToday(QString scope);
QCoro::Task<bool> markNoticePopupReadToday(QString scope);

namespace ClientNotices {
// Signed out: an empty list. Otherwise loading, then the forced notice fetch meant
// for this client, or its failure as the cell's error; never throws.
QCoro::Task<> refresh(state::Container& c);
}  // namespace ClientNotices

}  // namespace qor::panel
