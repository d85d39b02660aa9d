#pragma once
// The rules of the in-app payment page: which addresses mean the payment went
// through, what leaving the page does, and the text a failed load shows. The page
// (PaymentWebViewPage.qml) hands the web view's events here and acts on the answers.
//
// A "true" from this page only says the user or the payment site believes the
// payment is done; the pages that open it ask the panel for the order's status.

#include <optional>

#include <QObject>
#include <QString>
#include <QStringView>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace qor::shop {

// Whether an address looks like a payment site's success page: one of the success
// markers anywhere in it, letter case ignored. False for the empty address.
bool isPaymentSuccessUrl(QStringView url);

// The text of a failed load: the error's kind (the part after its last ".", when it
// has one), ": " and the description. Either part alone when the other is empty.
QString paymentLoadErrorText(QStringView kind, const QString& description);

// The first step of leaving the page.
enum class LeaveStep {
  closePaid,  // success was seen: close as paid without asking
  goBack,     // the web view goes back one page of its own history; the page stays
  ask,        // ask whether the payment was completed
};
LeaveStep leaveStep(bool successSeen, bool webCanGoBack);

// The leave dialog's answers.
enum class LeaveAnswer { paid, leave, cancel };
enum class LeaveOutcome { closePaid, closeUnpaid, stay };
// No answer (a tap outside) stays.
LeaveOutcome leaveOutcome(std::optional<LeaveAnswer> answer);

// One showing of the payment page.
class PaymentWebModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // Set once, when an address looked like success or the user said the payment is
  // completed; from then on addresses are no longer tested.
  Q_PROPERTY(bool successSeen READ successSeen NOTIFY successSeenChanged)
  // The text of the last failed load of the main frame; empty while none.
  Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)

 public:
  enum Step { ClosePaid, GoBack, Ask };
  Q_ENUM(Step)
  enum Answer { Paid, Leave, Cancel };
  Q_ENUM(Answer)
  enum Outcome { CloseAsPaid, CloseUnpaid, Stay };
  Q_ENUM(Outcome)

  explicit PaymentWebModel(QObject* parent = nullptr);

  bool successSeen() const { return successSeen_; }
  QString errorText() const { return errorText_; }

  // An address the view's main frame is about to show or shows; `succeeded` once
  // when it looks like success.
  Q_INVOKABLE void observe(const QUrl& url);
  // The view's loading info (a WebEngineLoadingInfo): its address is observed and a
  // failed load of the main frame gives the error text; a start or a success clears it.
  Q_INVOKABLE void handleLoading(const QVariant& loadingInfo);
  // Before a reload.
  Q_INVOKABLE void clearError();
  // What Back does first (a Step).
  Q_INVOKABLE int leaveStep(bool webCanGoBack) const;
  // What the leave dialog's answer (an Answer, or nothing) does (an Outcome); "paid"
  // also counts as success seen.
  Q_INVOKABLE int answerLeave(const QVariant& answer);

 signals:
  void successSeenChanged();
  void errorTextChanged();
  // An address looked like success: the page closes as paid.
  void succeeded();

 private:
  void setErrorText(const QString& text);
  void markSuccess();

  bool successSeen_ = false;
  QString errorText_;
};

}  // namespace qor::shop
