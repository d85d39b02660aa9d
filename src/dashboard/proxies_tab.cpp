/*
 * Turns the application's state cells into what the proxies tab draws: a list of group tabs and,
 * per opened tab, a list model of proxy cards. ProxiesTabModel hears the group names and the
 * stored current name, rebuilds the tabs when the names differ, and hands out one ProxyGroupModel
 * per name. That model has two ways in: refresh() rebuilds its rows from all the cells it reads,
 * while refreshDelays() moves delays alone and batches their notices for a later turn of the event
 * loop. Presses go out through ProxiesAction and change no row themselves. The free functions at
 * the top hold the arithmetic and case choices.
 */
#include "dashboard/proxies_tab.h"

#include "common/display_name.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QHash>
#include <QQuickWindow>
#include <QTimer>

#include "actions/action_cells.h"
#include "actions/app_actions_install.h"
#include "actions/proxies_action.h"
#include "actions/view_cells.h"
#include "base/async.h"
#include "l10n/app_localizations.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/settings_cells.h"
#include "state/container.h"
#include "view/view_context.h"

namespace qor::dashboard {

// ---- Rules -----------------------------------------------------------------

bool tabsNeedRecreate(const std::vector<QString>& before, const std::vector<QString>& after) { return before != after; }

// An empty list gives 0 as well, so the result is a usable index only when there are names.
int tabIndexFor(const std::vector<QString>& names, const std::optional<QString>& current) {
  if (!current) return 0;
  const auto it = std::find(names.begin(), names.end(), *current);
  return it == names.end() ? 0 : int(it - names.begin());
}

// With current 3 and neighbours on, pages 2, 3 and 4 are built, plus those in loaded. The index is
// not held against the number of tabs here.
bool pageBuilt(int index, int current, const std::set<int>& loaded, bool neighbours) {
  return index == current || loaded.count(index) > 0 || (neighbours && std::abs(index - current) <= 1);
}

// The names are compared exactly, case included; outside global mode the GLOBAL group keeps both
// members.
std::vector<Proxy> shownMembers(const Group& group, Mode mode) {
  if (mode != Mode::global || group.name != actions::kGlobalGroup) return group.all;
  std::vector<Proxy> out;
  for (const auto& p : group.all)
    if (p.name != QStringLiteral("DIRECT") && p.name != QStringLiteral("REJECT")) out.push_back(p);
  return out;
}

// Text taller than 20 stretches the cell by the difference, at most 8: an expand card is 80 high
// for a line height of 24 and 84 for 30, while 20 or less leaves it at 76.
double sheetItemHeight(ProxyCardType type, double bodyLineHeight) {
  const double base = type == ProxyCardType::expand ? 76 : type == ProxyCardType::shrink ? 70 : 64;
  return base + std::clamp(bodyLineHeight - 20, 0.0, 8.0);
}

// Index 7 in 3 columns lies below 2 whole rows: with cells of 76 the offset is 2 * (76 + 10) + 8 =
// 180, or 150 if maxOffset is 150. The early return keeps std::clamp from getting an upper bound
// below its lower one, which is undefined. A negative index counts as the first member, and
// columns below 1 count as 1 so that nothing is divided by zero.
double scrollToSelectedOffset(int index, int columns, double cellHeight, double maxOffset) {
  if (maxOffset <= 0) return 0;
  const int rows = std::max(0, index) / std::max(1, columns);
  return std::clamp(rows * (cellHeight + kGridGap) + kGridTopPadding, 0.0, maxOffset);
}

// Profile 5 and group A give "5_proxiesTabList_A"; without a profile the key starts with "null",
// so those offsets are kept apart from any profile's.
QString pageStorageKey(const std::optional<qint64>& profileId, const QString& groupName) {
  return (profileId ? QString::number(*profileId) : QStringLiteral("null")) + QStringLiteral("_proxiesTabList_") +
         groupName;
}

// Zero marks a test under way and a negative value a failure, so both are sorted out before the
// speed is judged: 599 is Fast, 600 is Slow.
ChipKind chipKind(const std::optional<int>& delay) {
  if (!delay) return ChipKind::Untested;
  if (*delay == 0) return ChipKind::Testing;
  if (*delay < 0) return ChipKind::Timeout;
  return *delay < 600 ? ChipKind::Fast : ChipKind::Slow;
}

// Fast and Slow come only from a held value above zero, so the dereference in their case has a
// value to read.
QString chipText(const std::optional<int>& delay) {
  switch (chipKind(delay)) {
    case ChipKind::Timeout:
      return l10n().delayTimeout();
    case ChipKind::Fast:
    case ChipKind::Slow:
      return QString::number(*delay) + QStringLiteral(" ms");
    default:
      return QString();
  }
}

namespace {

// The offsets of every group grid, for the life of the process.
std::map<QString, double>& offsets() {
  // Made at the first call and shared by all tab models, so a view opened later finds the offsets
  // an earlier one saved.
  static std::map<QString, double> m;
  return m;
}

// Null when the view context has no actions; the models then still show their rows, but presses do
// nothing.
actions::ProxiesAction* contextProxies() {
  auto* a = view::ViewContext::instance().appActions();
  return a ? &a->proxies() : nullptr;
}

}  // namespace

// ---- One group's grid -------------------------------------------------------

ProxyGroupModel::ProxyGroupModel(state::Container& c, actions::ProxiesAction* proxies, QString groupName,
                                 QObject* parent)
    : QAbstractListModel(parent), c_(c), proxies_(proxies), groupName_(std::move(groupName)) {
  // Each cell watched with this handler feeds a value that refresh() reads. Delays have a handler
  // of their own, because a result leaves members, choices and resolved nodes as they are.
  auto again = [this](const auto&) { refresh(); };
  watches_.push_back(c_.watch(actions::proxiesTabStateProvider, again));
  watches_.push_back(c_.watch(state::groupsProvider, again));
  watches_.push_back(c_.watch(actions::selectedMapProvider, again));
  watches_.push_back(c_.watch(state::delayDataSourceProvider, [this](const DelayMap& d) { refreshDelays(d); }));
  watches_.push_back(c_.watch(actions::effectiveTestUrlProvider, again));
  watches_.push_back(c_.watch(state::patchClashConfigProvider, again));
  refresh();
}

ProxyGroupModel::~ProxyGroupModel() = default;

// Two group lists are read: the tab's list gives the members to show, the full list gives the
// group's type, test URL and selection and resolves members that are groups themselves. The order
// matters: each row's delay URL and name first, then its delay, then publish(), then the lookup
// tables.
void ProxyGroupModel::refresh() {
  const auto tab = c_.read(actions::proxiesTabStateProvider);
  const auto groups = c_.read(state::groupsProvider);
  const auto selections = c_.read(actions::selectedMapProvider);
  const QString effective = c_.read(actions::effectiveTestUrlProvider);
  const Mode mode = c_.read(state::patchClashConfigProvider).mode;

  std::vector<Proxy> members;
  // A group no longer among the tab's groups leaves members empty, and the grid then shows no
  // rows.
  for (const auto& g : tab.groups)
    if (g.name == groupName_) members = shownMembers(g, mode);
  const auto live = GroupsExt::getGroup(groups, groupName_);
  testUrl_ = live ? live->testUrl : std::nullopt;
  // Groups of these two types choose their member themselves, so the selected row gets no check
  // there and a stored choice shows as the fixed mark. With A shown and B stored, row A is
  // selected without a check and row B carries the mark.
  const bool computed = live && (live->type == GroupType::URLTest || live->type == GroupType::Fallback);
  const QString stored = selections.value(groupName_).value_or(QString());
  const QString shownName = live ? live->getCurrentSelectedName(stored) : QString();
  // Used when the resolved node brings no test URL of its own: the group's URL comes next, then
  // the effective one.
  const std::vector<std::optional<QString>> fallback{StringNullExt::takeFirstValid(testUrl_, {effective})};

  std::vector<Row> next;
  next.reserve(members.size());
  for (const auto& p : members) {
    Row r;
    r.proxy = p;
    r.selected = live && shownName == p.name;
    r.check = r.selected && !computed;
    r.fixed = computed && !stored.isEmpty() && stored == p.name;
    // Several members may resolve to one node; their rows then share its delay, which is why the
    // tables below hold lists of rows per name.
    const auto real = actions::computeRealSelectedProxyState(p.name, groups, selections);
    r.delayUrl = StringNullExt::takeFirstValid(real.testUrl, fallback);
    r.delayName = real.proxyName;
    next.push_back(std::move(r));
  }
  // This copy is also the base that refreshDelays() compares the next map with, so the rows'
  // delays must be read from it and not from another read of the cell.
  seenDelays_ = c_.read(state::delayDataSourceProvider);
  for (auto& r : next) r.delay = seenDelays_.delayOf(r.delayUrl, r.delayName);
  // Row comparison in publish() includes the delay, so delays are filled in before. The tables
  // below hold positions in rows_ and are built after it, when next has been moved away.
  publish(std::move(next));
  rowsByDelayName_.clear();
  for (std::size_t i = 0; i < rows_.size(); ++i) rowsByDelayName_[rows_[i].delayName].push_back(int(i));
  // The map was read whole: its slots are learnt again from the writes that follow.
  rowsBySlot_.clear();
  // One link per row, -1 ending a chain; firstRowShowing() indexes this by row and relies on the
  // size.
  nextSameDelay_.assign(rows_.size(), -1);
}

namespace {
// Differs from -1, which records that a slot was looked up and no row shows it; that answer is
// remembered too.
constexpr int kSlotUnknown = -2;
}  // namespace

// The rows of one node and URL form a chain through nextSameDelay_. If rows 2 and 5 show the node,
// the head becomes 2, the link of row 2 becomes 5 and the link of row 5 stays -1. A row has one
// delay name and one URL, so it lies in one chain at most. The slot must not be negative.
int ProxyGroupModel::firstRowShowing(const QString& url, int slot, const QString& name) {
  auto table =
      std::find_if(rowsBySlot_.begin(), rowsBySlot_.end(), [&](const SlotRows& t) { return sameText(t.url, url); });
  if (table == rowsBySlot_.end()) table = rowsBySlot_.insert(rowsBySlot_.end(), SlotRows{url, {}});
  // Slots skipped over by the growth are marked unknown too, and get their own lookup when first
  // written.
  if (std::size_t(slot) >= table->first.size()) table->first.resize(std::size_t(slot) + 1, kSlotUnknown);
  // Taken after the resize, which may move the elements; nothing below grows this vector again.
  int& head = table->first[std::size_t(slot)];
  if (head != kSlotUnknown) return head;
  // The first write of this node seen: its rows under this URL are found by name once.
  int* link = &head;
  const auto shown = rowsByDelayName_.constFind(name);
  if (shown != rowsByDelayName_.constEnd())
    for (const int row : *shown)
      if (sameText(rows_[std::size_t(row)].delayUrl, url)) {
        *link = row;
        link = &nextSameDelay_[std::size_t(row)];
      }
  *link = -1;
  return head;
}

// Works on the row tables that refresh() left behind and never adds, drops or reorders rows.
void ProxyGroupModel::refreshDelays(const DelayMap& delays) {
  // Only a row's delay can have changed: the rows stay where they are and only those
  // whose delay moved are told. A result is one write, found through the rows that
  // show that node; a map replaced as a whole is read row by row.
  auto sync = [&](int row, std::optional<int> delay) {
    Row& r = rows_[std::size_t(row)];
    // An equal value stops here, so a repeated result wakes no delegate.
    if (delay == r.delay) return;
    r.delay = delay;
    markDelayChanged(row);
  };
  // Taken as seen before anyone is told, so a watcher that writes again is not missed.
  const DelayMap before = std::exchange(seenDelays_, delays);
  const bool known = delays.forEachWriteSince(
      before, [&](const QString& url, int slot, const QString& name, std::optional<int> value) {
        // Walking the chain while calling sync is possible because sync only stores the delay and
        // queues a notice; no watcher runs in between that could rebuild the rows.
        for (int row = firstRowShowing(url, slot, name); row >= 0; row = nextSameDelay_[std::size_t(row)])
          sync(row, value);
      });
  if (known) return;
  // Slot numbers learnt from the earlier map need not fit the replaced one. The table by name
  // stays, since the rows still show the same nodes.
  rowsBySlot_.clear();
  for (int i = 0; i < int(rows_.size()); ++i) {
    const Row& r = rows_[std::size_t(i)];
    sync(i, delays.delayOf(r.delayUrl, r.delayName));
  }
}

void ProxyGroupModel::markDelayChanged(int row) {
  // A burst of results arrives within one turn; told one by one, every result would
  // wake the grid's delegates on its own.
  if (delayMoved_.size() != rows_.size()) delayMoved_.assign(rows_.size(), false);
  delayMoved_[std::size_t(row)] = true;
  // A negative first row means no notice is queued. The first mark posts one, later marks only
  // widen the span: rows 4, 9 and 2 give the span 2 to 9 and a single queued call.
  if (movedFirst_ < 0) {
    movedFirst_ = movedLast_ = row;
    QMetaObject::invokeMethod(this, &ProxyGroupModel::tellDelayChanges, Qt::QueuedConnection);
    return;
  }
  movedFirst_ = std::min(movedFirst_, row);
  movedLast_ = std::max(movedLast_, row);
}

void ProxyGroupModel::tellDelayChanges() {
  static const QList<int> chip{ChipKindRole, ChipTextRole};
  // A reset in publish(), or another queued call that ran first, may already have cleared the
  // span.
  if (movedFirst_ < 0) return;
  const int first = movedFirst_, last = std::min(movedLast_, int(delayMoved_.size()) - 1);
  // Cleared before anything is emitted, so a mark made by a receiver of dataChanged posts a new
  // call.
  movedFirst_ = movedLast_ = -1;
  int runStart = -1;
  // Goes one step past the last row to close a run that reaches the end. Marks on 2, 3 and 6 give
  // two signals, for 2 to 3 and for 6 alone.
  for (int i = first; i <= last + 1; ++i) {
    const bool moved = i <= last && delayMoved_[std::size_t(i)];
    if (moved) {
      delayMoved_[std::size_t(i)] = false;
      if (runStart < 0) runStart = i;
    } else if (runStart >= 0) {
      emit dataChanged(index(runStart), index(i - 1), chip);
      runStart = -1;
    }
  }
}

// Rows are matched by name and position, so a mere reorder from A, B to B, A also resets the
// model, though without countChanged.
void ProxyGroupModel::publish(std::vector<Row> next) {
  const bool sameMembers = next.size() == rows_.size() &&
                           std::equal(next.begin(), next.end(), rows_.begin(),
                                      [](const Row& a, const Row& b) { return a.proxy.name == b.proxy.name; });
  if (!sameMembers) {
    ++resets_;
    // Compared before the move below replaces rows_.
    const bool countChanges = next.size() != rows_.size();
    beginResetModel();
    rows_ = std::move(next);
    // The new rows are read whole: delays still waiting to be told are in them.
    delayMoved_.assign(rows_.size(), false);
    // A notice already queued then finds no span and returns.
    movedFirst_ = movedLast_ = -1;
    endResetModel();
    if (countChanges) emit countChanged();
    return;
  }
  // The same members: only the rows whose values changed are told, in runs.
  int runStart = -1;
  for (int i = 0; i <= int(rows_.size()); ++i) {
    // The bound is tested first, because the last turn of the loop has no row and only closes an
    // open run.
    const bool changed = i < int(rows_.size()) && !(rows_[i] == next[i]);
    if (changed) {
      rows_[i] = std::move(next[i]);
      if (runStart < 0) runStart = i;
    } else if (runStart >= 0) {
      // Without a list of roles Qt takes all roles of these rows as changed.
      emit dataChanged(index(runStart), index(i - 1));
      runStart = -1;
    }
  }
}

QString ProxyGroupModel::title() const { return displayName(groupName_); }

// A list has no children, so a valid parent has no rows, as Qt's models require.
int ProxyGroupModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QVariant ProxyGroupModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(rows_.size())) return {};
  const Row& r = rows_[std::size_t(index.row())];
  switch (role) {
    case NameRole:
      // Text for display; press() sends the name held in the row's proxy instead.
      return displayName(r.proxy.name);
    case SelectedRole:
      return r.selected;
    case CheckRole:
      return r.check;
    case FixedMarkRole:
      return r.fixed;
    case ChipKindRole:
      return int(chipKind(r.delay));
    case ChipTextRole:
      return chipText(r.delay);
    default:
      return {};
  }
}

