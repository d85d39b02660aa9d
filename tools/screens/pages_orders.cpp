/*
 * Builds the order-list entries and the confirmation for resetting traffic. For a list entry the
 * test panel is first told over HTTP what to answer, then the orders page is opened so that its
 * own fetch receives that body and status. The reset entry prepares no answer; it signs in with
 * another account, switches the running application to the account page and presses a control
 * there.
 */
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "actions/app_actions.h"
#include "app/app_root.h"
#include "base/record.h"
#include "models/app_state.h"
#include "pages.h"
#include "panel/api_service.h"
#include "scene.h"
#include "session.h"

namespace qor::screens {

namespace {

QString origin() {
  const QUrl api(panel::ApiService::instance().apiBaseUrl().value_or(QString()));
  return api.scheme() + QStringLiteral("://") + api.authority();
}

// Has the test panel answer the next order list as given.
bool answerNextOrderList(const Json& body, int status) {
  QNetworkAccessManager net;
  QNetworkRequest request(QUrl(origin() + QStringLiteral("/_control/faults")));
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
  // The body travels as a string holding JSON, not as a nested object. With times at 1 the
  // prepared answer serves a single fetch, so nothing else may ask for the order list before the
  // page does.
  const Json fault{{"path", "/api/v1/user/order/fetch"}, {"status", status}, {"body", body.dump()}, {"times", 1}};
  QNetworkReply* reply = net.post(request, QByteArray::fromStdString(fault.dump()));
  // Polls up to 100 times with 20 ms of events each, about 2 s in all; a reply still open after
  // that counts as a failure.
  for (int i = 0; i < 100 && !reply->isFinished(); ++i) settle(20);
  const bool ok = reply->isFinished() && reply->error() == QNetworkReply::NoError;
  reply->deleteLater();
  return ok;
}

Json orderRow(int status, const char* tradeNo, const char* period, qint64 amount, const char* plan, qint64 type = 1) {
  // Spaces the rows an hour apart by status: status 3 is created at 1766900000 + 10800 =
  // 1766910800 and, being one of the two statuses with a payment time, paid at 1766910890.
  const qint64 created = 1766900000 + status * 3600;
  Json j = {{"trade_no", tradeNo},   {"plan_id", 1},       {"period", period},
            {"type", type},          {"status", status},   {"total_amount", amount},
            {"created_at", created}, {"paid_at", nullptr}, {"discount_amount", nullptr}};
  if (status == 3 || status == 4) j["paid_at"] = created + 90;
  // A null plan leaves the key out altogether, as in the deposit row, instead of sending an empty
  // plan.
  if (plan) j["plan"] = {{"id", 1}, {"name", plan}};
  return j;
}

// Every status once, with a long plan name that has to be cut.
Json everyStatus() {
  return {
      {"data",
       {orderRow(0, "2026000000000201", "month_price", 1000, "Starter"),
        orderRow(1, "2026000000000202", "year_price", 19200, "Pro with a name far too long for one line of the card"),
        orderRow(2, "2026000000000203", "quarter_price", 2700, "Starter"),
        orderRow(3, "2026000000000204", "deposit", 5000, nullptr, 9),
        orderRow(4, "2026000000000205", "reset_price", 500, "Pro"),
        orderRow(7, "2026000000000206", "ppanel_q_12", 12000, "Pro")}}};
}

OpenStep ordersWith(Json body, int status) {
  return [body = std::move(body), status](Scene& scene) {
    // Must come before openPage(), which sets off the fetch. The status given is the one the page
    // will see; the control request has to succeed by itself, so the entry with 500 passes this
    // check too.
    if (!answerNextOrderList(body, status)) return false;
    if (!scene.openPage(shell::PageId::Orders)) return false;
    settle(800);
    return true;
  };
}

// The account page of a subscription low on traffic, its reset pressed.
bool resetConfirmation(Scene& scene) {
  // The account page is reached by switching the page label in the application's container, with
  // no route pushed over the home shell.
  actions::NavigationAction::toPage(scene.session().root().container(), PageLabel::profile);
  settle(1200);
  if (!scene.press(QStringLiteral("accountResetTraffic"))) return false;
  settle(600);
  return true;
}

}  // namespace

std::vector<Page> ordersPages() {
  const Json failure = {{"message", "服务器错误"}};
  return {
      {QStringLiteral("orders-list"), shell::PageId::Home, signedIn(), ordersWith(everyStatus(), 200)},
      {QStringLiteral("orders-empty"), shell::PageId::Home, signedIn(), ordersWith(Json{{"data", Json::array()}}, 200)},
      {QStringLiteral("orders-failed"), shell::PageId::Home, signedIn(), ordersWith(failure, 500)},
      {QStringLiteral("reset-confirm"), shell::PageId::Home, signedInAs("today@qor.test", "today123456"),
       resetConfirmation},
  };
}

}  // namespace qor::screens
