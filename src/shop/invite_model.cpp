/*
 * Runs the invite page: loads the invite codes and the user, lists commission records, creates,
 * copies and draws codes, and moves commission out by withdrawal or transfer. The coroutines that
 * change the model after a wait check the alive token first. A withdrawal or transfer starts with
 * a click on InviteModel, which sets a busy flag and asks for a dialog; the dialog's MoneyForm
 * then sends the request and has the page reload, and withdrawDialogClosed() or
 * transferDialogClosed() clears the flag.
 */
#include "shop/invite_model.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>

#include "base/async.h"
#include "common/time_ext.h"
#include "kit/qr/qr_code.h"
#include "l10n/app_localizations.h"
#include "l10n/messages.h"
#include "models/panel/lenient.h"
#include "panel/api_service.h"
#include "panel/config_service.h"
#include "panel/currency_symbol.h"
#include "panel/ppanel_adapters.h"
#include "panel/profile_sync.h"
#include "panel/session.h"
#include "state/container.h"
#include "view/file_picker.h"
#include "view/view_context.h"

namespace qor::shop {

namespace {

QString dateText(qint64 unixTime) {
  return dateTimeFromUnixEpoch(unixTime).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// The fixed words of the save notice: "Save" then failed or succeeded.
const QString kFailedWord = QStringLiteral("失败");
const QString kSucceededWord = QStringLiteral("成功");

// The picture is a 232-pixel square: 16 of frame on both sides of a 200-pixel code area (16 + 200
// + 16).
constexpr int kQrBox = 232;
constexpr int kQrFrame = 16;
constexpr int kQrSide = 200;

}  // namespace

InviteEnv defaultInviteEnv() {
  InviteEnv env;
  auto& api = panel::ApiService::instance();
  env.fetchInviteCodes = [&api]() -> QCoro::Task<InviteCodeResponse> { co_return co_await api.fetchInviteCodes(); };
  env.fetchUser = [&api]() -> QCoro::Task<UserInfo> { co_return (co_await api.fetchUserInfo()).data; };
  env.createInviteCode = [&api]() -> QCoro::Task<> { co_await api.createInviteCode(); };
  env.fetchCommissionDetails = [&api]() -> QCoro::Task<CommissionRecordsResponse> {
    co_return co_await api.fetchCommissionDetails();
  };
  env.fetchWithdrawConfig = [&api]() -> QCoro::Task<Json> { co_return co_await api.fetchWithdrawConfig(); };
  env.submitWithdraw = [&api](QString account, QString method) -> QCoro::Task<bool> {
    co_return co_await api.submitWithdraw(std::move(account), std::move(method));
  };
  env.transferCommission = [&api](qint64 cents) -> QCoro::Task<bool> {
    co_return co_await api.transferCommission(cents);
  };
  // Read at each call, so a link built later follows the configuration and base address of that
  // moment. With no configuration only the base address is filled in.
  env.linkSource = [&api] {
    InviteLinkSource s;
    if (const auto config = panel::ConfigService::instance().currentConfig()) {
      s.hasConfig = true;
      s.ppanel = panel::panelKindFromOssType(config->type) == panel::PanelKind::ppanel;
      s.inviteLink = config->inviteLink;
    }
    s.apiBaseUrl = api.apiBaseUrl();
    return s;
  };
  env.notify = [](const QString& text) { view::ViewContext::instance().notify(text); };
  env.copyText = [](const QString& text) {
    if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
  };
  env.sessionInvalid = [](std::exception_ptr failure) { return panel::isSessionInvalidApiError(failure); };
  env.sessionExpired = []() -> QCoro::Task<> { co_await panel::navigateToLoginAfterSessionExpired(); };
  env.saveFile = [](QString name, QByteArray bytes) -> QCoro::Task<std::optional<QString>> {
    co_return co_await view::saveFile(std::move(name), std::move(bytes));
  };
  env.formatPrice = [](qint64 cents) { return panel::formatPrice(cents); };
  return env;
}

// Draws the link's QR code centred in the white box. Text that cannot be encoded gives the blank
// box, so the caller still gets a picture.
QImage inviteQrPicture(const QString& link) {
  QImage box(kQrBox, kQrBox, QImage::Format_RGB32);
  box.fill(Qt::white);
  const auto code = kit::encodeQr(link, kit::QrLevel::medium);
  if (!code) return box;
  // Whole pixels a module, so every module is the same size.
  const int modulePixels = std::max(1, kQrSide / code->sideWithQuietZone());
  const QImage picture = kit::qrImage(*code, modulePixels, Qt::black, Qt::white);
  QPainter painter(&box);
  // A picture 185 pixels wide starts at 16 + (200 - 185) / 2 = 23, with the halving rounded down,
  // so a leftover pixel falls to the right and bottom.
  const int offset = kQrFrame + (kQrSide - picture.width()) / 2;
  painter.drawImage(std::max(0, offset), std::max(0, offset), picture);
  return box;
}

// --- The page -------------------------------------------------------------------------------

InviteModel::InviteModel(QObject* parent) : InviteModel(defaultInviteEnv(), parent) {}

InviteModel::InviteModel(InviteEnv env, QObject* parent) : PageModel(parent), env_(std::move(env)) {
  // The cents are row values but not listed as roles: the view reads the texts, and
  // retextRecords() reads the cents.
  records_.setRoles({"id", "date", "orderAmount", "commission"});
  records_.setKeyRole("id");
  // The amounts are kept in cents beside their texts, which a new currency symbol redraws.
  records_.setPageSource(
      [fetch = env_.fetchCommissionDetails, format = env_.formatPrice](int) -> QCoro::Task<kit::PanelListModel::Page> {
        const CommissionRecordsResponse answer = co_await fetch();
        kit::PanelListModel::Page page;
        for (const auto& r : answer.data)
          page.rows.push_back(QVariantMap{{QStringLiteral("id"), r.id},
                                          {QStringLiteral("date"), dateText(r.createdAt)},
                                          {QStringLiteral("orderAmount"), format(r.orderAmount)},
                                          {QStringLiteral("commission"), format(r.getAmount)},
                                          {QStringLiteral("orderCents"), r.orderAmount},
                                          {QStringLiteral("commissionCents"), r.getAmount}});
        co_return page;
      });
  follow(records_.loader());
  connect(&records_, &kit::PanelListModel::stateChanged, this, &InviteModel::changed);
  // Without a container there is no currency symbol to watch, and the texts stay as first
  // formatted.
  if (auto* c = view::ViewContext::instance().container())
    watches_.push_back(c->watch(panel::currencySymbolProvider, [this](const QString&) {
      retextRecords();
      emit changed();
    }));
}

InviteModel::~InviteModel() = default;

// Formats the kept cents anew, so the records need no second request to the panel.
void InviteModel::retextRecords() {
  const auto& rows = records_.rows();
  for (int i = 0; i < int(rows.size()); ++i) {
    const QVariantMap& row = rows[std::size_t(i)];
    records_.updateRow(
        i,
        {{QStringLiteral("orderAmount"), env_.formatPrice(row.value(QStringLiteral("orderCents")).toLongLong())},
         {QStringLiteral("commission"), env_.formatPrice(row.value(QStringLiteral("commissionCents")).toLongLong())}});
  }
}

// Emits even when the flag stays the same: callers set data_, user_ or error_ just before and rely
// on this signal to announce them.
void InviteModel::setLoading(bool loading) {
  loading_ = loading;
  emit changed();
}

QVariantList InviteModel::codes() const {
  QVariantList out;
  if (!data_) return out;
  for (const auto& c : data_->codes)
    out.push_back(QVariantMap{{QStringLiteral("id"), c.id},
                              {QStringLiteral("code"), c.code},
                              {QStringLiteral("created"), dateText(c.createdAt)}});
  return out;
}

QString InviteModel::invitedText() const {
  return QString::number(inviteStatsFrom(data_ ? data_->stat : std::vector<qint64>{}).invited);
}
QString InviteModel::rateText() const {
  return QString::number(inviteStatsFrom(data_ ? data_->stat : std::vector<qint64>{}).ratePercent) + u'%';
}
QString InviteModel::totalText() const {
  return env_.formatPrice(inviteStatsFrom(data_ ? data_->stat : std::vector<qint64>{}).totalCents);
}
QString InviteModel::pendingText() const {
  return env_.formatPrice(inviteStatsFrom(data_ ? data_->stat : std::vector<qint64>{}).pendingCents);
}
// Three cases: no user yet shows a formatted zero, a user without a balance shows the unknown
// text, and otherwise the balance is formatted.
QString InviteModel::balanceText() const {
  if (!user_) return env_.formatPrice(0);
  return user_->balance ? env_.formatPrice(*user_->balance) : l10n().unknown();
}
QString InviteModel::commissionText() const { return env_.formatPrice(commissionCents()); }
QString InviteModel::commissionLine() const { return l10n().currentCommissionBalance() + u':' + commissionText(); }

QString InviteModel::currencySymbol() const {
  auto* c = view::ViewContext::instance().container();
  return c ? c->read(panel::currencySymbolProvider) : QStringLiteral("¥");
}

void InviteModel::start() { fetchData(); }

void InviteModel::fetchData() {
  spawn([this](view::Alive) { return runFetchData(); });
}

// Loads the codes and the user one after the other and stores them together, so a failure of
// either leaves the former pair in place. An expired session goes to the login page and sets no
// error text; other failures fill error_.
QCoro::Task<> InviteModel::runFetchData() {
  const view::Alive alive = this->alive();
  loading_ = true;
  error_.clear();
  emit changed();
  std::exception_ptr failure;
  try {
    InviteCodeResponse data = co_await env_.fetchInviteCodes();
    UserInfo user = co_await env_.fetchUser();
    if (!alive) co_return;
    data_ = std::move(data);
    user_ = std::move(user);
    setLoading(false);
    co_return;
  } catch (...) {
    // Kept for after the handler, because C++ does not allow co_await inside a catch block and the
    // session path has to wait.
    failure = std::current_exception();
  }
  if (!alive) co_return;
  if (env_.sessionInvalid(failure)) {
    co_await env_.sessionExpired();
    co_return;
  }
  error_ = panel::failureTextOf(failure);
  setLoading(false);
}

void InviteModel::refresh() {
  fetchData();
  // The records are asked for again just when they are already held; otherwise setCurrentTab()
  // loads them on a visit to their tab.
  if (recordsHeld()) fetchRecords();
}

void InviteModel::pullRefresh() {
  spawn([this](view::Alive) { return runPullRefresh(); });
}

// Runs the two loads in sequence, so pullRefreshing_ stays set until both have ended. A second
// pull meanwhile returns at once.
QCoro::Task<> InviteModel::runPullRefresh() {
  if (pullRefreshing_) co_return;
  const view::Alive alive = this->alive();
  pullRefreshing_ = true;
  emit changed();
  co_await runFetchData();
  if (!alive) co_return;
  if (recordsHeld()) co_await runFetchRecords();
  if (!alive) co_return;
  pullRefreshing_ = false;
  emit changed();
}

void InviteModel::createCode() {
  spawn([this](view::Alive) { return runCreateCode(); });
}

QCoro::Task<> InviteModel::runCreateCode() {
  if (createGuard_.tooSoon()) {
    env_.notify(l10n().createInviteCodeBusy());
    co_return;
  }
  // A failed attempt starts the wait too.
  createGuard_.record();
  const view::Alive alive = this->alive();
  loading_ = true;
  error_.clear();
  emit changed();
  QString failure;
  try {
    co_await env_.createInviteCode();
  } catch (...) {
    failure = panel::failureTextOf(std::current_exception());
    // An empty string means success below, so a failure without words must get some here.
    if (failure.isEmpty()) failure = l10n().createInviteCodeFailed();
  }
  if (!alive) co_return;
  if (!failure.isEmpty()) {
    error_ = failure;
    setLoading(false);
    env_.notify(lang::labelWithDetail(l10n().createInviteCodeFailed(), failure));
    co_return;
  }
  co_await runFetchData();
  if (!alive) co_return;
  // Reports the creation alone: a reload that failed has set error_ by itself, and this notice
  // still appears.
  env_.notify(l10n().createInviteCodeSuccess());
}

QString InviteModel::linkFor(const QString& code) const { return inviteLinkFor(code, env_.linkSource()); }

void InviteModel::copyCode(const QString& code) {
  const auto text = inviteCopyText(code, env_.linkSource());
  if (!text) {
    env_.notify(lang::labelWithDetail(l10n().copyInviteCodeFailed(), l10n().cannotGetConfigError()));
    return;
  }
  env_.copyText(*text);
  env_.notify(l10n().copyInviteCodeSuccess());
}

void InviteModel::saveQr(const QString& code, QObject* dialog) {
  spawn([this, code, d = QPointer<QObject>(dialog)](view::Alive) { return runSaveQr(code, d); });
}

QCoro::Task<> InviteModel::runSaveQr(QString code, QPointer<QObject> dialog) {
  const view::Alive alive = this->alive();
  QByteArray png;
  {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A failed encoding may leave partial bytes; an emptied array marks it, and nothing is then
    // offered for saving.
    if (!inviteQrPicture(linkFor(code)).save(&buffer, "PNG")) png.clear();
  }
  if (png.isEmpty() || !dialog) co_return;
  std::optional<QString> path;
  QString failure;
  bool failed = false;
  try {
    path = co_await env_.saveFile(inviteImageFileName(code), png);
  } catch (...) {
    failed = true;
    failure = panel::failureTextOf(std::current_exception());
  }
  if (!alive || !dialog) co_return;
  // Sent on success, on failure and when no path came back; a dialog that is gone gets neither
  // this nor the notice.
  emit qrSaveDone(dialog.data());
  if (failed)
    env_.notify(lang::labelWithDetail(l10n().save() + kFailedWord, failure));
  else
    env_.notify(l10n().save() + (path ? kSucceededWord : kFailedWord));
}

void InviteModel::setCurrentTab(int index) {
  if (index == currentTab_) return;
  currentTab_ = index;
  emit changed();
  // The records load on the first visit, and again on a visit after a failed load.
  if (currentTab_ == 1 && !recordsHeld() && !records_.loading()) fetchRecords();
}

void InviteModel::fetchRecords() { records_.refresh(); }

QCoro::Task<> InviteModel::runFetchRecords() { co_await records_.loader()->fetch(kit::PanelLoader::Ask::load); }

void InviteModel::withdrawClicked() {
  spawn([this](view::Alive) { return runWithdrawClick(); });
}

// Asks the panel for the withdrawal methods and opens the dialog with them. A click that is too
// early, already being served or without commission to withdraw ends before any request.
QCoro::Task<> InviteModel::runWithdrawClick() {
  if (withdrawGuard_.tooSoon()) {
    env_.notify(l10n().operationTooFrequent());
    co_return;
  }
  if (withdrawBusy_ || commissionZero()) co_return;
  // Recorded only past the checks: a click with no commission does not start the wait.
  withdrawGuard_.record();
  withdrawBusy_ = true;
  emit changed();
  const view::Alive alive = this->alive();
  QStringList methods;
  QString failure;
  bool failed = false;
  try {
    const Json config = co_await env_.fetchWithdrawConfig();
    if (!alive) co_return;
    // An answer that is no object gives end(), so the next check covers a wrong shape, a missing
    // key and a non-array value alike.
    const auto it = config.is_object() ? config.find("withdraw_methods") : config.end();
    // Caught just below, so a malformed answer takes the same path as a failed request.
    if (it == config.end() || !it->is_array()) throw panel::PanelFailure(l10n().getWithdrawConfigFailedFormatError());
    for (const auto& m : *it) methods << panel::textForm(m);
  } catch (...) {
    failed = true;
    failure = panel::failureTextOf(std::current_exception());
  }
  if (!alive) co_return;
  // An empty list is a valid answer and is taken as withdrawal being switched off; it gets its own
  // notice, without a failure text.
  if (failed || methods.isEmpty()) {
    env_.notify(failed ? l10n().getWithdrawConfigFailed() + u':' + failure : l10n().disableWithdraw());
    withdrawBusy_ = false;
    emit changed();
    co_return;
  }
  // Busy until the dialog closes.
  emit openWithdrawDialog(methods);
}

void InviteModel::transferClicked() { runTransferClick(); }

// Needs no request: the amount is checked against the commission later, in TransferForm. The busy
// flag stays set until transferDialogClosed() is called, and no second dialog is asked for
// meanwhile.
void InviteModel::runTransferClick() {
  if (transferGuard_.tooSoon()) {
    env_.notify(l10n().operationTooFrequent());
    return;
  }
  if (transferBusy_ || commissionZero()) return;
  transferGuard_.record();
  transferBusy_ = true;
  emit changed();
  emit openTransferDialog();
}

// Must be called however the dialog ends, or later withdraw clicks do nothing.
void InviteModel::withdrawDialogClosed() {
  withdrawBusy_ = false;
  emit changed();
}

void InviteModel::transferDialogClosed() {
  transferBusy_ = false;
  emit changed();
}

// --- The dialogs' forms ---------------------------------------------------------------------

void MoneyForm::setPage(InviteModel* page) {
  if (page == page_) return;
  page_ = page;
  emit changed();
}

// The token given by run() passes through attempt() to send(), which checks it after the request.
bool MoneyForm::submit() {
  return run([this](view::Alive alive) { return attempt(std::move(alive)); });
}

// Shared by both forms: sends the request, then reports, reloads and finishes, or reports the
// failure and leaves the form unfinished. page_ must be set, which both attempt() versions check
// first. The page pointer and the environment are copied because form and page may go away during
// the wait.
QCoro::Task<> MoneyForm::send(view::Alive alive, std::function<QCoro::Task<bool>(const InviteEnv&)> request,
                              Texts texts) {
  QPointer<InviteModel> page = page_;
  const InviteEnv env = page->env();
  bool ok = false;
  std::optional<QString> failure;
  try {
    ok = co_await request(env);
  } catch (...) {
    failure = panel::failureTextOf(std::current_exception());
  }
  // A dialog or page gone meanwhile shows nothing and reloads nothing.
  if (!page || !alive) co_return;
  if (ok) {
    env.notify(texts.done);
    page->reloadAfterMoney();
    emit finished();
    co_return;
  }
  // A throw has a reason to append, a plain false has none. With failed "X", beforeReason ": " and
  // reason "Y" the notice reads "X: Y".
  env.notify(failure ? texts.failed + texts.beforeReason + *failure : texts.failed);
}

void WithdrawForm::setMethods(const QStringList& methods) {
  methods_ = methods;
  // A choice still on offer is kept; otherwise the first method is taken, or an empty text when
  // the list is empty.
  if (!methods_.contains(method_)) method_ = methods_.value(0);
  emit changed();
}

void WithdrawForm::setMethod(const QString& method) {
  if (method == method_) return;
  method_ = method;
  errorText_.clear();
  emit changed();
}

void WithdrawForm::setAccount(const QString& account) {
  if (account == account_) return;
  account_ = account;
  // An edit removes the error of the previous attempt, which no longer fits the input.
  errorText_.clear();
  emit changed();
}

// A blank account is reported inside the form through errorText_; request failures go out as
// notices from send().
QCoro::Task<> WithdrawForm::attempt(view::Alive alive) {
  if (!page_) co_return;
  const QString account = account_.trimmed();
  if (account.isEmpty()) {
    errorText_ = l10n().pleaseInputCollectionAccount();
    emit changed();
    co_return;
  }
  errorText_.clear();
  // Named before the await: GCC 12 destroys temporaries of an awaited call twice.
  std::function<QCoro::Task<bool>(const InviteEnv&)> request = [account, method = method_](const InviteEnv& env) {
    return env.submitWithdraw(account, method);
  };
  Texts texts{l10n().withdrawSubmit(), l10n().withdrawFailed(), QStringLiteral(":")};
  co_await send(std::move(alive), std::move(request), std::move(texts));
}

void TransferForm::setAmount(const QString& amount) {
  if (amount == amount_) return;
  amount_ = amount;
  emit changed();
}

QCoro::Task<> TransferForm::attempt(view::Alive alive) {
  if (!page_) co_return;
  const InviteEnv env = page_->env();
  // Checked against the page's commission at the time of submitting; what is sent is
  // checked.cents, not the typed text.
  const TransferAmount checked = checkTransferAmount(amount_, page_->commissionCents());
  if (checked.check == TransferCheck::noAmount) {
    env.notify(l10n().pleaseInputAmount());
    co_return;
  }
  if (checked.check == TransferCheck::overBalance) {
    env.notify(l10n().amountMoreThanBalance());
    co_return;
  }
  std::function<QCoro::Task<bool>(const InviteEnv&)> request = [cents = checked.cents](const InviteEnv& env) {
    return env.transferCommission(cents);
  };
  Texts texts{l10n().transferSuccess(), l10n().transferFailed(), QStringLiteral(": ")};
  co_await send(std::move(alive), std::move(request), std::move(texts));
}

}  // namespace qor::shop