// QML delegates bind to these strings, so a renamed one must be renamed there as well.
QHash<int, QByteArray> ProxyGroupModel::roleNames() const {
  return {{NameRole, "name"},           {SelectedRole, "selected"}, {CheckRole, "check"},
          {FixedMarkRole, "fixedMark"}, {ChipKindRole, "chipKind"}, {ChipTextRole, "chipText"}};
}

// Group and member name are copied before the task starts, so rows replaced while it waits do not
// change what was pressed. The action is held by plain pointer and has to outlive the task.
void ProxyGroupModel::press(int row) {
  if (!proxies_ || row < 0 || row >= int(rows_.size())) return;
  auto* proxies = proxies_;
  const QString group = groupName_;
  const QString name = rows_[std::size_t(row)].proxy.name;
  async::spawn([proxies, group, name]() -> QCoro::Task<> { co_await proxies->pressProxy(group, name); });
}

void ProxyGroupModel::testDelay(int row) {
  if (!proxies_ || row < 0 || row >= int(rows_.size())) return;
  auto* proxies = proxies_;
  const Proxy proxy = rows_[std::size_t(row)].proxy;
  // The group's own test URL, possibly none; neither the effective URL nor the row's resolved one
  // is passed.
  const auto url = testUrl_;
  async::spawn([proxies, proxy, url]() -> QCoro::Task<> { co_await proxies->proxyDelayTest(proxy, url); });
}

