/*
 * Decides when an in-app payment counts as done and what leaving the page does. Addresses reach
 * observe directly or through handleLoading, and a match with a success marker sets successSeen_.
 * That flag is shared: it stops further matching and makes leaveStep close as paid without asking.
 * When leaveStep answers Ask, the dialog's result goes to answerLeave, which may set the same
 * flag.
 */
#include "shop/payment_web_view.h"

#include <array>

#include "web/web_host.h"
#include "web/web_rules.h"

namespace qor::shop {

namespace {

// Payment sites return to these addresses, or carry these in the query, once the
// payment went through. Lower case: the address is compared lower-cased.
constexpr std::array<QStringView, 7> kSuccessMarkers = {
    u"/pay/success",   u"/payment/success",           u"/order/success",     u"success=1",
    u"status=success", u"trade_status=trade_success", u"resultcode=success",
};

}  // namespace

bool isPaymentSuccessUrl(QStringView url) {
  if (url.isEmpty()) return false;
  const QString lowered = url.toString().toLower();
  for (QStringView marker : kSuccessMarkers)
    if (lowered.contains(marker)) return true;
  return false;
}

// With kind "net.Timeout" and description " no reply " the result is "Timeout: no reply". Without
// a dot the whole kind is the name.
QString paymentLoadErrorText(QStringView kind, const QString& description) {
  const qsizetype dot = kind.lastIndexOf(u'.');
  const QString name = (dot >= 0 ? kind.mid(dot + 1) : kind).trimmed().toString();
  const QString text = description.trimmed();
  if (name.isEmpty()) return text;
  if (text.isEmpty()) return name;
  return name + QStringLiteral(": ") + text;
}

// Success is tested before history, so a paid page closes even when the web view could still go
// back.
LeaveStep leaveStep(bool successSeen, bool webCanGoBack) {
  if (successSeen) return LeaveStep::closePaid;
  if (webCanGoBack) return LeaveStep::goBack;
  return LeaveStep::ask;
}

LeaveOutcome leaveOutcome(std::optional<LeaveAnswer> answer) {
  if (!answer) return LeaveOutcome::stay;
  switch (*answer) {
    case LeaveAnswer::paid:
      return LeaveOutcome::closePaid;
    case LeaveAnswer::leave:
      return LeaveOutcome::closeUnpaid;
    case LeaveAnswer::cancel:
      return LeaveOutcome::stay;
  }
  return LeaveOutcome::stay;
}

PaymentWebModel::PaymentWebModel(QObject* parent) : QObject(parent) {}

void PaymentWebModel::observe(const QUrl& url) {
  // Several events name the same address (the navigation, the load's start and its
  // end): the page closes once.
  if (successSeen_) return;
  if (isPaymentSuccessUrl(url.toString())) markSuccess();
}

// Error text is settled first, then the address is observed whatever the status, so a success
// address counts even if its load failed.
void PaymentWebModel::handleLoading(const QVariant& info) {
  const QString status = web::gadgetProperty(info, "status").toString();
  const QUrl url = web::gadgetProperty(info, "url").toUrl();
  if (status == QLatin1String("LoadStartedStatus") || status == QLatin1String("LoadSucceededStatus")) {
    setErrorText({});
  } else if (status == QLatin1String("LoadFailedStatus")) {
    const QString domain = web::gadgetProperty(info, "errorDomain").toString();
    const int code = web::gadgetProperty(info, "errorCode").toInt();
    const QString description = web::gadgetProperty(info, "errorString").toString();
    // What the view itself takes for no failure (a replaced load, an HTTP status
    // with the server's page) shows nothing here either.
    if (web::loadErrorText(domain, code, description))
      setErrorText(paymentLoadErrorText(domain, description.trimmed().isEmpty() ? QString::number(code) : description));
  }
  observe(url);
}

void PaymentWebModel::clearError() { setErrorText({}); }

int PaymentWebModel::leaveStep(bool webCanGoBack) const {
  switch (shop::leaveStep(successSeen_, webCanGoBack)) {
    case LeaveStep::closePaid:
      return ClosePaid;
    case LeaveStep::goBack:
      return GoBack;
    case LeaveStep::ask:
      return Ask;
  }
  return Ask;
}

int PaymentWebModel::answerLeave(const QVariant& answer) {
  std::optional<LeaveAnswer> given;
  bool ok = false;
  // A failed toInt returns 0, which equals Paid, so the comparisons below also require ok. Without
  // that check an unreadable answer would count as paid; as it is, it leaves given empty and the
  // page stays.
  const int n = answer.isValid() && !answer.isNull() ? answer.toInt(&ok) : -1;
  if (ok && n == Paid) given = LeaveAnswer::paid;
  if (ok && n == Leave) given = LeaveAnswer::leave;
  if (ok && n == Cancel) given = LeaveAnswer::cancel;
  switch (leaveOutcome(given)) {
    case LeaveOutcome::closePaid:
      // Only successSeenChanged is emitted here, not succeeded: the caller learns of the closing
      // from the returned CloseAsPaid.
      if (!successSeen_) {
        successSeen_ = true;
        emit successSeenChanged();
      }
      return CloseAsPaid;
    case LeaveOutcome::closeUnpaid:
      return CloseUnpaid;
    case LeaveOutcome::stay:
      return Stay;
  }
  return Stay;
}

// Unchanged text emits nothing, so clearing an already empty error is silent.
void PaymentWebModel::setErrorText(const QString& text) {
  if (text == errorText_) return;
  errorText_ = text;
  emit errorTextChanged();
}

// The flag is set before the signals, so a slot that calls back into observe or leaveStep already
// sees success. The once-only check is in observe, not here.
void PaymentWebModel::markSuccess() {
  successSeen_ = true;
  emit successSeenChanged();
  emit succeeded();
}

}  // namespace qor::shop
