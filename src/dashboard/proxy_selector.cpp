/*
 * Boils the app's group, selection, subscription and delay state down to one row of text with a
 * delay, and drives the sheet where nodes are updated and tested. Free functions hold the choices
 * and touch no container; the row's refresh() feeds them from the state cells and stores the
 * results, while a lighter path follows delay changes alone. The sheet starts its jobs as
 * coroutines that report through one message slot. Its closed flag and the alive token decide
 * whether a late result may still be shown.
 */
#include "dashboard/proxy_selector.h"
#include "dashboard/proxies_tab.h"

#include "common/display_name.h"

#include <QPointer>

#include "actions/action_cells.h"
#include "actions/app_actions.h"
#include "actions/app_actions_install.h"
#include "actions/proxies_action.h"
#include "base/async.h"
#include "base/failure.h"
#include "common/print.h"
#include "l10n/app_localizations.h"
#include "panel/panel_cells.h"
#include "panel/profile_sync.h"
#include "shell/presenter.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/settings_cells.h"
#include "state/container.h"
#include "view/view_context.h"

namespace qor::dashboard {

// ---- Rules -----------------------------------------------------------------

std::optional<QString> selectorGroupName(const std::vector<QString>& names) {
  // The first match in list order wins, whether exact or by containing the constant once
  // upper-cased. Without a match the first group stands in, so only an empty list gives nullopt.
  if (names.empty()) return std::nullopt;
  for (const auto& n : names)
    if (n == actions::kGlobalGroup || n.toUpper().contains(actions::kGlobalGroup)) return n;
  return names.front();
}

// An empty string counts as unset on either side: fixed "" with now "A" gives "A", and two empty
// values give nullopt rather than an empty name.
std::optional<QString> preferFixedThenNow(const std::optional<QString>& fixed, const std::optional<QString>& now) {
  if (fixed && !fixed->isEmpty()) return fixed;
  if (now && !now->isEmpty()) return now;
  return std::nullopt;
}

SelectorSelection selectorSelection(bool hasProxies, const std::optional<QString>& groupName,
                                    const std::vector<Group>& groups, const OrderedMap<QString>& selections) {
  // An empty selection is the answer both when nothing can be chosen and when the named group is
  // not in the list; selectorDisplayText() tests selectedName before it dereferences it.
  if (!hasProxies || !groupName) return {};
  const auto group = GroupsExt::getGroup(groups, *groupName);
  if (!group) return {};
  const QString groupUrl = group->testUrl.value_or(QString());
  const auto stored = selections.value(*groupName);
  // For these two types a stored choice outranks the group's current node, and the name is not
  // followed into a further group, so nested stays false.
  if (group->type == GroupType::URLTest || group->type == GroupType::Fallback) {
    const auto name = preferFixedThenNow(stored, group->now);
    return {name, name, groupUrl, groupUrl, false};
  }
  QString name = stored && !stored->isEmpty() ? *stored : group->now.value_or(QString());
  if (name.isEmpty()) return {std::nullopt, std::nullopt, groupUrl, QString(), false};
  const auto member = GroupsExt::getGroup(groups, name);
  if (!member) return {name, name, groupUrl, groupUrl, false};
  // The selected member is itself a group, so one more level is looked up. With "Auto" selected
  // and its current node "HK-1", the result is "Auto" resolved to "HK-1" and nested, shown as
  // "Auto - HK-1". If the member has no choice of its own, the name resolves to itself and is not
  // nested.
  const auto inner = preferFixedThenNow(selections.value(name), member->now);
  const QString memberUrl = member->testUrl && !member->testUrl->isEmpty() ? *member->testUrl : groupUrl;
  return {name, inner ? inner : std::optional<QString>(name), groupUrl, memberUrl, inner && *inner != name};
}

QString selectorDisplayText(bool hasProxies, bool active, const QString& statusMessage, const SelectorSelection& s) {
  auto& t = l10n();
  // The order matters: an inactive subscription hides every node text, and missing proxies are
  // reported before a missing selection.
  if (!active) return statusMessage.isEmpty() ? t.invalidSubscription() : statusMessage;
  if (!hasProxies) return t.clickToUpdateNodes();
  if (!s.selectedName) return t.noNodesAvailable();
  if (s.nested && s.resolvedName && !s.resolvedName->isEmpty() && *s.resolvedName != *s.selectedName)
    return displayName(*s.selectedName) + QStringLiteral(" - ") + displayName(*s.resolvedName);
  return displayName(s.resolvedName.value_or(*s.selectedName));
}

DelayTone delayTone(const std::optional<int>& delay) {
  // Zero and negative delays count as no measurement. The bounds are exclusive above: 99 is Green,
  // 100 and 199 are Orange, 200 is Red.
  if (!delay || *delay <= 0) return DelayTone::None;
  if (*delay < 100) return DelayTone::Green;
  if (*delay < 200) return DelayTone::Orange;
  return DelayTone::Red;
}

bool isNarrow(double windowWidth) { return windowWidth < 400; }

// ---- The row ----------------------------------------------------------------

ProxySelectorModel::ProxySelectorModel(QObject* parent)
    : ProxySelectorModel(view::ViewContext::instance().container(), parent) {}

ProxySelectorModel::ProxySelectorModel(state::Container* c, QObject* parent) : QObject(parent), c_(c) {
  // refresh() and refreshDelay() are wired up only past this check, as refresh() reads c_ without
  // testing it.
  if (!c_) return;
  auto again = [this](const auto&) { refresh(); };
  watches_.push_back(c_->watch(actions::currentGroupsStateProvider, again));
  watches_.push_back(c_->watch(state::groupsProvider, again));
  watches_.push_back(c_->watch(actions::selectedMapProvider, again));
  watches_.push_back(c_->watch(panel::subscriptionStatusProvider, again));
  watches_.push_back(c_->watch(state::profilesProvider, again));
  // Delay data has its own handler, so a new measurement does not rebuild the names and selection.
  watches_.push_back(c_->watch(state::delayDataSourceProvider, [this](const DelayMap& d) { refreshDelay(d); }));
  watches_.push_back(c_->watch(actions::effectiveTestUrlProvider, again));
  refresh();
}

ProxySelectorModel::~ProxySelectorModel() = default;

void ProxySelectorModel::setWindowWidth(double w) {
  if (w == windowWidth_) return;
  windowWidth_ = w;
  emit changed();
}

void ProxySelectorModel::refresh() {
  std::vector<QString> names;
  for (const auto& g : c_->read(actions::currentGroupsStateProvider).value) names.push_back(g.name);
  const auto status = c_->read(panel::subscriptionStatusProvider);
  bool panelProfile = false;
  for (const auto& p : c_->read(state::profilesProvider))
    if (p.id == actions::kSubscriptionProfileId && !p.url.isEmpty()) panelProfile = true;
  // Any one of these is enough: a current group, a valid status, or the subscription profile
  // having a URL. So the row can be active while it still has no nodes.
  active_ = !names.empty() || status.valid || panelProfile;
  statusMessage_ = status.valid ? QString() : status.message;
  groupName_ = selectorGroupName(names);
  const auto groups = c_->read(state::groupsProvider);
  hasProxies_ = false;
  // The name comes from the current groups but the members from the full group list; a group
  // absent there counts as having no proxies.
  if (groupName_)
    if (const auto g = GroupsExt::getGroup(groups, *groupName_)) hasProxies_ = !g->all.empty();
  const auto selection = selectorSelection(hasProxies_, groupName_, groups, c_->read(actions::selectedMapProvider));
  displayText_ = selectorDisplayText(hasProxies_, active_, statusMessage_, selection);
  // Both are dropped first, so that a row left without a node keeps no old delay and
  // refreshDelay() has no key to follow.
  delay_.reset();
  delayOf_.reset();
  const auto delayName = selection.resolvedName ? selection.resolvedName : selection.selectedName;
  if (hasProxies_ && active_ && delayName && !delayName->isEmpty()) {
    const QString url = !selection.resolvedTestUrl.isEmpty() ? selection.resolvedTestUrl : selection.groupTestUrl;
    // As the delay cell reads it: through the groups' selections to the node in use.
    const auto selections = c_->read(actions::selectedMapProvider);
    const auto real = actions::computeRealSelectedProxyState(*delayName, groups, selections);
    // The test URL candidates are passed in order: the real node's own, then the selection's, then
    // the app-wide one.
    const std::vector<std::optional<QString>> fallback{
        StringNullExt::takeFirstValid(url, {c_->read(actions::effectiveTestUrlProvider)})};
    // The URL and node name are kept as the lookup key, which refreshDelay() reuses until the next
    // refresh().
    delayOf_.emplace(StringNullExt::takeFirstValid(real.testUrl, fallback), real.proxyName);
    delay_ = c_->read(state::delayDataSourceProvider).delayOf(delayOf_->first, delayOf_->second);
  }
  emit changed();
}

void ProxySelectorModel::refreshDelay(const DelayMap& delays) {
  if (!delayOf_) return;
  const auto delay = delays.delayOf(delayOf_->first, delayOf_->second);
  // Results for other nodes leave this delay equal, so they end here without a signal.
  if (delay == delay_) return;
  delay_ = delay;
  emit changed();
}

QString ProxySelectorModel::delayText() const {
  // The None tone covers an empty delay_, so the dereference is reached only with a positive
  // value, as in 42 giving "42ms".
  return delayTone(delay_) == DelayTone::None ? QString() : QString::number(*delay_) + QStringLiteral("ms");
}

bool ProxySelectorModel::press() {
  // True tells the caller that the row is active; false means the alert has been asked for
  // instead.
  if (active_) return true;
  showSubscriptionAlert();
  return false;
}

void ProxySelectorModel::showSubscriptionAlert() {
  if (!c_) return;
  const auto status = c_->read(panel::subscriptionStatusProvider);
  const QString message = status.message.isEmpty() ? l10n().planError() : status.message;
  const auto remote = c_->read(actions::remoteConfigProvider);
  // A config not yet present counts as store on; only an explicit 0 turns it off. The notice
  // appears either way, but its button then leads nowhere.
  const bool storeOn = !remote || remote->store != 0;
  auto* presenter = view::ViewContext::instance().presenter();
  if (!presenter) return;
  // Copied to a local so the task captures no this, as the notice may outlast the model. The
  // container and presenter are raw pointers and must outlive it.
  state::Container* c = c_;
  async::spawn([presenter, c, message, storeOn]() -> QCoro::Task<> {
    shell::NoticeRequest request{message, l10n().buyPlan(), false, true};
    const bool pressed = co_await presenter->showNotice(std::move(request));
    if (pressed && storeOn) actions::NavigationAction::toPage(*c, PageLabel::plans);
  });
}

// ---- The sheet --------------------------------------------------------------

namespace {
actions::ProxiesAction* contextProxies() {
  auto* a = view::ViewContext::instance().appActions();
  return a ? &a->proxies() : nullptr;
}
}  // namespace

NodeSheetModel::NodeSheetModel(QObject* parent)
    : NodeSheetModel(view::ViewContext::instance().container(), contextProxies(), parent) {}

NodeSheetModel::NodeSheetModel(state::Container* c, actions::ProxiesAction* proxies, QObject* parent)
    : PageModel(c, nullptr, parent), c_(c), proxies_(proxies), tab_(std::make_unique<ProxiesTabModel>(c, proxies)) {}

NodeSheetModel::~NodeSheetModel() = default;

QObject* NodeSheetModel::tabModelObject() const { return tab_.get(); }

void NodeSheetModel::setMessage(const QString& text, int kind) {
  if (closed_) return;
  messageText_ = text;
  messageKind_ = kind;
  emit messageChanged();
}

void NodeSheetModel::clearMessage() { setMessage(QString(), NoMessage); }

void NodeSheetModel::close() {
  if (closed_) return;
  // Set before the fields are cleared, which is why they are written directly: setMessage() would
  // now return early.
  closed_ = true;
  messageText_.clear();
  messageKind_ = NoMessage;
  emit messageChanged();
  emit busyChanged();
}

void NodeSheetModel::tabReady() {
  if (closed_ || scrolled_) return;
  // Latched on the first call, so later ones do not move the list away from where the user
  // scrolled it.
  scrolled_ = true;
  tab_->scrollToGroupSelected();
}

void NodeSheetModel::updateNodes() {
  if (closed_) return;
  run([this](view::Alive alive) { return runUpdateNodes(std::move(alive)); });
}

void NodeSheetModel::latencyTest() {
  if (closed_) return;
  run([this](view::Alive alive) { return runLatencyTest(std::move(alive)); });
}

// Both runs touch the model only while it stands; a closed sheet takes no message.
QCoro::Task<> NodeSheetModel::runUpdateNodes(view::Alive alive) {
  setMessage(l10n().updateNodeSubscription(), Progress);
  std::exception_ptr failure;
  panel::ImportResult result;
  try {
    result = co_await panel::SubscriptionProfileSync::importOrUpdateNodesWithFallback();
  } catch (...) {
    // Kept rather than handled here, so that the alive check below comes before any use of the
    // model on both paths.
    failure = std::current_exception();
  }
  if (!alive) co_return;
  if (failure) {
    setMessage(l10n().updateProfileFailed(failureText(failure)), Error);
  } else if (result.errorMessage) {
    setMessage(*result.errorMessage, Error);
  } else {
    // A fallback to the local profile still counts as Success, with a text that mentions the
    // network failure.
    setMessage(result.usedLocalFallback ? l10n().localProfileUpdateSuccessNetworkFailed()
                                        : l10n().updateNodeSubscriptionSuccess(),
               Success);
  }
}

QCoro::Task<> NodeSheetModel::runLatencyTest(view::Alive alive) {
  setMessage(l10n().testingNodeLatency(), Progress);
  // The group to test is the tab's current one, else the one the current profile names, else the
  // first in the list.
  std::optional<Group> group = tab_->currentGroup();
  if (!group && c_) {
    const auto groups = c_->read(actions::currentGroupsStateProvider).value;
    const auto profile = c_->read(actions::currentProfileProvider);
    for (const auto& g : groups)
      if (profile && profile->currentGroupName == g.name) {
        group = g;
        break;
      }
    if (!group && !groups.empty()) group = groups.front();
  }
  std::exception_ptr failure;
  try {
    if (group && proxies_) {
      // Counted before the wait, so a run that fails is included.
      ++latencyRuns_;
      std::vector<Proxy> members = group->all;
      std::optional<QString> url = group->testUrl;
      co_await proxies_->delayTest(std::move(members), std::move(url));
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive) co_return;
  if (failure) {
    // The detail goes to the log, while the sheet shows only a general text.
    CommonPrint::log(QStringLiteral("Latency test failed: ") + failureLogText(failure), LogLevel::warning);
    setMessage(l10n().latencyTestFailed(), Error);
    co_return;
  }
  setMessage(l10n().nodeTestCompleted(), Success);
}

}  // namespace qor::dashboard