int ProxyGroupModel::selectedRow() const {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].selected) return int(i);
  return -1;
}

std::vector<Proxy> ProxyGroupModel::shown() const {
  std::vector<Proxy> out;
  out.reserve(rows_.size());
  for (const auto& r : rows_) out.push_back(r.proxy);
  return out;
}

// ---- The tab view -----------------------------------------------------------

ProxiesTabModel::ProxiesTabModel(QObject* parent)
    : ProxiesTabModel(view::ViewContext::instance().container(), contextProxies(), parent) {}

// Without a container nothing is watched and there are no tabs; the methods that read state check
// for this and give defaults.
ProxiesTabModel::ProxiesTabModel(state::Container* c, actions::ProxiesAction* proxies, QObject* parent)
    : PageModel(c, nullptr, parent), c_(c), proxies_(proxies) {
  if (!c_) return;
  watches_.push_back(
      c_->watch(actions::proxiesTabControllerStateProvider,
                [this](const actions::ProxiesTabControllerState& s) { onController(s.first, s.second); }));
  watches_.push_back(c_->watch(actions::getProxiesColumnsProvider, [this](int) { emit layoutChanged(); }));
  watches_.push_back(c_->watch(state::proxiesStyleSettingProvider, [this](const auto&) { emit layoutChanged(); }));
  mobileView_ = c_->read(actions::isMobileViewProvider);
  watches_.push_back(c_->watch(actions::isMobileViewProvider, [this](bool mobile) {
    if (mobile == mobileView_) return;
    mobileView_ = mobile;
    emit mobileViewChanged();
  }));
  // Makes the first tabs. Should a watch have delivered the same value before, onController()
  // drops the repeat.
  const auto s = c_->read(actions::proxiesTabControllerStateProvider);
  onController(s.first, s.second);
}

