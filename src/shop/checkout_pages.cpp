/*
 * Opens the payment page through the view context and counts a missing or non-true result as not
 * completed.
 */
#include "shop/checkout.h"

#include "view/view_context.h"

namespace qor::shop {

QCoro::Task<bool> openPaymentWebView(QObject* from, QUrl url) {
  QVariantMap props;
  props.insert(QStringLiteral("url"), url);
  const QVariant result =
      co_await view::ViewContext::instance().openForResult(from, shell::PageId::PaymentWebView, std::move(props));
  co_return result.isValid() && result.toBool();
}

}  // namespace qor::shop
