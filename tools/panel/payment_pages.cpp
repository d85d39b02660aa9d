// The payment pages a checkout link opens: a stand-in of a payment site. It shows
// the order and a "Pay" button that marks the order paid and goes on to the site's
// success page, as a gateway returns to the shop. Variants of the page load an
// address that cannot be reached, ask for the camera, open another application's
// scheme or a new window, for the hosting view's tests.

#include <QTcpServer>

#include "shop_routes.h"

namespace qor::testpanel {

namespace {

const QByteArray kHtml = "text/html; charset=utf-8";

QByteArray escaped(const QString& text) { return text.toHtmlEscaped().toUtf8(); }

QByteArray document(const QByteArray& title, const QByteArray& body, const QByteArray& script = {}) {
  return "<!doctype html><html><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>" +
         title +
         "</title><style>"
         "body{margin:0;font:16px system-ui,sans-serif;background:#f3f5f9;color:#1b1f27}"
         "main{max-width:420px;margin:32px auto;padding:24px;background:#fff;border-radius:12px;"
         "box-shadow:0 1px 4px rgba(0,0,0,.12)}"
         "h1{font-size:20px;margin:0 0 16px}dl{display:grid;grid-template-columns:auto 1fr;gap:8px 16px;margin:0 0 "
         "24px}"
         "dt{color:#5b6270}dd{margin:0;text-align:right;word-break:break-all}"
         "button{width:100%;height:48px;border:0;border-radius:24px;background:#1565c0;color:#fff;font:inherit}"
         "a{color:#1565c0}"
         "</style></head><body><main>" +
         body + "</main>" + (script.isEmpty() ? QByteArray() : "<script>" + script + "</script>") + "</body></html>";
}

QString amountText(qint64 cents) {
  return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

// What a variant of the payment page adds to it.
QByteArray variantScript(const QString& variant, const ShopOrder& o) {
  if (variant == QLatin1String("camera"))
    // The page says in its title what the browser answered.
    return "navigator.mediaDevices.getUserMedia({video: true})"
           ".then(function (s) { s.getTracks().forEach(function (t) { t.stop(); }); document.title = 'camera:granted'; "
           "})"
           ".catch(function (e) { document.title = 'camera:refused'; });";
  if (variant == QLatin1String("app-link"))
    return "setTimeout(function () { location.href = 'alipays://platformapi/startapp'; "
           "setTimeout(function () { document.title = 'app-link:tried'; }, 300); }, 100);";
  if (variant == QLatin1String("new-window"))
    // Once per visit: coming back to the page does not open it again.
    return "if (!sessionStorage.getItem('opened')) { sessionStorage.setItem('opened', '1');"
           " setTimeout(function () { window.open('/pay/" +
           escaped(o.tradeNo) + "/details', '_blank'); }, 100); }";
  return {};
}

Reply paymentPage(const ShopOrder& o, const QString& variant) {
  const QByteArray trade = escaped(o.tradeNo);
  const QByteArray body = "<h1>Pay your order</h1><dl><dt>Order</dt><dd id=\"tradeNo\">" + trade +
                          "</dd><dt>Amount</dt><dd id=\"amount\">" + escaped(amountText(o.amount + o.handling)) +
                          "</dd></dl><form method=\"post\" action=\"/pay/" + trade +
                          "/pay\"><button id=\"pay\" type=\"submit\" aria-label=\"Pay\">Pay</button></form>"
                          "<p><a id=\"details\" href=\"/pay/" +
                          trade + "/details\">Payment details</a></p>";
  return Reply::text(document("Payment " + trade, body, variantScript(variant, o)), kHtml);
}

Reply detailsPage(const ShopOrder& o) {
  const QByteArray trade = escaped(o.tradeNo);
  return Reply::text(document("Details " + trade, "<h1>Payment details</h1><p>Order " + trade +
                                                      "</p><p><a href=\"/pay/" + trade + "\">Back to payment</a></p>"),
                     kHtml);
}

Reply notFound() { return Reply::text(document("Not found", "<h1>404 Not Found</h1>"), kHtml, 404); }

Reply redirect(const QByteArray& location, int status = 302) {
  Reply r = Reply::text(QByteArray(), kHtml, status);
  r.headers.emplace_back("Location", location);
  return r;
}

// A loopback port nothing listens on: one the system handed out and took back.
quint16 closedPort() {
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost, 0)) return 9;
  const quint16 port = probe.serverPort();
  probe.close();
  return port;
}

Reply payRoute(TestPanel& p, const Incoming& in) {
  const QString rest = in.path.mid(int(qstrlen("/pay/")));
  if (rest == QLatin1String("success")) {
    // Only a known order is named back.
    const ShopOrder* o = findShopOrder(p, in.query.queryItemValue(QStringLiteral("trade_no")));
    return Reply::text(document("Payment received", "<h1>Payment received</h1><p>Order " +
                                                        (o ? escaped(o->tradeNo) : QByteArray("-")) + "</p>"),
                       kHtml);
  }
  const qsizetype slash = rest.indexOf(u'/');
  const QString tradeNo = slash < 0 ? rest : rest.left(slash);
  const QString variant = slash < 0 ? QString() : rest.mid(slash + 1);
  ShopOrder* o = findShopOrder(p, tradeNo);
  if (!o) return notFound();
  if (variant == QLatin1String("pay")) {
    if (in.method != QLatin1String("POST")) return notFound();
    // A cancelled order stays cancelled: the gateway refuses it.
    if (o->status == 2)
      return Reply::text(document("Payment refused", "<h1>This order was cancelled</h1>"), kHtml, 409);
    if (o->status == 0) payShopOrder(p, *o);
    return redirect("/pay/success?trade_no=" + QUrl::toPercentEncoding(o->tradeNo), 303);
  }
  if (variant == QLatin1String("details")) return detailsPage(*o);
  if (variant == QLatin1String("unreachable"))
    return redirect("http://127.0.0.1:" + QByteArray::number(closedPort()) + "/pay/" +
                    QUrl::toPercentEncoding(o->tradeNo));
  if (variant.isEmpty() || variant == QLatin1String("camera") || variant == QLatin1String("app-link") ||
      variant == QLatin1String("new-window"))
    return paymentPage(*o, variant);
  return notFound();
}

}  // namespace

RouteTable paymentPageRoutes() {
  RouteTable t;
  t["GET /pay/*"] = payRoute;
  // A bank page's form posts the order to its page.
  t["POST /pay/*"] = payRoute;
  // An order for an account, to pay on these pages (tests): {email, amount} in cents;
  // answers its trade number.
  t["POST /_control/pay/order"] = [](TestPanel& p, const Incoming& in) {
    const Json b = in.jsonBody();
    const QString email = b.is_object() && b.contains("email") ? toQString(b["email"].get<std::string>()) : QString();
    if (!p.findAccount(email)) return Reply::json({{"ok", false}}, 404);
    ShopOrder o;
    o.email = email.toLower();
    o.planId = b.value("plan_id", 1);
    o.period = QStringLiteral("month_price");
    o.amount = b.value("amount", 1000);
    const ShopOrder& added = addShopOrder(p, std::move(o));
    return Reply::json({{"ok", true}, {"trade_no", toStd(added.tradeNo)}});
  };
  return t;
}

}  // namespace qor::testpanel