ProxiesTabModel::~ProxiesTabModel() = default;

// An unset last_ marks the first call, so even an empty list of names passes through makeTabs()
// once.
void ProxiesTabModel::onController(const std::vector<QString>& names, const std::optional<QString>& current) {
  const std::pair<std::vector<QString>, std::optional<QString>> value{names, current};
  if (last_ && *last_ == value) return;
  const bool first = !last_;
  const bool recreate = first || tabsNeedRecreate(last_->first, names);
  const bool storedMoved = first || last_->second != current;
  // Set before the signal below, since storedGroupName() reads it.
  last_ = value;
  if (storedMoved) emit storedGroupChanged();
  if (!recreate) return;
  const auto it = std::find(names.begin(), names.end(), current.value_or(QString()));
  // A current name without a tab is passed as -1, which makeTabs() turns into the first tab.
  makeTabs(names, current && it != names.end() ? int(it - names.begin()) : -1);
}

// Names, models, visited pages and current index are all in place before the first signal, because
// its receivers read them back.
void ProxiesTabModel::makeTabs(const std::vector<QString>& names, int index) {
  names_ = names;
  syncModels();
  // Visited indexes belong to the old list and could point at other groups in the new one.
  loaded_.clear();
  if (names_.empty()) {
    current_ = 0;
    emit tabsChanged();
    emit builtPagesChanged();
    return;
  }
  current_ = std::max(0, index);
  loaded_.insert(current_);
  ++generation_;
  buildNeighboursAfterNextFrame();
  emit tabsChanged();
  emit currentIndexChanged();
  emit builtPagesChanged();
  // Already current and loaded, so nothing moves here; the call is made to store the tab's group.
  // With tabs A and B and a stored name C, the first tab opens and A is stored in its place.
  selectTab(current_);
}

