#pragma once
// The invitation and commission page: the invite data and the user loaded together,
// the statistics, the invite codes (create, copy, QR code saved as a picture), the
// account card with Transfer and Withdraw, and the commission records tab, loaded
// on its first visit. The withdraw and transfer dialogs each keep their own form.

#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "base/record.h"
#include "kit/collection/panel_list_model.h"
#include "models/panel/support.h"
#include "models/panel/user.h"
#include "shop/invite_rules.h"
#include "state/cell.h"
#include "view/page_model.h"

namespace qor::shop {

// What the page reaches outside itself; tests give their own. Panel calls throw a
// failure with a text fit to show.
struct InviteEnv {
  std::function<QCoro::Task<InviteCodeResponse>()> fetchInviteCodes;
  std::function<QCoro::Task<UserInfo>()> fetchUser;
  std::function<QCoro::Task<>()> createInviteCode;
  std::function<QCoro::Task<CommissionRecordsResponse>()> fetchCommissionDetails;
  std::function<QCoro::Task<Json>()> fetchWithdrawConfig;
  std::function<QCoro::Task<bool>(QString account, QString method)> submitWithdraw;
  std::function<QCoro::Task<bool>(qint64 cents)> transferCommission;
  std::function<InviteLinkSource()> linkSource;
  std::function<void(const QString&)> notify;
  std::function<void(const QString&)> copyText;
  // A failure that means the session ended, and what follows it (to the sign-in).
  std::function<bool(std::exception_ptr)> sessionInvalid;
  std::function<QCoro::Task<>()> sessionExpired;
  // Asks where to save and writes; the path, or none when cancelled.
  std::function<QCoro::Task<std::optional<QString>>(QString name, QByteArray bytes)> saveFile;
  std::function<QString(qint64 cents)> formatPrice;
};
InviteEnv defaultInviteEnv();

// The saved QR picture: the code of `link` black on white, 200 pixels with its quiet
// zone, in a 232 pixel white box (a 16 pixel frame). A text that cannot be encoded
// leaves the box empty.
QImage inviteQrPicture(const QString& link);

class InviteModel : public qor::view::PageModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(QString error READ error NOTIFY changed)
  Q_PROPERTY(bool hasData READ hasData NOTIFY changed)
  // {id, code, created} in the order received.
  Q_PROPERTY(QVariantList codes READ codes NOTIFY changed)
  Q_PROPERTY(int codeCount READ codeCount NOTIFY changed)
  // Fewer than ten codes: the create button shows.
  Q_PROPERTY(bool createShown READ createShown NOTIFY changed)
  Q_PROPERTY(QString invitedText READ invitedText NOTIFY changed)
  Q_PROPERTY(QString rateText READ rateText NOTIFY changed)
  Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
  Q_PROPERTY(QString pendingText READ pendingText NOTIFY changed)
  Q_PROPERTY(bool hasUser READ hasUser NOTIFY changed)
  Q_PROPERTY(QString balanceText READ balanceText NOTIFY changed)
  Q_PROPERTY(QString commissionText READ commissionText NOTIFY changed)
  // "Current commission balance:" and the amount, as both dialogs show it.
  Q_PROPERTY(QString commissionLine READ commissionLine NOTIFY changed)
  Q_PROPERTY(bool commissionZero READ commissionZero NOTIFY changed)
  Q_PROPERTY(bool transferBusy READ transferBusy NOTIFY changed)
  Q_PROPERTY(bool withdrawBusy READ withdrawBusy NOTIFY changed)
  Q_PROPERTY(bool transferEnabled READ transferEnabled NOTIFY changed)
  Q_PROPERTY(bool withdrawEnabled READ withdrawEnabled NOTIFY changed)
  Q_PROPERTY(QString currencySymbol READ currencySymbol NOTIFY changed)
  Q_PROPERTY(int currentTab READ currentTab WRITE setCurrentTab NOTIFY changed)
  // Roles id, date, orderAmount, commission, in the order received.
  Q_PROPERTY(qor::kit::PanelListModel* records READ records CONSTANT)
  Q_PROPERTY(bool refreshEnabled READ refreshEnabled NOTIFY changed)
  Q_PROPERTY(bool pullRefreshing READ pullRefreshing NOTIFY changed)

 public:
  explicit InviteModel(QObject* parent = nullptr);
  InviteModel(InviteEnv env, QObject* parent = nullptr);
  ~InviteModel() override;

  bool loading() const { return loading_; }
  QString error() const { return error_; }
  bool hasData() const { return data_.has_value(); }
  QVariantList codes() const;
  int codeCount() const { return data_ ? int(data_->codes.size()) : 0; }
  bool createShown() const { return codeCount() < kMaxInviteCodes; }
  QString invitedText() const;
  QString rateText() const;
  QString totalText() const;
  QString pendingText() const;
  bool hasUser() const { return user_.has_value(); }
  QString balanceText() const;
  QString commissionText() const;
  QString commissionLine() const;
  bool commissionZero() const { return !user_ || user_->commissionBalance == 0; }
  bool transferBusy() const { return transferBusy_; }
  bool withdrawBusy() const { return withdrawBusy_; }
  bool transferEnabled() const { return !commissionZero() && !transferBusy_; }
  bool withdrawEnabled() const { return !commissionZero() && !withdrawBusy_; }
  QString currencySymbol() const;
  int currentTab() const { return currentTab_; }
  void setCurrentTab(int index);
  kit::PanelListModel* records() { return &records_; }
  const kit::PanelListModel* records() const { return &records_; }
  bool recordsHeld() const { return records_.loaded(); }
  bool refreshEnabled() const { return !loading_ && !records_.loading(); }
  bool pullRefreshing() const { return pullRefreshing_; }
  qint64 commissionCents() const { return user_ ? user_->commissionBalance : 0; }
  const InviteEnv& env() const { return env_; }

