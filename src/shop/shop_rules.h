#pragma once
// The shop's arithmetic and the decisions of its pages, without a window: which
// periods a plan sells and at what price, which filter page lists it, its stock
// badge, how its period chips are laid out; on the plan detail the price options
// of both panel kinds, the coupon and its effect, the default and the kept
// selection, the price cards, the plan notice, the payment summary and what a
// purchase hands to the payment page. Money is integer hundredths throughout.

#include <map>
#include <optional>
#include <set>
#include <vector>

#include <QString>

#include "base/record.h"
#include "models/panel/shop.h"
#include "models/panel/user.h"
#include "panel/shop_adapters.h"

namespace qor::shop {

// --- The plans tab -------------------------------------------------------------

enum class PlanFilter { all, periodic, onetime };

// One period a plan sells: its label's key, price, months (0 one-time) and the
// price field it comes from ("month_price" ...).
struct PlanPriceOption {
  QString labelKey;
  qint64 price = 0;
  qint64 months = 0;
  QString periodKey;
  bool operator==(const PlanPriceOption&) const = default;
};

// One option per price the plan has (0 included), months ascending, one-time last.
std::vector<PlanPriceOption> planPriceOptions(const Plan& plan);
bool hasPeriodicPrice(const Plan& plan);
bool hasOneTimePrice(const Plan& plan);
bool listedUnder(const Plan& plan, PlanFilter filter);
bool isSoldOut(const Plan& plan);

// The chosen card option: the index clamped into the options; none without options.
std::optional<PlanPriceOption> selectedPlanOption(const std::vector<PlanPriceOption>& options, int index);
bool canBuy(const Plan& plan, const std::vector<PlanPriceOption>& options, int index);

enum class StockTone { available, soldOut };
struct StockBadge {
  QString textKey;                  // planStockAvailable, planSoldOut, planStockRemaining
  std::optional<qint64> remaining;  // the number of planStockRemaining
  StockTone tone = StockTone::available;
  bool operator==(const StockBadge&) const = default;
};
StockBadge stockBadge(std::optional<qint64> capacityLimit);

// Period chips: 4 a row from an inner width of 280, else 3; 8 between them.
inline constexpr double kChipGap = 8;
int chipsPerRow(double innerWidth);
double chipWidth(double innerWidth, int perRow);
// The cards stand in a grid of two columns on a body wider than 600.
inline constexpr double kPlansGridFrom = 600;
bool plansInGrid(double bodyWidth);
// The filter bar is at most 400 wide on such a body, else full width.
double filterBarWidth(double bodyWidth);
// Nothing to animate when the pager stands on the filter already.
bool filterSwitchNeeded(double currentPage, PlanFilter target);
// How far a filter tab is chosen while the pager stands at `page`: 1 on its page,
// falling to 0 one page away.
double filterTabProgress(double page, int tab);

// --- The plan detail: coupons ---------------------------------------------------

struct Coupon {
  QString code;
  QString name;
  qint64 type = 0;   // 1 fixed amount, 2 percent off; other values change nothing
  qint64 value = 0;  // cents for type 1, percent for type 2
  bool operator==(const Coupon&) const = default;

