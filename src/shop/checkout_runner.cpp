/*
 * Takes an order from the checkout answer to one yes or no. run() settles a paid marker first,
 * then sends links to handleExternalPayment() and QR codes to showDialog(). The link path ends in
 * the same dialog, unless the link is refused, the page is gone or the order's status already says
 * paid. Outside calls go through a CheckoutRunnerEnv passed by value, and the calling page is held
 * as a QPointer because it may vanish during a wait.
 */
#include "shop/checkout_runner.h"

#include <QPointer>

#include "base/failure.h"
#include "l10n/app_localizations.h"
#include "l10n/messages.h"
#include "panel/api_service.h"
#include "shop/checkout_dialog_model.h"
#include "view/link_opener.h"
#include "view/view_context.h"

namespace qor::shop {

namespace {

// Only web addresses leave the application or reach the in-app page: a checkout
// answer must not make the system run a custom scheme or open a local file.
bool isWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// Fits cancelOrder() to onCancelOrder, whose task has no result: its caller can wait for the
// cancelling to end but does not learn whether it worked.
QCoro::Task<> discardResult(QCoro::Task<bool> task) { co_await std::move(task); }

QCoro::Task<bool> cancelOrder(QPointer<QObject> page, QString tradeNo, CheckoutRunnerEnv env) {
  bool cancelled = false;
  QString message;
  try {
    cancelled = co_await env.cancelOrder(tradeNo);
    message = cancelled ? l10n().orderCanceled() : l10n().orderCancelFailed();
  } catch (...) {
    // A throw becomes a notice here, so it does not reach whoever waits for this task.
    message = failedWith(l10n().cancelOrderFailed(), std::current_exception());
  }
  if (page) env.notify(message);
  co_return cancelled;
}

QCoro::Task<bool> showDialog(QPointer<QObject> page, bool isQrCode, QString tradeNo, std::optional<QString> qrCodeUrl,
                             CheckoutRunnerEnv env) {
  CheckoutDialogRequest request;
  request.tradeNo = tradeNo;
  request.isQrCode = isQrCode;
  request.qrCodeUrl = std::move(qrCodeUrl);
  request.checkStatus = env.checkOrderStatus;
  // Not a coroutine itself: the task gets its own copies of what it needs.
  request.onCancelOrder = [page, tradeNo, env]() -> QCoro::Task<> {
    return discardResult(cancelOrder(page, tradeNo, env));
  };
  const CheckoutDialogOutcome outcome = co_await env.showDialog(page.data(), std::move(request));
  co_return outcome == CheckoutDialogOutcome::paid;
}

QCoro::Task<bool> handleExternalPayment(QPointer<QObject> page, QString link, QString tradeNo, CheckoutRunnerEnv env) {
  if (!page) co_return false;
  // Strict parsing makes a malformed link invalid instead of repairing it, so it is refused below
  // and not opened in an altered form.
  const QUrl url(link, QUrl::StrictMode);
  // An empty link is no error: it goes the way of a link the system cannot open.
  if (!link.isEmpty() && !isWebAddress(url)) {
    env.notify(l10n().openPaymentPageFailed() + QLatin1Char(' ') + link);
    co_return false;
  }
  bool opened = false;
  try {
    if (env.canOpenExternal(url)) opened = env.openExternal(url);
  } catch (...) {
    // A throw while opening counts as not opened, so the in-app page takes over.
    opened = false;
  }
  if (!page) co_return false;
  if (opened) {
    env.notify(l10n().redirectingToPayment());
  } else {
    env.notify(l10n().openInAppBrowser());
    const bool pageSaysPaid = co_await env.openWebView(page.data(), url);
    if (!page) co_return false;
    if (pageSaysPaid) {
      // The web page's word (an address or the user's answer) is not proof: the
      // panel's order status decides, and anything but paid goes on to the dialog.
      qint64 status = -1;
      try {
        status = co_await env.checkOrderStatus(tradeNo);
      } catch (...) {
        status = -1;
      }
      if (!page) co_return false;
      if (status == 1 || status == 3) co_return true;
    }
  }
  // Reached after the browser opened, after the web page closed unpaid, or when its claim was not
  // confirmed: an order still at status 0, say, goes on to the dialog.
  co_return co_await showDialog(page, false, tradeNo, std::nullopt, env);
}

}  // namespace

CheckoutRunnerEnv defaultCheckoutRunnerEnv() {
  CheckoutRunnerEnv env;
  // The coroutine lambdas here capture nothing and take their arguments by value, so a suspended
  // one does not lean on a std::function that may be gone.
  env.submitPayment = [](QString tradeNo, qint64 methodId) -> QCoro::Task<panel::Checkout> {
    co_return co_await panel::ApiService::instance().submitPayment(tradeNo, methodId);
  };
  env.checkOrderStatus = [](QString tradeNo) -> QCoro::Task<qint64> {
    co_return co_await panel::ApiService::instance().checkOrderStatus(tradeNo);
  };
  env.cancelOrder = [](QString tradeNo) -> QCoro::Task<bool> {
    co_return co_await panel::ApiService::instance().cancelOrder(tradeNo);
  };
  env.canOpenExternal = [](const QUrl& url) { return view::isOpenableLink(url); };
  env.openExternal = [](const QUrl& url) { return view::ViewContext::instance().links()->open(url); };
  env.openWebView = [](QObject* from, QUrl url) -> QCoro::Task<bool> {
    co_return co_await openPaymentWebView(from, url);
  };
  env.showDialog = [](QObject* from, CheckoutDialogRequest request) -> QCoro::Task<CheckoutDialogOutcome> {
    co_return co_await showCheckoutDialog(from, std::move(request));
  };
  env.notify = [](const QString& text) { view::ViewContext::instance().notify(text); };
  return env;
}

QCoro::Task<bool> PaymentCheckoutRunner::run(QObject* page, QString tradeNo, qint64 methodId,
                                             std::optional<panel::Checkout> checkout) {
  co_return co_await run(page, std::move(tradeNo), methodId, std::move(checkout), defaultCheckoutRunnerEnv());
}

QCoro::Task<bool> PaymentCheckoutRunner::run(QObject* page, QString tradeNo, qint64 methodId,
                                             std::optional<panel::Checkout> checkout, CheckoutRunnerEnv env) {
  const QPointer<QObject> caller(page);
  if (!caller) co_return false;
  panel::Checkout answer;
  // An answer the caller already holds is used as it is, so the checkout is not submitted a second
  // time.
  if (checkout) {
    answer = *checkout;
  } else {
    // Kept until the page check below, so a failure is not reported for a page that is gone.
    std::exception_ptr failure;
    try {
      answer = co_await env.submitPayment(tradeNo, methodId);
    } catch (...) {
      failure = std::current_exception();
    }
    if (!caller) co_return false;
    if (failure) {
      env.notify(failedWith(l10n().paymentFailed(), failure));
      co_return false;
    }
  }
  // Checked before the type: an answer of type 0 with data "true" is a paid order, not a QR code
  // to draw.
  if (isDirectSuccess(answer.data)) co_return true;
  if (!isQrPayment(answer)) co_return co_await handleExternalPayment(caller, answer.data, tradeNo, env);
  co_return co_await showDialog(caller, true, tradeNo, answer.data, env);
}

}  // namespace qor::shop