  // The first load, once the page shows.
  Q_INVOKABLE void start();
  Q_INVOKABLE void fetchData();
  // The title bar's refresh: both reloads at once (the records only when held).
  Q_INVOKABLE void refresh();
  // Pulling the page down: the data, then the records when they were loaded before,
  // one after the other; `pullRefreshing` meanwhile.
  Q_INVOKABLE void pullRefresh();
  Q_INVOKABLE void createCode();
  Q_INVOKABLE void copyCode(const QString& code);
  Q_INVOKABLE QString linkFor(const QString& code) const;
  Q_INVOKABLE QString fileNameFor(const QString& code) const { return inviteImageFileName(code); }
  // Saves the QR picture of the code's link; `dialog` closes (qrSaveDone) unless it
  // went meanwhile.
  Q_INVOKABLE void saveQr(const QString& code, QObject* dialog);
  Q_INVOKABLE void fetchRecords();
  Q_INVOKABLE void withdrawClicked();
  Q_INVOKABLE void transferClicked();
  // The dialogs' closing ends their flows.
  Q_INVOKABLE void withdrawDialogClosed();
  Q_INVOKABLE void transferDialogClosed();

  // The same, to be awaited (tests and the pull-down).
  QCoro::Task<> runFetchData();
  QCoro::Task<> runPullRefresh();
  QCoro::Task<> runCreateCode();
  QCoro::Task<> runFetchRecords();
  QCoro::Task<> runWithdrawClick();
  void runTransferClick();
  QCoro::Task<> runSaveQr(QString code, QPointer<QObject> dialog);
  // After a withdrawal or transfer went through.
  void reloadAfterMoney() { fetchData(); }

 signals:
  void changed();
  void openWithdrawDialog(const QStringList& methods);
  void openTransferDialog();
  void qrSaveDone(QObject* dialog);

 private:
  void setLoading(bool loading);
  void retextRecords();
  InviteEnv env_;
  bool loading_ = true;
  QString error_;
  std::optional<InviteCodeResponse> data_;
  std::optional<UserInfo> user_;
  ActionGuard createGuard_{kCreateCodeIntervalMs};
  ActionGuard withdrawGuard_{kMoneyClickIntervalMs};
  ActionGuard transferGuard_{kMoneyClickIntervalMs};
  bool withdrawBusy_ = false;
  bool transferBusy_ = false;
  int currentTab_ = 0;
  bool pullRefreshing_ = false;
  kit::PanelListModel records_;
  std::vector<state::Subscription> watches_;
};

// What the two money dialogs' forms share: the page they book on, the submitting flag,
// and one request sent: on success the notice, the page's money reloaded and the dialog
// closed; on failure the notice with the panel's reason.
// The attempt runs with `busy` set, one at a time.
class MoneyForm : public qor::view::PageModel {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(qor::shop::InviteModel* page READ page WRITE setPage NOTIFY changed)

 public:
  explicit MoneyForm(QObject* parent = nullptr) : PageModel(parent) {}
  InviteModel* page() const { return page_; }
  void setPage(InviteModel* page);
  // False (and nothing sent) while an attempt is out.
  Q_INVOKABLE bool submit();

 signals:
  void changed();
  // The request went through: the dialog closes.
  void finished();

 protected:
  struct Texts {
    QString done;
    QString failed;
    QString beforeReason;  // between the failure text and the panel's reason
  };
  // The attempt: checks the form, then send()s its request.
  virtual QCoro::Task<> attempt(view::Alive alive) = 0;
  QCoro::Task<> send(view::Alive alive, std::function<QCoro::Task<bool>(const InviteEnv&)> request, Texts texts);

  // The page the form books on (it belongs to the page's view, not to the form).
  QPointer<InviteModel> page_;
};

// The withdraw dialog's form: the collection method (the first at the start), the
// account and the error under the field.
class WithdrawForm : public qor::shop::MoneyForm {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QStringList methods READ methods WRITE setMethods NOTIFY changed)
  Q_PROPERTY(QString method READ method WRITE setMethod NOTIFY changed)
  Q_PROPERTY(QString account READ account WRITE setAccount NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

 public:
  explicit WithdrawForm(QObject* parent = nullptr) : MoneyForm(parent) {}
  QStringList methods() const { return methods_; }
  void setMethods(const QStringList& methods);
  QString method() const { return method_; }
  void setMethod(const QString& method);
  QString account() const { return account_; }
  void setAccount(const QString& account);
  QString errorText() const { return errorText_; }

 protected:
  QCoro::Task<> attempt(view::Alive alive) override;

 private:
  QStringList methods_;
  QString method_;
  QString account_;
  QString errorText_;
};

// The transfer dialog's form: the amount typed.
class TransferForm : public qor::shop::MoneyForm {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY changed)

 public:
  explicit TransferForm(QObject* parent = nullptr) : MoneyForm(parent) {}
  QString amount() const { return amount_; }
  void setAmount(const QString& amount);

 protected:
  QCoro::Task<> attempt(view::Alive alive) override;

 private:
  QString amount_;
};

}  // namespace qor::shop
