/*
 * Runs the ticket list, one ticket's conversation and the new-ticket form as models that QML reads
 * through properties and the changed() signal. In the list, the page source fills both the rows
 * and fetched_, and placed() then derives the badge, the dots and the poll from them. In the
 * conversation, loaded answers enter through place(), which replaces ticket_ and lets followPoll()
 * decide whether to go on polling. Both watch the application's lifecycle through one helper and
 * hold user actions back with an ActionGuard. Panel requests made by actions run in coroutines
 * that catch failures and report them as notices or as the form's error text.
 */
#include "support/ticket_models.h"

#include "actions/action_cells.h"
#include "actions/ticket_badge.h"
#include "base/async.h"
#include "base/failure.h"
#include "kit/frame/frame_rules.h"
#include "l10n/app_localizations.h"
#include "panel/api_service.h"
#include "panel/profile_sync.h"

namespace qor::support {

namespace {

panel::ApiService& api() { return panel::ApiService::instance(); }

// Resumed and inactive-or-paused, the two states the polls follow.
std::pair<bool, bool> lifecycleOf(const std::optional<actions::AppLifecycleState>& s) {
  using S = actions::AppLifecycleState;
  // An unknown state gives false for both, as does any state outside the three named here. The
  // models read that pair as no news and keep their last resumed_.
  if (!s) return {false, false};
  return {*s == S::resumed, *s == S::inactive || *s == S::paused};
}

// The models keep the returned subscriptions in watches_, beside the state the callback changes.
// Without a container nothing is watched, so resumed_ keeps its initial true and polling goes on
// as if the page were in front.
std::vector<state::Subscription> watchLifecycle(state::Container* c, std::function<void(bool, bool)> fn) {
  std::vector<state::Subscription> out;
  if (!c) return out;
  out.push_back(c->cell(actions::appLifecycleStateProvider)
                    .watch([fn = std::move(fn)](const std::optional<actions::AppLifecycleState>& s) {
                      const auto [resumed, inactive] = lifecycleOf(s);
                      fn(resumed, inactive);
                    }));
  return out;
}

// The part of a failure a notice shows after "<what failed>:".
QString reasonOf(std::exception_ptr failure) {
  return qor::failureText(std::move(failure), l10n().serverReturnedError());
}

}  // namespace

// --- TicketListModel --------------------------------------------------------------

TicketListModel::TicketListModel(QObject* parent) : PageModel(parent) { setUp(); }

TicketListModel::TicketListModel(state::Container* container, shell::Presenter* presenter, QObject* parent)
    : PageModel(container, presenter, parent) {
  setUp();
}

TicketListModel::~TicketListModel() = default;

void TicketListModel::setUp() {
  // These names must match the keys of the rows built in the page source below; showDots() also
  // looks up "ticketId" and "unread" by name.
  list_.setRoles(
      {"ticketId", "subject", "levelText", "tone", "statusText", "pending", "createdText", "lastMessage", "unread"});
  list_.setKeyRole("ticketId");
  follow(list_.loader());
  list_.loader()->setFallbackText(l10n().getTicketListFailed());
  // The source outlives nothing of the model but the shared list it fills.
  list_.setPageSource([fetched = fetched_](int) -> QCoro::Task<kit::PanelListModel::Page> {
    std::vector<Ticket> answer = co_await api().fetchTickets();
    kit::PanelListModel::Page page;
    for (const auto& t : answer) {
      // Stays empty when the ticket carries no messages, so the row still has its "lastMessage"
      // key.
      QString last;
      if (t.messages && !t.messages->empty()) last = t.messages->back().message;
      page.rows.push_back(QVariantMap{{QStringLiteral("ticketId"), t.id},
                                      {QStringLiteral("subject"), t.subject},
                                      {QStringLiteral("levelText"), t.levelText()},
                                      {QStringLiteral("tone"), levelTone(t.level)},
                                      {QStringLiteral("statusText"), t.statusText()},
                                      {QStringLiteral("pending"), t.status == 0},
                                      {QStringLiteral("createdText"), formatDateTime(t.createdAt)},
                                      {QStringLiteral("lastMessage"), last},
                                      {QStringLiteral("unread"), actions::TicketUnreadState::isUnread(t)}});
    }
    *fetched = std::move(answer);
    // The shared list is filled before the page is returned, because placed() reads the tickets
    // from it and not from the rows. The move comes after the loop, which still needs the answer.
    co_return page;
  });
  connect(list_.loader(), &kit::PanelLoader::placed, this, &TicketListModel::placed);
  // A failed first load uses up firstLoad_, so a later refresh that succeeds doesn't count as the
  // first and leaves polls_ false.
  connect(list_.loader(), &kit::PanelLoader::failed, this, [this] { firstLoad_ = false; });
  connect(list_.loader(), &kit::PanelLoader::stateChanged, this, &TicketListModel::changed);
  watches_ = support::watchLifecycle(container(),
                                     [this](bool resumed, bool inactive) { lifecycleChanged(resumed, inactive); });
}

QVariantList TicketListModel::tickets() const {
  QVariantList out;
  for (const auto& row : list_.rows()) out.push_back(row);
  return out;
}

void TicketListModel::start() {
  if (started_) return;
  started_ = true;
  // Raised before the loader starts, since placed() and the failure handler both consume it. The
  // started_ check above keeps a second call from raising it again.
  firstLoad_ = true;
  list_.loader()->start();
}

void TicketListModel::refresh() { list_.loader()->load(); }

void TicketListModel::placed() {
  // Reads the flag and clears it in one step, so only one answer can count as the first.
  const bool first = std::exchange(firstLoad_, false);
  if (first) unread_.clear();
  // Dots only come with loads; one goes when its card is opened or its ticket closed.
  for (const auto& t : *fetched_)
    if (actions::TicketUnreadState::isUnread(t)) unread_.insert(t.id);
  if (container()) actions::TicketUnreadState::update(*container(), *fetched_);
  showDots();
  // Only a first load that succeeded starts the poll.
  if (first) polls_ = true;
  // When the first answer arrives in the background, only polls_ is noted, and lifecycleChanged()
  // can start the poll on return.
  if (first && resumed_) list_.loader()->poll(kPollMs);
  emit changed();
}

// Brings the rows into line with unread_, which outranks the flag a load wrote. If ticket 7 had a
// dot and the next load no longer finds it unread, its row arrives with false, 7 is still in the
// set, and the row is set back to true. Rows that already agree are not updated.
void TicketListModel::showDots() {
  const auto& rows = list_.rows();
  for (int i = 0; i < int(rows.size()); ++i) {
    const bool dot = unread_.count(rows[std::size_t(i)].value(QStringLiteral("ticketId")).toLongLong()) > 0;
    if (rows[std::size_t(i)].value(QStringLiteral("unread")).toBool() != dot)
      list_.updateRow(i, {{QStringLiteral("unread"), dot}});
  }
}

void TicketListModel::lifecycleChanged(bool resumed, bool inactive) {
  // With both flags false the last known state stands, and the poll is neither started nor stopped
  // below.
  if (resumed || inactive) resumed_ = resumed;
  auto* loader = list_.loader();
  if (resumed) {
    if (polls_ && loader->error().isEmpty() && list_.count() > 0) loader->poll(kPollMs);
  } else if (inactive) {
    loader->poll(0);
  }
  emit changed();
}

// A true result leaves creating_ set until createEnded() is called, so the page must call that
// however the form ends. Testing creating_ before the guard keeps a press made while the form is
// open from using up the interval. The guard is shared with closing: after a create at 0 ms, a
// close at 1500 ms is refused.
bool TicketListModel::beginCreate() {
  if (creating_) return false;
  if (!guard_.tryTake()) return false;
  creating_ = true;
  emit changed();
  return true;
}

void TicketListModel::createEnded(const QVariant& created) {
  // An empty or invalid value converts to false and counts as a form closed without a ticket.
  if (!created.toBool()) {
    creating_ = false;
    emit changed();
    return;
  }
  async::spawn([this, alive = alive()]() -> QCoro::Task<> {
    // creating_ stays true until this reload has ended, so the create button can't open another
    // form in between, and the success notice follows the reload.
    co_await list_.loader()->fetch(kit::PanelLoader::Ask::load);
    if (!alive) co_return;
    notify(l10n().ticketCreatedSuccessfully());
    creating_ = false;
    emit changed();
  });
}

void TicketListModel::closeTicketId(qint64 ticketId) {
  if (!guard_.tryTake()) return;
  if (closing_ || !presenter()) return;
  async::spawn([this, ticketId, alive = alive(), presenter = presenter()]() -> QCoro::Task<> {
    shell::MessageRequest request{l10n().confirmCloseTicket(), l10n().closeTicket(), l10n().confirm(), true};
    // Only a definite true goes on. A false or empty answer ends here, before closing_ is raised
    // and before the panel is asked.
    const auto answer = co_await presenter->message(request);
    if (!alive || answer != std::optional<bool>(true)) co_return;
    closing_ = true;
    emit changed();
    bool ok = false;
    // Holding the exception past the catch block lets a thrown error, a refusal and a success all
    // reach the one reset of closing_ at the end.
    std::exception_ptr failure;
    try {
      ok = co_await api().closeTicket(ticketId);
    } catch (...) {
      failure = std::current_exception();
    }
    if (!alive) co_return;
    if (failure) {
      notify(reasonOf(failure), true);
    } else if (!ok) {
      notify(l10n().closeTicketFailedServerError(), true);
    } else {
      // Removed before the reload, because the placed() that follows draws the dots from this set.
      // The dot returns only if the loaded ticket still counts as unread.
      unread_.erase(ticketId);
      co_await list_.loader()->fetch(kit::PanelLoader::Ask::load);
      if (!alive) co_return;
      notify(l10n().ticketClosed());
    }
    closing_ = false;
    emit changed();
  });
}

void TicketListModel::openedId(qint64 ticketId) {
  // The rows are touched only when the id was in the set. A later load can add it again if the
  // ticket still counts as unread.
  if (unread_.erase(ticketId)) showDots();
}

// --- TicketDetailModel ------------------------------------------------------------

TicketDetailModel::TicketDetailModel(QObject* parent) : PageModel(parent) { setUp(); }

TicketDetailModel::TicketDetailModel(state::Container* container, shell::Presenter* presenter, QObject* parent)
    : PageModel(container, presenter, parent) {
  setUp();
}

TicketDetailModel::~TicketDetailModel() = default;

void TicketDetailModel::setUp() {
  follow(&loader_);
  loader_.setFallbackText(l10n().getTicketDetailFailed());
  // The id is read when the fetch starts; the answer goes through place() only.
  loader_.setSource<Ticket>([this] { return api().fetchTicketDetail(ticketId_); },
                            [this](Ticket ticket) { place(std::move(ticket)); });
  connect(&loader_, &kit::PanelLoader::stateChanged, this, &TicketDetailModel::changed);
  watches_ = support::watchLifecycle(container(), [this](bool r, bool i) { lifecycleChanged(r, i); });
}

// Changes the id alone and loads nothing, so the page has to set it before start(); a later change
// shows only after another load.
void TicketDetailModel::setTicketId(qint64 id) {
  if (id == ticketId_) return;
  ticketId_ = id;
  emit changed();
}

QString TicketDetailModel::levelTone() const {
  // The conversation's header marks only the raised levels; the low one stays plain.
  if (ticket_ && (ticket_->level == 1 || ticket_->level == 2)) return support::levelTone(ticket_->level);
  return QStringLiteral("surface");
}

QVariantList TicketDetailModel::messages() const {
  QVariantList out;
  if (!ticket_ || !ticket_->messages) return out;
  for (const auto& m : *ticket_->messages)
    out.push_back(QVariantMap{{QStringLiteral("text"), m.message},
                              {QStringLiteral("isMe"), m.isMe},
                              {QStringLiteral("timeText"), formatMessageTime(m.createdAt)}});
  return out;
}

int TicketDetailModel::messageCount() const {
  return ticket_ && ticket_->messages ? static_cast<int>(ticket_->messages->size()) : 0;
}

void TicketDetailModel::place(Ticket ticket) {
  // Must be read before ticket_ is replaced. The first answer scrolls to the end even without
  // messages; after that only growth does: going from 3 messages to 4 scrolls, while a poll that
  // finds 3 again leaves the reader's position alone.
  const bool first = !ticket_.has_value();
  ticket_ = std::move(ticket);
  const int count = messageCount();
  const bool grew = count > lastMessageCount_;
  lastMessageCount_ = count;
  followPoll();
  emit changed();
  if (first || grew) emit scrollToEnd();
}

// Calls poll() only when the wanted state differs from the current one, so an answer that leaves
// the ticket pending doesn't set the poll again. Before the first answer pending() is false, so
// nothing polls yet.
void TicketDetailModel::followPoll() {
  const bool wanted = pending() && resumed_;
  if (wanted != loader_.polling()) loader_.poll(wanted ? kPollMs : 0);
}

void TicketDetailModel::lifecycleChanged(bool resumed, bool inactive) {
  if (resumed || inactive) resumed_ = resumed;
  followPoll();
  emit changed();
}

void TicketDetailModel::reply(const QString& text) {
  // replying_ is tested first, so a press during a running reply doesn't use up the guard's
  // interval.
  if (replying_ || !guard_.tryTake()) return;
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return;
  replying_ = true;
  emit changed();
  async::spawn([this, trimmed, alive = alive()]() -> QCoro::Task<> {
    bool ok = false;
    std::exception_ptr failure;
    try {
      ok = co_await api().replyTicket(ticketId_, trimmed);
    } catch (...) {
      failure = std::current_exception();
    }
    if (!alive) co_return;
    // A thrown error and a plain refusal end alike; they differ only in the reason after the
    // colon.
    if (failure || !ok) {
      // The text stays in the field for another attempt.
      notify(l10n().replyFailed() + u':' + (failure ? reasonOf(failure) : l10n().serverReturnedError()), true);
      replying_ = false;
      emit changed();
      co_return;
    }
    // Sent as soon as the panel accepts the reply, before the reload, so the field is cleared even
    // if that reload fails.
    emit replySent();
    // A load, not a poll: a read already out may predate the reply and is dropped.
    co_await loader_.fetch(kit::PanelLoader::Ask::load);
    if (!alive) co_return;
    if (!loader_.error().isEmpty()) notify(l10n().replyFailed() + u':' + reasonOf(loader_.failure()), true);
    replying_ = false;
    emit changed();
  });
}

void TicketDetailModel::closeTicket() {
  if (!guard_.tryTake()) return;
  async::spawn([this, alive = alive()]() -> QCoro::Task<> {
    bool ok = false;
    std::exception_ptr failure;
    try {
      ok = co_await api().closeTicket(ticketId_);
    } catch (...) {
      failure = std::current_exception();
    }
    if (!alive) co_return;
    if (failure || !ok) {
      notify(l10n().failedToCloseTicket() + u':' + (failure ? reasonOf(failure) : l10n().serverReturnedError()), true);
      co_return;
    }
    // Any status but 0 makes pending() false, so setting it here lets followPoll() stop the poll
    // at once, without reading the ticket again. The order of these two lines matters.
    if (ticket_) ticket_->status = 1;
    followPoll();
    notify(l10n().ticketClosed());
    emit changed();
    // Comes last, so that a page closing on this signal finds the status, the poll and the
    // properties already up to date.
    emit closed();
  });
}

// --- NewTicketForm ----------------------------------------------------------------

NewTicketForm::NewTicketForm(QObject* parent) : PageModel(parent) {}

NewTicketForm::NewTicketForm(state::Container* container, shell::Presenter* presenter, QObject* parent)
    : PageModel(container, presenter, parent) {}

void NewTicketForm::setSubject(const QString& v) {
  const QString next = kit::limitEdit(subject_, v, kSubjectLimit);
  // An edit that limitEdit() turns back into the held text counts as no change: the error stays
  // and no signal goes out.
  if (next == subject_) return;
  subject_ = next;
  subjectError_.clear();
  emit changed();
}

void NewTicketForm::setLevel(int v) {
  // Values outside 0 to 2 become 0, not the nearest bound: 3 gives 0, not 2.
  const int next = v >= 0 && v <= 2 ? v : 0;
  if (next == level_) return;
  level_ = next;
  emit changed();
}

void NewTicketForm::setMessage(const QString& v) {
  const QString next = kit::limitEdit(message_, v, kMessageLimit);
  if (next == message_) return;
  message_ = next;
  messageError_.clear();
  emit changed();
}

// The position in this list is the level itself, which is sent to the panel as it stands, so the
// order must stay low, medium, high.
QVariantList NewTicketForm::levels() const {
  return {QVariantMap{{QStringLiteral("label"), l10n().low()}, {QStringLiteral("icon"), QString()}},
          QVariantMap{{QStringLiteral("label"), l10n().medium()}, {QStringLiteral("icon"), QString()}},
          QVariantMap{{QStringLiteral("label"), l10n().high()}, {QStringLiteral("icon"), QString()}}};
}

// Checks both fields even when the first fails, so both errors show at once. Text made only of
// spaces counts as empty, and a field that passes loses its old error.
bool NewTicketForm::validate() {
  subjectError_ = subject_.trimmed().isEmpty() ? l10n().pleaseInputTicketTitle() : QString();
  messageError_ = message_.trimmed().isEmpty() ? l10n().pleaseInputTicketContent() : QString();
  emit changed();
  return subjectError_.isEmpty() && messageError_.isEmpty();
}

void NewTicketForm::submit() {
  // Drops the result of submitNow(); QML learns of it through done() and the error properties.
  async::spawn([this]() -> QCoro::Task<> { co_await submitNow(); });
}

QCoro::Task<bool> NewTicketForm::submitNow() {
  // submitting_ is tested before validate(), so a second press during a request neither sends
  // again nor touches the field errors.
  if (submitting_ || !validate()) co_return false;
  submitting_ = true;
  error_.clear();
  emit changed();
  const auto alive = this->alive();
  bool ok = false;
  std::exception_ptr failure;
  try {
    // Trims copies for the request only; the fields keep the text exactly as typed.
    const QString subject = subject_.trimmed();
    const QString message = message_.trimmed();
    ok = co_await api().createTicket(subject, level_, message);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive) co_return ok;
  submitting_ = false;
  // A refused ticket keeps what was typed, so nothing has to be written again.
  if (failure)
    error_ = reasonOf(failure);
  else if (!ok)
    error_ = l10n().createTicketFailedServerError();
  emit changed();
  // done() follows changed(), so its listeners find submitting_ already false. It is emitted only
  // for a created ticket, the same case in which the result is true.
  if (ok && !failure) emit done();
  co_return ok && !failure;
}

}  // namespace qor::support
