#include <QQuickItem>

#include "pages.h"
#include "scene.h"

namespace qor::screens {

namespace {

using shell::PageId;

// The payment page opened over the home shell as the plan detail opens it, once its
// main view is in; `methodCard` is pressed when given.
OpenStep openPayment(QVariantMap props, QString methodCard = {}, QString waitFor = QStringLiteral("paymentMain")) {
  return [props, methodCard, waitFor](Scene& scene) {
    if (!scene.openPage(PageId::Payment, props)) return false;
    if (!Scene::waitUntil([&] { return scene.find(waitFor) != nullptr; }, 15000)) return false;
    if (!methodCard.isEmpty()) {
      if (!Scene::waitUntil([&] { return scene.find(methodCard) != nullptr; }, 10000)) return false;
      if (!scene.press(methodCard)) return false;
    }
    settle(600);
    scene.markPagePushed();
    return true;
  };
}

QVariantMap params(const char* orderNo, qint64 planId, const char* period, qint64 original, qint64 final) {
  return {{QStringLiteral("orderNo"), QString::fromLatin1(orderNo)},
          {QStringLiteral("planId"), planId},
          {QStringLiteral("period"), QString::fromLatin1(period)},
          {QStringLiteral("originalPrice"), original},
          {QStringLiteral("finalPrice"), final}};
}

}  // namespace

std::vector<Page> paymentPages() {
  // A ppanel page (its placeholder order) is not among them: the screenshot program
  // cannot sign in on a ppanel panel yet, its subscription address is not served.
  return {
      // The second account's order waiting for payment, the first method chosen.
      {QStringLiteral("payment-v2board"), PageId::Home, signedInAs("second@qor.test", "second123456"),
       openPayment(params("2026000000000005", 1, "month_price", 1000, 1000), QStringLiteral("methodCard_0"))},
      // An order the panel does not know.
      {QStringLiteral("payment-error"), PageId::Home, signedIn(),
       openPayment(params("2026999999999999", 1, "month_price", 1000, 1000), {}, QStringLiteral("paymentErrorText"))},
  };
}

}  // namespace qor::screens