// Drops the wait of an earlier call, so one connection at most is open. Without a window the
// neighbours stay unbuilt until setWindow() brings one.
void ProxiesTabModel::buildNeighboursAfterNextFrame() {
  QObject::disconnect(frameWatch_);
  neighbours_ = false;
  if (!window_) return;
  // Queued: told on this thread after the frame, whichever thread renders it.
  frameWatch_ = connect(
      window_, &QQuickWindow::frameSwapped, this,
      [this] {
        QObject::disconnect(frameWatch_);
        // More frames may have been queued before the first was handled; those find the neighbours
        // built and stop here.
        if (neighbours_ || names_.empty()) return;
        neighbours_ = true;
        emit builtPagesChanged();
      },
      Qt::QueuedConnection);
}

void ProxiesTabModel::setWindow(QQuickWindow* window) {
  if (window == window_) return;
  window_ = window;
  emit windowChanged();
  // Neighbours already built are kept when the view moves to another window.
  if (!neighbours_) buildNeighboursAfterNextFrame();
}

QList<int> ProxiesTabModel::builtPages() const {
  QList<int> out;
  for (int i = 0; i < int(names_.size()); ++i)
    if (pageBuilt(i)) out << i;
  return out;
}

// A name that stays keeps its model and rows, even when its tab has moved to another index.
void ProxiesTabModel::syncModels() {
  for (auto it = models_.begin(); it != models_.end();) {
    if (std::find(names_.begin(), names_.end(), it->first) == names_.end())
      it = models_.erase(it);
    else
      ++it;
  }
}

