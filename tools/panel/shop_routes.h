#pragma once
// The shop of the test panel: seeded plans, orders in every status, payment
// methods with fees, coupons, gift cards, invitation codes and commission records,
// served in both dialects, and the controls that move an order along.

#include <map>
#include <set>
#include <vector>

#include "test_panel.h"

namespace qor::testpanel {

struct ShopOrder {
  QString tradeNo;
  QString email;
  qint64 planId = 0;     // 0 for a top-up
  QString period;        // a v2board period key, "deposit" or "ppanel_q_<n>"
  qint64 quantity = 0;   // ppanel billing units; 0 when none
  int type = 1;          // ppanel order type: 1 new, 2 renew, 3 traffic reset, 4 top-up
  qint64 amount = 0;     // to pay, cents, fee excluded
  qint64 discount = 0;   // coupon discount, cents
  qint64 handling = 0;   // fee of the chosen method, cents
  int status = 0;        // 0 waiting, 1 opening, 2 cancelled, 3 completed, 4 deduction
  qint64 paymentId = 0;  // 0 until chosen
  QString couponCode;
  qint64 createdAt = 0;
  qint64 paidAt = 0;
};

struct ShopAccount {
  qint64 commission = 0;  // cents available
  qint64 referralPercentage = 0;
  QString referCode;  // the ppanel referral code
  Json inviteCodes = Json::array();
  Json commissionLog = Json::array();
  bool checkedIn = false;
  bool hasSubscription = true;
};

struct ShopState {
  Json v2Plans = Json::array();     // plans in the v2board shape
  Json ppanelRows = Json::array();  // subscribe rows in the ppanel shape
  Json paymentMethods = Json::array();
  Json coupons = Json::object();            // code -> coupon
  std::map<QString, qint64> giftCards;      // code -> cents it credits; used codes removed
  std::map<QString, ShopAccount> accounts;  // by e-mail, lower case
  std::vector<ShopOrder> orders;
  Json withdrawals = Json::array();  // applied for, as received
  qint64 nextOrder = 1;
};

// Seeds the shop; called by TestPanel::reset after the accounts and site data.
void seedShop(TestPanel& panel);
RouteTable shopV2boardRoutes();
RouteTable shopPpanelRoutes();
// Below "/_control/shop".
RouteTable shopControlRoutes();

// --- For the payment pages a checkout link opens (payment_pages.cpp) ---------------
// An order by its trade number, of any account; none when there is no such order.
ShopOrder* findShopOrder(TestPanel& panel, const QString& tradeNo);
// Adds an order with the next trade number.
ShopOrder& addShopOrder(TestPanel& panel, ShopOrder order);
// Marks an order paid as the payment gateway's notice does: completed, what it paid
// for opened.
void payShopOrder(TestPanel& panel, ShopOrder& order);

}  // namespace qor::testpanel
