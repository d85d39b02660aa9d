/*
 * Backs the account page: it turns the user and subscription records into a phase, a card and a
 * list of support entries, and carries out what the user taps. Records reach user_ and sub_ from
 * the watched state cells and from fetchData, which refreshes through the panel and then reads the
 * same cells back. Changes end in the changed signal, which also rebuilds the cached entry rows. A
 * fetch checks its Alive token after waiting, because the page can close in between.
 */
#include "account/account_model.h"

#include <QVariantMap>

#include "account/account_rules.h"
#include "account/account_session.h"
#include "actions/action_cells.h"
#include "actions/app_actions.h"
#include "actions/ticket_badge.h"
#include "actions/view_cells.h"
#include "base/async.h"
#include "base/clock.h"
#include "l10n/app_localizations.h"
#include "l10n/messages.h"
#include "l10n/qml/l10n_qml.h"
#include "panel/api_service.h"
#include "panel/currency_symbol.h"
#include "panel/http_client.h"
#include "panel/panel_cells.h"
#include "panel/session.h"
#include "panel/profile_sync.h"
#include "shell/page_directory.h"
#include "state/cells/app_state_cells.h"
#include "view/view_context.h"

namespace qor::account {

namespace {

// The icon points at a string literal, so it needs no owner; the title is looked up anew on each
// call, which is how a language change reaches the rows.
struct EntryFace {
  const char* icon;
  QString title;
};

EntryFace faceOf(SupportEntry e) {
  const auto& l = l10n();
  switch (e) {
    case SupportEntry::Orders:
      return {"receipt_long", l.orders()};
    case SupportEntry::TrafficDetail:
      return {"data_usage", l.trafficDetail()};
    case SupportEntry::Tickets:
      return {"support_agent", l.myTickets()};
    case SupportEntry::CustomerService:
      return {"headset_mic", l.onlineCustomerService()};
    case SupportEntry::Website:
      return {"language", l.officialWebsite()};
    case SupportEntry::Group:
      return {"forum", l.joinGroup()};
    case SupportEntry::Invite:
      return {"people", l.inviteCodeManagement()};
    case SupportEntry::Knowledge:
      return {"menu_book", l.knowledgeCenter()};
    case SupportEntry::GiftCard:
      return {"card_giftcard", l.redeemGiftCard()};
    case SupportEntry::ChangePassword:
      return {"lock", l.changePassword()};
    case SupportEntry::Tools:
      return {"settings", joinWords(l.tools(), l.settings(), lang::currentLocaleName())};
  }
  // Reached for a value that no case names: the row then has no icon and no title.
  return {"", {}};
}

bool openPage(QObject* from, shell::PageId id, const QVariantMap& props = {}) {
  return view::ViewContext::instance().open(from, int(id), props);
}

}  // namespace

// Takes the container the view context holds at this moment, so the context must be attached
// before the model is made.
AccountModel::AccountModel(QObject* parent) : AccountModel(view::ViewContext::instance().container(), parent) {}

AccountModel::AccountModel(state::Container* container, QObject* parent)
    : PageModel(container, view::ViewContext::instance().presenter(), parent),
      giftCard_(defaultGiftCardEnv(container), this) {
  // Texts follow the interface language.
  connect(lang::L10nQml::instance(), &lang::L10nQml::changed, this, &AccountModel::changed);
  // Connected before the null check below, so that a model without a container still has rows and
  // follows the language.
  connect(this, &AccountModel::changed, this, &AccountModel::updateEntryRows);
  updateEntryRows();
  if (!container) return;
  auto& c = *container;
  // A new record ends the loading state and clears an earlier failure, whoever caused the cell to
  // change.
  watches_.push_back(c.watch(panel::userInfoProvider, [this](const std::optional<UserInfo>& u) {
    // A cell that empties leaves the record on show.
    if (!u) return;
    user_ = *u;
    setLoading(false, std::nullopt);
  }));
  watches_.push_back(c.watch(panel::subscribeInfoProvider, [this](const std::optional<SubscribeInfo>& s) {
    if (!s) return;
    sub_ = *s;
    setLoading(false, std::nullopt);
    updateSubscriptionStatus();
  }));
  // The values of these cells are not copied here: the getters read them again when asked, so
  // telling of the change is enough.
  const auto told = [this](const auto&) { emit changed(); };
  watches_.push_back(c.watch(actions::remoteConfigProvider, told));
  watches_.push_back(c.watch(panel::currencySymbolProvider, told));
  watches_.push_back(c.watch(actions::unpaidOrderCountProvider, told));
  watches_.push_back(c.watch(actions::openTicketCountProvider, told));
  watches_.push_back(c.watch(actions::ticketUnreadReplyProvider, told));
  watches_.push_back(c.watch(actions::isMobileViewProvider, told));
  loadDataIfNeeded();
}

// The watch callbacks capture this and write user_ and sub_, so they are dropped before those
// members are destroyed.
AccountModel::~AccountModel() { watches_.clear(); }

void AccountModel::setLoading(bool loading, std::optional<QString> error) {
  loading_ = loading;
  error_ = std::move(error);
  emit changed();
}

// The order decides: loading hides an earlier failure, and a failure hides missing records. With
// user_ set, sub_ empty and neither loading nor an error, the phase is NoMessage.
int AccountModel::phase() const {
  if (loading_) return Loading;
  if (error_) return Failed;
  if (!user_ || !sub_) return NoMessage;
  return Content;
}

// Null without a container. The returned pointer keeps the configuration alive to the end of the
// calling expression, as in storeShown(remote().get()); a raw pointer kept longer could dangle.
std::shared_ptr<const RemoteConfig> AccountModel::remote() const {
  return container() ? container()->read(actions::remoteConfigProvider) : nullptr;
}

UserCard AccountModel::card() const {
  if (!user_ || !sub_) return {};
  return userCard(*user_, *sub_, emailVisible_, storeShown(remote().get()), clock().nowMillis());
}

QString AccountModel::trafficText() const {
  const UserCard c = card();
  return c.usedText + QStringLiteral(" / ") + c.totalText;
}

std::vector<SupportEntry> AccountModel::entries() const {
  const bool mobile = container() && container()->read(actions::isMobileViewProvider);
  return supportEntries(remote().get(), mobile);
}

// Rows that come out equal are not announced, so a change that does not touch them, such as
// toggling the email, emits no supportEntriesChanged.
void AccountModel::updateEntryRows() {
  QVariantList rows = entryRows();
  if (rows == entryRows_) return;
  entryRows_ = std::move(rows);
  emit supportEntriesChanged();
}

QVariantList AccountModel::entryRows() const {
  QVariantList rows;
  // Without a container the counts are -1, which shows no badge, just as 0 does.
  const int unpaid = container() ? container()->read(actions::unpaidOrderCountProvider) : -1;
  const int open = container() ? container()->read(actions::openTicketCountProvider) : -1;
  const bool unread = container() && container()->read(actions::ticketUnreadReplyProvider);
  for (const SupportEntry e : entries()) {
    const EntryFace face = faceOf(e);
    QVariantMap row{{QStringLiteral("entry"), int(e)},
                    {QStringLiteral("icon"), QString::fromLatin1(face.icon)},
                    {QStringLiteral("title"), face.title},
                    {QStringLiteral("badgeCount"), 0},
                    {QStringLiteral("badgeDot"), false},
                    {QStringLiteral("trailingText"), QString()},
                    {QStringLiteral("card"), e == SupportEntry::GiftCard}};
    if (e == SupportEntry::Orders && unpaid >= 1) row[QStringLiteral("badgeCount")] = unpaid;
    if (e == SupportEntry::Tickets) {
      // With 3 open tickets and an unread reply the row shows the count 3 and no dot; with 0 open
      // and an unread reply it shows the dot alone.
      if (open >= 1) row[QStringLiteral("badgeCount")] = open;
      // The dot marks an unseen answer when no count shows.
      row[QStringLiteral("badgeDot")] = unread && open < 1;
    }
    if (e == SupportEntry::Invite && user_)
      row[QStringLiteral("trailingText")] = l10n().commissionBalance() + panel::formatPrice(user_->commissionBalance);
    rows.push_back(row);
  }
  return rows;
}

// Needs a container, which the constructor has checked by then. If either record is missing, the
// page loads visibly; a single cached record is not shown by itself.
void AccountModel::loadDataIfNeeded() {
  auto& c = *container();
  const auto u = c.read(panel::userInfoProvider);
  const auto s = c.read(panel::subscribeInfoProvider);
  if (!u || !s) {
    spawn([this](view::Alive) { return fetchData(false, false); });
    return;
  }
  // Cached records show at once, before the first frame, with no loading state.
  user_ = *u;
  sub_ = *s;
  setLoading(false, std::nullopt);
  updateSubscriptionStatus();
  spawn([this](view::Alive) { return fetchData(false, true); });
}

// A silent fetch shows neither loading nor failure and keeps an old record whose cell is empty; a
// visible one needs both records.
QCoro::Task<> AccountModel::fetchData(bool immediate, bool silent) {
  Q_UNUSED(immediate);  // state changes apply at once here; there is no frame to wait for
  // Taken before the first wait: afterwards this may be gone, and the token is what can still be
  // asked.
  const view::Alive alive = this->alive();
  state::Container* c = container();
  if (!c) co_return;
  if (!silent) setLoading(true, std::nullopt);
  std::exception_ptr failure;
  try {
    co_await panel::PanelAction::refreshPanelDataSilently(*c, !silent, !silent, false, silent);
    if (!alive) co_return;
    const auto u = c->read(panel::userInfoProvider);
    const auto s = c->read(panel::subscribeInfoProvider);
    // Thrown into the catch below, so that a refresh that brings no records ends like one that
    // failed.
    if (!silent && (!u || !s)) throw panel::PanelFailure(l10n().checkError());
    if (u) user_ = *u;
    if (s) sub_ = *s;
    if (!silent)
      setLoading(false, std::nullopt);
    else
      emit changed();
    updateSubscriptionStatus();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure || !alive) co_return;
  // The session check stands before the test of silent, so a background refresh can end the
  // session too.
  if (endSessionOn(failure) || silent) co_return;
  // Old content stays without a message; with nothing on show the failure is the page.
  if (!user_)
    setLoading(false, panel::loadFailureText(failure, l10n().loadUserInfoFailed()));
  else
    setLoading(false, std::nullopt);
}

// Errors stop here: fetchData calls this inside its try block, where an escaping one would turn a
// successful fetch into a failed one.
void AccountModel::updateSubscriptionStatus() {
  if (!container() || !sub_) return;
  try {
    panel::syncSubscriptionStatus(*container(), *sub_);
  } catch (...) {
  }
}

// Not silent, so the phase goes back to Loading even when content is on show.
void AccountModel::refresh() {
  spawn([this](view::Alive) { return fetchData(true, false); });
}

void AccountModel::toggleEmail() {
  emailVisible_ = !emailVisible_;
  emit changed();
}

// Started apart from the model and capturing nothing, so it does not depend on this page staying
// open.
void AccountModel::leaveExpired() {
  async::spawn([]() -> QCoro::Task<> { co_await panel::navigateToLoginAfterSessionExpired(); });
}

void AccountModel::logout() {
  spawn([this](view::Alive) { return runLogout(); });
}

QCoro::Task<> AccountModel::runLogout() {
  // Copied to a local because nothing of this may be used after the question below. A dialog
  // closed without an answer gives no value, which counts as a refusal.
  state::Container* c = container();
  if (!c) co_return;
  const auto& l = l10n();
  shell::MessageRequest ask{l.logoutConfirm(), l.logout(), l.confirmLogout(), true};
  const std::optional<bool> answer = co_await message(std::move(ask));
  if (answer != true) co_return;
  // The session ends whether or not this page is still there.
  co_await endAccountSession(*c, QString(shell::routes::login));
}

// The number is the "entry" value of a row; one that matches no case does nothing.
void AccountModel::activate(int entry, QObject* from) {
  if (!container()) return;
  switch (SupportEntry(entry)) {
    case SupportEntry::Orders:
      openPage(from, shell::PageId::Orders);
      break;
    case SupportEntry::TrafficDetail:
      openPage(from, shell::PageId::TrafficDetail);
      break;
    case SupportEntry::Tickets:
      actions::TicketUnreadState::clearGlobal(*container());
      openPage(from, shell::PageId::Tickets);
      break;
    case SupportEntry::CustomerService:
      view::ViewContext::instance().actions()->openCustomerService(from, true);
      break;
    case SupportEntry::Website:
    case SupportEntry::Group: {
      const LinkKind kind = SupportEntry(entry) == SupportEntry::Website ? LinkKind::Website : LinkKind::Group;
      spawn([this, kind](view::Alive) -> QCoro::Task<> { co_await runLink(kind); });
      break;
    }
    case SupportEntry::Invite:
      openPage(from, shell::PageId::Invite);
      break;
    case SupportEntry::Knowledge:
      openPage(from, shell::PageId::Knowledge);
      break;
    case SupportEntry::GiftCard:
      // Shown inline: its header folds it open and shut.
      giftCard_.toggle();
      break;
    case SupportEntry::ChangePassword:
      openPage(from, shell::PageId::ChangePassword);
      break;
    case SupportEntry::Tools:
      openPage(from, shell::PageId::ToolsMenu);
      break;
  }
}

// True means that the address was handed to the opener, not that it opened; before each false the
// user is told why.
QCoro::Task<bool> AccountModel::runLink(LinkKind kind) {
  const LinkTarget target = linkTarget(remote().get(), kind);
  auto& context = view::ViewContext::instance();
  if (!target.failure.isEmpty()) {
    context.notify(target.failure);
    co_return false;
  }
  const QUrl url(target.url);
  // Only web addresses leave the application; the opener's answer is not a failure.
  if (!view::isOpenableLink(url)) {
    context.notify(lang::labelWithDetail(l10n().unableToOpenLink(), target.url));
    co_return false;
  }
  context.links()->open(url);
  co_return true;
}

// Checks again what the card shows, so a call while the store is hidden or no plan is held does
// nothing; the test of sub_ guards the read of the plan's id.
void AccountModel::renew(QObject* from) {
  const UserCard c = card();
  if (!c.shopShown || !c.hasPlan || !sub_) return;
  // The detail is fetched first (a plan the panel no longer has leads to the plans tab).
  view::ViewContext::instance().actions()->openPlanDetail(from, sub_->plan.id);
}

void AccountModel::resetTraffic(QObject* from) {
  const UserCard c = card();
  if (!c.shopShown || !c.resetShown || !sub_) return;
  view::ViewContext::instance().actions()->buyTrafficReset(from, sub_->plan.id);
}

void AccountModel::buy() {
  if (!container() || !storeShown(remote().get())) return;
  actions::NavigationAction::toPage(*container(), PageLabel::plans);
}

// An invalid or false result changes nothing. After true the records are read again from the cells
// without a fetch, and an empty cell leaves the old record in place.
void AccountModel::topUpClosed(const QVariant& result) {
  if (!container() || result.toBool() != true) return;
  if (const auto u = container()->read(panel::userInfoProvider)) user_ = *u;
  if (const auto s = container()->read(panel::subscribeInfoProvider)) sub_ = *s;
  emit changed();
  updateSubscriptionStatus();
}

}  // namespace qor::account