  static Coupon fromJson(const Json& j);
  // Never below 0.
  qint64 calculateDiscountedPrice(qint64 price) const;
  // "-¥5.00" for a fixed amount, "8.5折" for 15 % off, "" otherwise.
  QString discountDescription(const QString& currencySymbol) const;
};

// --- The plan detail: price options ---------------------------------------------

struct PriceOption {
  QString period;  // the label shown
  qint64 price = 0;
  qint64 months = 0;
  QString type;  // the period key sent with the order
  std::optional<qint64> tierListPrice;
  std::optional<double> tierDiscountOffPercent;
  std::optional<qint64> ppanelQuantity;
  bool isPreLoading = false;
  bool isLoading = false;  // the reset option while no subscription is known
  bool operator==(const PriceOption&) const = default;
};

inline const QString kResetPeriod = QStringLiteral("reset_price");

// What the option list is computed from.
struct DetailInputs {
  const PlanDetail* plan = nullptr;
  const std::optional<SubscribeInfo>* subscription = nullptr;
  const std::map<qint64, panel::PpanelOrderPre>* previews = nullptr;  // by quantity
  const std::set<qint64>* previewsLoading = nullptr;
};

// The label of a ppanel billing unit: Monthly, Quarterly, Yearly, or the unit as given.
QString unitLabel(const QString& unitTime);
// Whether the traffic reset is for sale to this subscription.
bool resetOffered(const PlanDetail& plan, const std::optional<SubscribeInfo>& subscription);
std::vector<PriceOption> detailOptions(const DetailInputs& in);

// Previews replace the plan's own tier prices only on a ppanel panel with tiers.
bool previewMode(bool ppanelDeclared, const PlanDetail& plan);
// The option's preview, when preview mode holds and one is loaded.
std::optional<panel::PpanelOrderPre> previewOf(const PriceOption& option, bool previewMode,
                                               const std::map<qint64, panel::PpanelOrderPre>& previews);
qint64 discountedPrice(const PriceOption& option, const std::optional<panel::PpanelOrderPre>& preview,
                       const std::optional<Coupon>& coupon);

// The first option of the period key, else of the months, else the first.
std::optional<PriceOption> defaultOption(const std::vector<PriceOption>& options,
                                         const std::optional<QString>& periodType, std::optional<qint64> months);
// The selection after the option list changed. The default is taken once in the
// page's life (`defaultApplied` is set then); a reset option that vanished leaves
// nothing selected.
std::optional<PriceOption> syncSelection(const std::vector<PriceOption>& options,
                                         const std::optional<PriceOption>& selected, bool& defaultApplied,
                                         const std::optional<QString>& periodType, std::optional<qint64> months);

// "20" for a whole percent, else two decimals ("12.50").
QString tierBadgePercent(double percent);

struct PriceCardFace {
  bool selected = false;
  bool loading = false;     // the reset option before eligibility is known
  bool preLoading = false;  // its preview is loading
  bool couponDiscounted = false;
  bool listDiscounted = false;
  qint64 shownPrice = 0;
  std::optional<qint64> struckPrice;
  std::optional<double> badgePercent;
  bool isReset = false;
};
PriceCardFace priceCardFace(const PriceOption& option, const std::optional<PriceOption>& selected,
                            const std::optional<panel::PpanelOrderPre>& preview, const std::optional<Coupon>& coupon);

enum class PlanNotice { none, renewal, reset };
PlanNotice planNotice(const QString& periodType, bool renewalNoticeOn);

// --- The payment summary --------------------------------------------------------

enum class SummaryTone { plain, bold, struck, error, errorBold, total };
struct SummaryRow {
  QString labelKey;
  bool colon = true;
  QString value;
  SummaryTone tone = SummaryTone::plain;
  bool operator==(const SummaryRow&) const = default;
};
// The rows between the title and the divider, then the amount to pay last.
std::vector<SummaryRow> paymentSummary(const PriceOption& option, const std::optional<panel::PpanelOrderPre>& preview,
                                       const std::optional<Coupon>& coupon, bool previewMode);

// --- The purchase ---------------------------------------------------------------

// What the payment page is opened with.
struct PurchaseRequest {
  qint64 planId = 0;
  QString period;
  std::optional<qint64> ppanelQuantity;
  std::optional<QString> couponCode;
  qint64 originalPrice = 0;
  qint64 finalPrice = 0;
  bool operator==(const PurchaseRequest&) const = default;
};
PurchaseRequest purchaseRequest(qint64 planId, const PriceOption& option,
                                const std::optional<panel::PpanelOrderPre>& preview,
                                const std::optional<Coupon>& coupon);

// The refresh guard of the plan detail: whole seconds still to wait, none when a
// refresh may run.
inline constexpr qint64 kDetailRefreshGuardMs = 1500;
std::optional<qint64> refreshWaitSeconds(std::optional<qint64> lastRefreshMs, qint64 nowMs);

}  // namespace qor::shop
