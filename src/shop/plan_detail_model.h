#pragma once
// The plan detail page: the plan's price options (the ppanel tiers with their
// previews), the selected option, the coupon check, the payment summary, the
// refresh and Buy, which creates the order (v2board) and opens the payment page.

#include <functional>
#include <map>
#include <memory>
#include <set>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "models/panel/shop.h"
#include "models/panel/user.h"
#include "panel/shop_adapters.h"
#include "shell/presenter.h"
#include "shop/shop_rules.h"
#include "state/cell.h"
#include "view/page_model.h"

namespace qor::state {
class Container;
}

namespace qor::shop {

// What the page reaches outside itself; tests give their own.
struct PlanDetailEnv {
  std::function<QCoro::Task<Json>(QString, qint64)> checkCoupon;
  std::function<QCoro::Task<panel::PpanelOrderPre>(std::optional<QString>, qint64, qint64)> previewOrder;
  std::function<QCoro::Task<QString>(qint64, QString, std::optional<QString>)> createOrder;
  std::function<QCoro::Task<>()> fetchSubscribeInfo;
  std::function<std::optional<SubscribeInfo>()> subscribeInfo;
  std::function<bool()> hasToken;
  // The remote configuration is loaded and declares a ppanel panel.
  std::function<bool()> ppanelDeclared;
  std::function<bool()> renewalNoticeOn;
  // A notice; true when its action was pressed.
  std::function<QCoro::Task<bool>(shell::NoticeRequest)> notice;
};
PlanDetailEnv defaultPlanDetailEnv();

class PlanDetailModel : public qor::view::PageModel {
  Q_OBJECT
  QML_ELEMENT
  // The plan to show: its fetched detail is read when set.
  Q_PROPERTY(int planId READ planIdForQml WRITE setPlanIdFromQml NOTIFY planChanged)
  Q_PROPERTY(QString periodType READ periodType WRITE setPeriodType NOTIFY planChanged)
  Q_PROPERTY(int periodMonths READ periodMonths WRITE setPeriodMonths NOTIFY planChanged)
  Q_PROPERTY(bool hasPlan READ hasPlan NOTIFY planChanged)
  Q_PROPERTY(QString name READ name NOTIFY planChanged)
  Q_PROPERTY(QString allowanceLine READ allowanceLine NOTIFY changed)
  // Price cards: {period, priceText, struckText, badgeText, selected, loading,
  // preLoading, couponDiscounted, listDiscounted, reset, resetLine, tappable}.
  Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
  Q_PROPERTY(bool anyTierBadge READ anyTierBadge NOTIFY changed)
  Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY changed)
  // "renewal", "reset" or "" for no notice.
  Q_PROPERTY(QString noticeKind READ noticeKind NOTIFY changed)
  Q_PROPERTY(QString couponInput READ couponInput WRITE setCouponInput NOTIFY couponChanged)
  Q_PROPERTY(bool checkEnabled READ checkEnabled NOTIFY couponChanged)
  Q_PROPERTY(bool checking READ checking NOTIFY couponChanged)
  Q_PROPERTY(QString couponError READ couponError NOTIFY couponChanged)
  Q_PROPERTY(bool couponApplied READ couponApplied NOTIFY couponChanged)
  Q_PROPERTY(QString couponName READ couponName NOTIFY couponChanged)
  Q_PROPERTY(QString couponDescription READ couponDescription NOTIFY changed)
  // Summary rows: {label, value, tone} with tone plain, bold, struck, error,
  // errorBold or total; the amount to pay is the last.
  Q_PROPERTY(QVariantList summaryRows READ summaryRows NOTIFY changed)
  Q_PROPERTY(bool buyEnabled READ buyEnabled NOTIFY changed)
  Q_PROPERTY(bool buying READ buying NOTIFY changed)
  Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)

 public:
  explicit PlanDetailModel(QObject* parent = nullptr);
  PlanDetailModel(PlanDetailEnv env, QObject* parent = nullptr);
  ~PlanDetailModel() override;

  qint64 planId() const { return planId_; }
  int planIdForQml() const { return int(planId_); }
  void setPlanIdFromQml(int id) { setPlanId(id); }
  void setPlanId(qint64 id);
  // Tests and the opener give the detail itself.
  void setDetail(const PlanDetail& detail);
  QString periodType() const { return periodType_.value_or(QString()); }
  void setPeriodType(const QString& type);
  int periodMonths() const { return int(periodMonths_.value_or(-1)); }
  void setPeriodMonths(int months);
  bool hasPlan() const { return detail_.has_value(); }
  QString name() const { return detail_ ? detail_->name : QString(); }
  QString allowanceLine() const;
  QVariantList cards() const;
  bool anyTierBadge() const;
  bool hasSelection() const { return selected_.has_value(); }
  QString noticeKind() const;
  QString couponInput() const { return couponInput_; }
  void setCouponInput(const QString& text);
  bool checkEnabled() const { return !checking_ && !inputEmpty_; }
  bool checking() const { return checking_; }
  QString couponError() const { return couponError_; }
  bool couponApplied() const { return coupon_.has_value(); }
  QString couponName() const { return coupon_ ? coupon_->name : QString(); }
  QString couponDescription() const;
  QVariantList summaryRows() const;
  bool buyEnabled() const { return selected_.has_value() && !buying_; }
  bool buying() const { return buying_; }
  bool refreshing() const { return refreshing_; }

  // After the page's first frame: the selection from the subscription, the previews.
  Q_INVOKABLE void start();
  Q_INVOKABLE void select(int index);
  Q_INVOKABLE void checkCoupon();
  Q_INVOKABLE void buyNow();
  Q_INVOKABLE void refresh();

  std::vector<PriceOption> options() const;
  const std::optional<PriceOption>& selected() const { return selected_; }
  const std::optional<Coupon>& coupon() const { return coupon_; }
  bool inPreviewMode() const;
  QCoro::Task<> runStart();
  QCoro::Task<> runCheckCoupon();
  QCoro::Task<> runBuyNow();
  QCoro::Task<> runRefresh();
  QCoro::Task<> loadPreviews(std::optional<QString> coupon = std::nullopt);

 signals:
  void planChanged();
  void changed();
  void couponChanged();
  // Open the payment page with these properties.
  void openPayment(const QVariantMap& props);
  // The pending-order notice's action: open the orders list.
  void openOrders();

 private:
  void syncSelection();
  std::optional<panel::PpanelOrderPre> selectedPreview() const;
  enum class Tone { plain, error, success };
  void notify(const QString& text, Tone tone, int durationMs);

  PlanDetailEnv env_;
  qint64 planId_ = 0;
  std::optional<PlanDetail> detail_;
  std::optional<QString> periodType_;
  std::optional<qint64> periodMonths_;
  std::optional<PriceOption> selected_;
  bool defaultApplied_ = false;
  QString couponInput_;
  bool inputEmpty_ = true;
  bool checking_ = false;
  std::optional<Coupon> coupon_;
  QString couponError_;
  bool buying_ = false;
  bool refreshing_ = false;
  std::optional<qint64> lastRefreshMs_;
  std::map<qint64, panel::PpanelOrderPre> previews_;
  std::set<qint64> previewsLoading_;
  std::vector<state::Subscription> watches_;
};

}  // namespace qor::shop
