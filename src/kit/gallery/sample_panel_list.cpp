/*
 * Serves made-up pages after a delay, so that a paged list can be seen filled, empty or failing.
 */
#include "sample_panel_list.h"

#include <stdexcept>

#include "base/async.h"
#include "l10n/app_localizations.h"

namespace qor::kit {

void SamplePanelList::setMode(Mode m) {
  if (m == mode_) return;
  mode_ = m;
  emit settingsChanged();
}

QHash<int, QByteArray> SamplePanelList::roleNames() const { return {{NumberRole, "number"}}; }

QCoro::Task<SamplePanelList::Page> SamplePanelList::fetchPage(int page) {
  // Everything the answer needs is read now: the list may be gone after the wait.
  const Mode mode = mode_;
  const int pages = pages_;
  const int size = pageSize_;
  // Counted before the wait and the mode checks, so empty and failed asks count too.
  ++fetches_;
  emit fetched();
  co_await async::sleep(delayMs_);
  if (mode == Failing) throw std::runtime_error(l10n().loadingFailedDesc().toStdString());
  Page answer;
  if (mode == NoRows) co_return answer;
  for (int i = 0; i < size; ++i) {
    QVariantMap row;
    // Pages count from 1: with 12 rows a page, page 2 holds 13 to 24.
    row.insert(QStringLiteral("number"), (page - 1) * size + i + 1);
    answer.rows.push_back(std::move(row));
  }
  answer.hasMore = page < pages;
  co_return answer;
}

}  // namespace qor::kit