QStringList ProxiesTabModel::tabs() const {
  QStringList out;
  for (const auto& n : names_) out << n;
  return out;
}

// The label is for show; the raw name is the one pickGroup() looks up.
QVariantList ProxiesTabModel::tabItems() const {
  QVariantList out;
  for (const auto& n : names_)
    out << QVariantMap{{QStringLiteral("label"), displayName(n)}, {QStringLiteral("name"), n}};
  return out;
}

int ProxiesTabModel::columns() const { return c_ ? std::max(1, c_->read(actions::getProxiesColumnsProvider)) : 1; }

// Zero and negative heights are ignored, which keeps the last usable value, 20 at the start.
void ProxiesTabModel::setBodyLineHeight(double h) {
  if (h == bodyLineHeight_ || h <= 0) return;
  bodyLineHeight_ = h;
  emit layoutChanged();
}

double ProxiesTabModel::cellHeight() const {
  const auto type = c_ ? c_->read(state::proxiesStyleSettingProvider).cardType : ProxyCardType::expand;
  return sheetItemHeight(type, bodyLineHeight_);
}

// The page is recorded as loaded before the comparison, so it stays built after the user leaves
// it. Moving from 0 to 2 with neighbours on leaves 0, 1, 2 and 3 built.
bool ProxiesTabModel::moveTo(int index) {
  const bool added = loaded_.insert(index).second;
  if (index == current_) {
    if (added) emit builtPagesChanged();
    return false;
  }
  current_ = index;
  emit currentIndexChanged();
  emit builtPagesChanged();
  return true;
}

// Callers check proxies_ first, as the task uses it without a test.
void ProxiesTabModel::storeGroupName(const QString& name) {
  auto* proxies = proxies_;
  spawn([proxies, name](view::Alive) -> QCoro::Task<> { co_await proxies->updateCurrentGroupName(name); });
}

