/*
 * Builds the entries that picture the checkout dialog, the cancel-order warning and the top-up
 * page over the signed-in home shell. Each entry pairs a file name with a step run on the Scene;
 * the step opens its dialog or page, lets events run through settle(), and returns false as soon
 * as something does not open or cannot be pressed. The dialogs get made-up data from here, while
 * the top-up page is filled through the model found inside it.
 */
#include <QQuickItem>

#include "l10n/app_localizations.h"
#include "pages.h"
#include "scene.h"
#include "shop/checkout_dialog_model.h"
#include "shop/top_up_model.h"

namespace qor::screens {

namespace {

using shell::PageId;

const QUrl kCheckoutDialog = qml("Qor/Shop/qml/CheckoutDialog.qml");
const QUrl kWarningDialog = qml("Qor/Shop/qml/WarningConfirmDialog.qml");

// The checkout dialog over the home shell, with a status query that always answers
// "waiting"; pressed once, it shows that answer and the countdown.
bool openCheckout(Scene& scene, bool qr, bool pressPaid) {
  shop::CheckoutDialogRequest request;
  request.tradeNo = QStringLiteral("2026000000000099");
  request.isQrCode = qr;
  if (qr) request.qrCodeUrl = QStringLiteral("weixin://wxpay/bizpayurl?pr=2026000000000099");
  // Finishes at once with 0 whatever the trade number, so the picture does not depend on an order
  // held by the panel.
  request.checkStatus = [](QString) -> QCoro::Task<qint64> { co_return 0; };
  // Created without a parent: when the dialog is refused nothing has taken the model, so it is
  // deleted here.
  auto* model = new shop::CheckoutDialogModel(std::move(request));
  if (!scene.showDialog(kCheckoutDialog, {{QStringLiteral("model"), QVariant::fromValue<QObject*>(model)}})) {
    delete model;
    return false;
  }
  // The dialog needs time to load and come to rest before checkoutPaid is looked up; the second
  // wait below lets the answer to the press be drawn.
  settle(400);
  if (pressPaid) {
    if (!scene.press(QStringLiteral("checkoutPaid"))) return false;
    settle(400);
  }
  return true;
}

bool openWarning(Scene& scene, bool stacked) {
  return scene.showDialog(kWarningDialog, {{QStringLiteral("title"), l10n().cancelOrderConfirm()},
                                           {QStringLiteral("text"), l10n().cancelOrderDesc()},
                                           {QStringLiteral("confirmText"), l10n().continueCancel()},
                                           {QStringLiteral("backText"), l10n().confirmReturn()},
                                           {QStringLiteral("stacked"), stacked}});
}

bool openTopUp(Scene& scene) {
  if (!scene.openPage(PageId::TopUp)) return false;
  settle(600);
  return true;
}

// An amount typed and the card method chosen, so that the fee rows show.
bool fillTopUp(Scene& scene) {
  if (!scene.openPage(PageId::TopUp)) return false;
  QQuickItem* page = nullptr;
  shop::TopUpModel* model = nullptr;
  // The page and its model are looked up again at each poll, because neither need exist right
  // after openPage(). Success means the last poll left model non-null and done loading, which the
  // calls below rely on.
  if (!Scene::waitUntil(
          [&] {
            page = scene.find(QStringLiteral("topUpPage"));
            model = page ? page->findChild<shop::TopUpModel*>() : nullptr;
            return model && !model->loading();
          },
          10000))
    return false;
  model->setAmountText(QStringLiteral("25.5"));
  model->select(2);
  settle(300);
  return true;
}

}  // namespace

std::vector<Page> checkoutPages() {
  return {
      {QStringLiteral("checkout-qr"), PageId::Home, signedIn(), [](Scene& s) { return openCheckout(s, true, false); }},
      {QStringLiteral("checkout-confirm"), PageId::Home, signedIn(),
       [](Scene& s) { return openCheckout(s, false, false); }},
      {QStringLiteral("checkout-countdown"), PageId::Home, signedIn(),
       [](Scene& s) { return openCheckout(s, true, true); }},
      {QStringLiteral("checkout-warning"), PageId::Home, signedIn(), [](Scene& s) { return openWarning(s, false); }},
      {QStringLiteral("checkout-warning-stacked"), PageId::Home, signedIn(),
       [](Scene& s) { return openWarning(s, true); }},
      {QStringLiteral("checkout-top-up"), PageId::Home, signedIn(), openTopUp},
      {QStringLiteral("checkout-top-up-filled"), PageId::Home, signedIn(), fillTopUp},
  };
}

}  // namespace qor::screens