// Stores the name at once, as it is known here; selectTab() has only an index and reads the name
// from the groups later.
int ProxiesTabModel::pickGroup(const QString& name) {
  const auto it = std::find(names_.begin(), names_.end(), name);
  if (it == names_.end()) return -1;
  const int index = int(it - names_.begin());
  moveTo(index);
  if (c_ && proxies_) storeGroupName(name);
  return index;
}

// May name a group that has no tab, and so can differ from currentGroupName().
QString ProxiesTabModel::storedGroupName() const { return last_ && last_->second ? *last_->second : QString(); }

void ProxiesTabModel::setOverflow(bool overflow) {
  if (overflow == overflow_) return;
  overflow_ = overflow;
  emit overflowChanged();
}

void ProxiesTabModel::selectTab(int index) {
  if (index < 0 || index >= int(names_.size())) return;
  moveTo(index);
  if (!c_ || !proxies_) return;
  // After this frame: the groups may have changed meanwhile, and then nothing is stored.
  QTimer::singleShot(0, this, [this, index] {
    const auto groups = c_->read(actions::currentGroupsStateProvider).value;
    if (index >= int(groups.size())) return;
    storeGroupName(groups[std::size_t(index)].name);
  });
}

bool ProxiesTabModel::pageBuilt(int index) const { return dashboard::pageBuilt(index, current_, loaded_, neighbours_); }

// Models are made on first request, by a page or by selectedOffset(), and are kept by name, not by
// index.
ProxyGroupModel* ProxiesTabModel::groupModel(int index) {
  if (!c_ || index < 0 || index >= int(names_.size())) return nullptr;
  const QString& name = names_[std::size_t(index)];
  auto& slot = models_[name];
  if (!slot) slot = std::make_unique<ProxyGroupModel>(*c_, proxies_, name);
  return slot.get();
}

QString ProxiesTabModel::currentGroupName() const {
  return current_ < int(names_.size()) ? names_[std::size_t(current_)] : QString();
}

// The groups are read anew and may be fewer than the tabs made from an earlier list, hence the
// second check.
std::optional<Group> ProxiesTabModel::currentGroup() const {
  if (!c_ || names_.empty()) return std::nullopt;
  const auto groups = c_->read(actions::proxiesTabStateProvider).groups;
  if (current_ >= int(groups.size())) return std::nullopt;
  return groups[std::size_t(current_)];
}

// Looks the key up without adding it, so asking for an unknown group leaves no entry behind.
double ProxiesTabModel::savedOffset(const QString& groupName) const {
  if (!c_) return 0;
  const auto profile = c_->read(actions::currentProfileProvider);
  const auto it =
      offsets().find(pageStorageKey(profile ? std::optional<qint64>(profile->id) : std::nullopt, groupName));
  return it == offsets().end() ? 0 : it->second;
}

void ProxiesTabModel::saveOffset(const QString& groupName, double offset) {
  if (!c_) return;
  const auto profile = c_->read(actions::currentProfileProvider);
  offsets()[pageStorageKey(profile ? std::optional<qint64>(profile->id) : std::nullopt, groupName)] = offset;
}

double ProxiesTabModel::selectedOffset(const QString& groupName, double maxOffset) {
  const auto it = std::find(names_.begin(), names_.end(), groupName);
  if (it == names_.end()) return 0;
  ProxyGroupModel* model = groupModel(int(it - names_.begin()));
  // No selected row counts as row 0, which gives the top padding of 8 as the offset, or less if
  // maxOffset is smaller.
  return scrollToSelectedOffset(std::max(0, model ? model->selectedRow() : 0), columns(), cellHeight(), maxOffset);
}

// Follows the name stored in the profile, not the tab in front. A page that is not built has no
// grid to scroll, so nothing is sent for it.
void ProxiesTabModel::scrollToGroupSelected() {
  if (!c_) return;
  const auto profile = c_->read(actions::currentProfileProvider);
  if (!profile || !profile->currentGroupName) return;
  const auto it = std::find(names_.begin(), names_.end(), *profile->currentGroupName);
  if (it == names_.end() || !pageBuilt(int(it - names_.begin()))) return;
  emit scrollRequested(*profile->currentGroupName);
}

}  // namespace qor::dashboard
