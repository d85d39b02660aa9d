/*
 * Computes what the shop pages show and what a purchase sends, as functions that keep no state
 * between calls. One table of periods drives both the plan cards and the detail page, so their
 * order and keys agree. On the detail page detailOptions builds the options, syncSelection carries
 * the selection over to a rebuilt list, and the card, summary and purchase functions take the
 * chosen option from there. Those three get the amount to pay from discountedPrice, where a
 * preview outranks a coupon.
 */
#include "shop/shop_rules.h"

#include <algorithm>
#include <cmath>

#include "l10n/app_localizations.h"
#include "panel/currency_symbol.h"
#include "shop/plan_content.h"

namespace qor::shop {

namespace {

// One row ties a period's key, label and length to its price member in both Plan and PlanDetail,
// so a single loop can read either type. A length of 0 months marks the one-time price, which the
// periodic tests skip.
struct PeriodField {
  const char* key;
  const char* labelKey;
  qint64 months;
  std::optional<qint64> Plan::*planPrice;
  std::optional<qint64> PlanDetail::*detailPrice;
};

// The periods a plan can sell, in the order every page lists them.
constexpr PeriodField kPeriods[] = {
    {"month_price", "month", 1, &Plan::monthPrice, &PlanDetail::monthPrice},
    {"quarter_price", "quarter", 3, &Plan::quarterPrice, &PlanDetail::quarterPrice},
    {"half_year_price", "halfYear", 6, &Plan::halfYearPrice, &PlanDetail::halfYearPrice},
    {"year_price", "year", 12, &Plan::yearPrice, &PlanDetail::yearPrice},
    {"two_year_price", "twoYear", 24, &Plan::twoYearPrice, &PlanDetail::twoYearPrice},
    {"three_year_price", "threeYear", 36, &Plan::threeYearPrice, &PlanDetail::threeYearPrice},
    {"onetime_price", "oneTime", 0, &Plan::onetimePrice, &PlanDetail::onetimePrice},
};

// The key is looked up at each call, so a label follows the language of that moment.
QString text(const char* key) { return l10n().text(QString::fromLatin1(key)); }

// The symbol and the amount with two decimals, the minus after the symbol.
QString priceWith(const QString& symbol, qint64 cents) {
  const bool negative = cents < 0;
  // Negating the lowest 64-bit value would overflow, so 1 is added before the negation and again
  // afterwards as unsigned: -5 becomes 4, then 5.
  const quint64 v = negative ? quint64(-(cents + 1)) + 1 : quint64(cents);
  // The remainder is padded to two digits: 5 gives "0.05", and -1234 gives the symbol followed by
  // "-12.34".
  return symbol + (negative ? QStringLiteral("-") : QString()) + QString::number(v / 100) + QLatin1Char('.') +
         QStringLiteral("%1").arg(v % 100, 2, 10, QLatin1Char('0'));
}

// n / 100 rounded to the nearest integer, halves away from zero.
qint64 divideBy100Rounded(qint64 n) { return n >= 0 ? (n + 50) / 100 : -((-n + 50) / 100); }

}  // namespace

// --- The plans tab -------------------------------------------------------------

std::vector<PlanPriceOption> planPriceOptions(const Plan& plan) {
  std::vector<PlanPriceOption> out;
  // The condition tests whether a price is present, not its amount, so a free period stays in the
  // list.
  for (const auto& p : kPeriods)
    if (const auto& price = plan.*(p.planPrice))
      out.push_back({QString::fromLatin1(p.labelKey), *price, p.months, QString::fromLatin1(p.key)});
  return out;
}

bool hasPeriodicPrice(const Plan& plan) {
  return std::any_of(std::begin(kPeriods), std::end(kPeriods),
                     [&](const PeriodField& p) { return p.months > 0 && (plan.*(p.planPrice)).has_value(); });
}

bool hasOneTimePrice(const Plan& plan) { return plan.onetimePrice.has_value(); }

// The filters overlap: a plan with both a monthly and a one-time price is listed under periodic
// and onetime, and a plan without any price only under all.
bool listedUnder(const Plan& plan, PlanFilter filter) {
  switch (filter) {
    case PlanFilter::all:
      return true;
    case PlanFilter::periodic:
      return hasPeriodicPrice(plan);
    case PlanFilter::onetime:
      return hasOneTimePrice(plan);
  }
  return false;
}

bool isSoldOut(const Plan& plan) { return plan.capacityLimit == 0; }

std::optional<PlanPriceOption> selectedPlanOption(const std::vector<PlanPriceOption>& options, int index) {
  if (options.empty()) return std::nullopt;
  // With three options, index 5 gives the last and -1 the first. The empty list must be handled
  // before this, as the upper bound would otherwise be -1, below the lower one.
  return options[std::clamp(index, 0, int(options.size()) - 1)];
}

bool canBuy(const Plan& plan, const std::vector<PlanPriceOption>& options, int index) {
  return !isSoldOut(plan) && selectedPlanOption(options, index).has_value();
}

StockBadge stockBadge(std::optional<qint64> capacityLimit) {
  // An unset limit is not equal to 0, so it passes both tests and ends as plain available, as does
  // a negative one. A limit of 3 shows the remaining count.
  if (capacityLimit == 0) return {QStringLiteral("planSoldOut"), std::nullopt, StockTone::soldOut};
  if (capacityLimit && *capacityLimit > 0)
    return {QStringLiteral("planStockRemaining"), *capacityLimit, StockTone::available};
  return {QStringLiteral("planStockAvailable"), std::nullopt, StockTone::available};
}

int chipsPerRow(double innerWidth) { return innerWidth >= 280 ? 4 : 3; }

double chipWidth(double innerWidth, int perRow) {
  if (perRow < 1) return innerWidth;
  // The gaps lie only between chips: 300 wide with 4 chips is (300 - 3 * 8) / 4 = 69 each. A width
  // smaller than the gaps gives 0, not a negative size.
  return std::max(0.0, (innerWidth - (perRow - 1) * kChipGap) / perRow);
}

bool plansInGrid(double bodyWidth) { return bodyWidth > kPlansGridFrom; }

// A body of 600 still gets the full width, while 601 gets 400.
double filterBarWidth(double bodyWidth) { return plansInGrid(bodyWidth) ? std::min(400.0, bodyWidth) : bodyWidth; }

bool filterSwitchNeeded(double currentPage, PlanFilter target) {
  const double index = double(int(target));
  // The filter's enum value serves as its page index, so the order of PlanFilter must match the
  // order of the pages. At 1.3 the pager rounds to page 1 but is still between pages, so a switch
  // is needed; at 1.005 it counts as arrived.
  return !(std::round(currentPage) == index && std::abs(currentPage - index) < 0.01);
}

// At page 0.25 tab 0 shows 0.75, tab 1 shows 0.25 and tab 2 shows 0, so a swipe fades one tab into
// the next.
double filterTabProgress(double page, int tab) { return std::clamp(1.0 - std::abs(page - double(tab)), 0.0, 1.0); }

// --- Coupons --------------------------------------------------------------------

Coupon Coupon::fromJson(const Json& j) {
  Coupon c;
  // Anything but an object gives the default coupon, whose type 0 leaves prices alone. In an
  // object, a field that is absent or unreadable becomes an empty text or 0.
  if (!j.is_object()) return c;
  auto textAt = [&j](const char* key) {
    auto it = j.find(key);
    return it == j.end() ? QString() : jsonValueText(*it).value_or(QString());
  };
  auto intAt = [&j](const char* key) -> qint64 {
    auto it = j.find(key);
    return it == j.end() ? 0 : panel::LenientIntOrBool::read(*it).value_or(0);
  };
  c.code = textAt("code");
  c.name = textAt("name");
  c.type = intAt("type");
  c.value = intAt("value");
  return c;
}

// A fixed amount larger than the price ends at 0. For a percentage the cents are rounded once, at
// the end: 999 at 15 % off is 999 * 85 = 84915, which gives 849.
qint64 Coupon::calculateDiscountedPrice(qint64 price) const {
  qint64 out = price;
  if (type == 1)
    out = price - value;
  else if (type == 2)
    out = divideBy100Rounded(price * (100 - value));
  return std::max<qint64>(0, out);
}

QString Coupon::discountDescription(const QString& currencySymbol) const {
  if (type == 1) return QStringLiteral("-") + priceWith(currencySymbol, value);
  if (type != 2) return {};
  // (100 - value) / 10 with at most one decimal, which whole percentages never exceed.
  const qint64 tenths = 100 - value;
  // 15 % off leaves 85, split into 8 and 5 for "8.5折"; 20 % off leaves 80 and shows "8折". The sign
  // is written separately because a value of 105 leaves -5, whose whole part 0 could not carry it.
  const qint64 whole = std::abs(tenths) / 10;
  const qint64 rest = std::abs(tenths) % 10;
  QString number = (tenths < 0 ? QStringLiteral("-") : QString()) + QString::number(whole);
  if (rest != 0) number += QLatin1Char('.') + QString::number(rest);
  return number + QStringLiteral("折");
}

// --- Price options ---------------------------------------------------------------

QString unitLabel(const QString& unitTime) {
  const QString unit = panel::PpanelAdapters::unitTimeDisplayKey(unitTime);
  // The lower-cased copy serves only for matching; an unrecognised unit is returned in its own
  // case.
  const QString lower = unit.toLower();
  if (lower.contains(QLatin1String("month"))) return l10n().month();
  if (lower.contains(QLatin1String("quarter")) || lower.contains(QLatin1String("season"))) return l10n().quarter();
  if (lower.contains(QLatin1String("year"))) return l10n().year();
  return unit;
}

// The subscription must be to this very plan, have an expiry that is set and not passed, and be
// low on or out of traffic. One without an expiry date is therefore not offered the reset.
bool resetOffered(const PlanDetail& plan, const std::optional<SubscribeInfo>& subscription) {
  if (!subscription) return false;
  if (!plan.resetPrice || *plan.resetPrice <= 0) return false;
  if (subscription->plan.id != plan.id) return false;
  if (!subscription->expiredAt || *subscription->expiredAt == 0) return false;
  return !subscription->isExpired() && subscription->isLowOrExhaustedTraffic();
}

std::vector<PriceOption> detailOptions(const DetailInputs& in) {
  std::vector<PriceOption> out;
  if (!in.plan) return out;
  const PlanDetail& plan = *in.plan;
  static const std::map<qint64, panel::PpanelOrderPre> kNoPreviews;
  static const std::set<qint64> kNoneLoading;
  const auto& previews = in.previews ? *in.previews : kNoPreviews;
  const auto& loading = in.previewsLoading ? *in.previewsLoading : kNoneLoading;

  // Tiers replace the period prices altogether: once there is one tier, the plan's month, year and
  // one-time prices are not listed.
  if (plan.billingOptions && !plan.billingOptions->empty()) {
    for (const auto& tier : *plan.billingOptions) {
      PriceOption o;
      const auto found = previews.find(tier.quantity);
      const panel::PpanelOrderPre* pre = found == previews.end() ? nullptr : &found->second;
      o.period = QString::number(tier.quantity) + QStringLiteral(" / ") + unitLabel(tier.unitTime);
      // A loaded preview supplies both figures, its amount as the price to pay and its price as
      // the list price, so the two come from the same answer.
      o.price = pre ? pre->amount : tier.price;
      o.tierListPrice = pre ? std::optional<qint64>(pre->price) : tier.listPrice;
      o.tierDiscountOffPercent =
          pre ? PpanelAdapters::tierDiscountOffPercentFromPrices(pre->price, pre->amount) : tier.tierDiscountOffPercent;
      // Derives the percentage from the two prices when neither the preview nor the tier brought
      // one.
      if (!o.tierDiscountOffPercent && o.tierListPrice)
        o.tierDiscountOffPercent = PpanelAdapters::tierDiscountOffPercentFromPrices(*o.tierListPrice, o.price);
      o.months = tier.months;
      o.type = tier.type;
      o.ppanelQuantity = tier.quantity;
      o.isPreLoading = loading.count(tier.quantity) > 0;
      out.push_back(o);
    }
  } else {
    // The unit price counts as the price of one month: at 1000, a year is listed at 12000, against
    // which its own price is compared. The one-time option has no months and so gets no list
    // price.
    const bool listPrices = plan.unitPrice && *plan.unitPrice > 0;
    for (const auto& p : kPeriods) {
      const auto& price = plan.*(p.detailPrice);
      if (!price) continue;
      PriceOption o;
      o.period = text(p.labelKey);
      o.price = *price;
      o.months = p.months;
      o.type = QString::fromLatin1(p.key);
      if (listPrices && p.months > 0) {
        o.tierListPrice = p.months * *plan.unitPrice;
        o.tierDiscountOffPercent = PpanelAdapters::tierDiscountOffPercentFromPrices(*o.tierListPrice, o.price);
      }
      out.push_back(o);
    }
  }

  // Both a null pointer and an empty optional mean the subscription is not known yet. The reset is
  // then listed as loading, and it may disappear once resetOffered can decide.
  const bool known = in.subscription && in.subscription->has_value();
  if (plan.resetPrice && (!known || resetOffered(plan, *in.subscription))) {
    PriceOption reset;
    reset.period = l10n().resetPrice();
    reset.price = *plan.resetPrice;
    reset.months = 0;
    reset.type = kResetPeriod;
    reset.isLoading = !known;
    out.push_back(reset);
  }
  return out;
}

bool previewMode(bool ppanelDeclared, const PlanDetail& plan) {
  return ppanelDeclared && plan.billingOptions && !plan.billingOptions->empty();
}

std::optional<panel::PpanelOrderPre> previewOf(const PriceOption& option, bool inPreviewMode,
                                               const std::map<qint64, panel::PpanelOrderPre>& previews) {
  // The key is the tier's quantity, the same one detailOptions uses; period options carry no
  // quantity and never have a preview.
  if (!inPreviewMode || !option.ppanelQuantity) return std::nullopt;
  const auto it = previews.find(*option.ppanelQuantity);
  if (it == previews.end()) return std::nullopt;
  return it->second;
}

qint64 discountedPrice(const PriceOption& option, const std::optional<panel::PpanelOrderPre>& preview,
                       const std::optional<Coupon>& coupon) {
  // The preview's amount is taken as final, with no coupon applied on top. Without a preview the
  // coupon works on the option's price, not on its list price.
  if (preview) return preview->amount;
  if (coupon) return coupon->calculateDiscountedPrice(option.price);
  return option.price;
}

std::optional<PriceOption> defaultOption(const std::vector<PriceOption>& options,
                                         const std::optional<QString>& periodType, std::optional<qint64> months) {
  if (options.empty()) return std::nullopt;
  // A period key that matches nothing falls through to the months: a missing "year_price" with 12
  // months can still find a tier of 12 months.
  if (periodType)
    for (const auto& o : options)
      if (o.type == *periodType) return o;
  if (months)
    for (const auto& o : options)
      if (o.months == *months) return o;
  return options.front();
}

std::optional<PriceOption> syncSelection(const std::vector<PriceOption>& options,
                                         const std::optional<PriceOption>& selected, bool& defaultApplied,
                                         const std::optional<QString>& periodType, std::optional<qint64> months) {
  // An empty list changes nothing, and it leaves the default untaken so that the first filled list
  // can still apply it.
  if (options.empty()) return selected;
  if (!selected) {
    // After the default was taken, an empty selection stays empty. Without this, a vanished reset
    // would be replaced by the default on the next call.
    if (defaultApplied) return std::nullopt;
    defaultApplied = true;
    return defaultOption(options, periodType, months);
  }
  // Options are matched by type because price, preview and loading state can change when the list
  // is rebuilt.
  const auto found =
      std::find_if(options.begin(), options.end(), [&](const PriceOption& o) { return o.type == selected->type; });
  if (found == options.end()) {
    if (selected->type == kResetPeriod) return std::nullopt;
    return options.front();
  }
  // Price and preview loading decide whether the selection is renewed; a change in the label or
  // list price alone keeps the old copy.
  if (*found == *selected || (found->price == selected->price && found->isPreLoading == selected->isPreLoading))
    return selected;
  return *found;
}

QString tierBadgePercent(double percent) {
  // The tolerance absorbs floating-point error, so a computed 19.9999999999 still reads "20".
  if (std::abs(percent - std::round(percent)) < 1e-9) return QString::number(qint64(std::round(percent)));
  return QString::number(percent, 'f', 2);
}

PriceCardFace priceCardFace(const PriceOption& option, const std::optional<PriceOption>& selected,
                            const std::optional<panel::PpanelOrderPre>& preview, const std::optional<Coupon>& coupon) {
  PriceCardFace f;
  f.isReset = option.type == kResetPeriod;
  f.selected = selected && selected->type == option.type;
  f.loading = f.isReset && option.isLoading;
  f.preLoading = option.isPreLoading;
  // The preview is consulted only when a coupon is set; otherwise the option's price stands, which
  // detailOptions has already taken from a loaded preview.
  const qint64 discounted = coupon ? discountedPrice(option, preview, coupon) : option.price;
  f.couponDiscounted = coupon && discounted != option.price;
  // The coupon takes precedence, so one price at most is struck. With list price 1000, price 800
  // and a coupon of 100 off, the card shows 700 and strikes 800; without the coupon it shows 800
  // and strikes 1000.
  f.listDiscounted = !f.couponDiscounted && option.tierListPrice && option.price < *option.tierListPrice;
  if (f.couponDiscounted) {
    f.shownPrice = discounted;
    f.struckPrice = option.price;
  } else {
    f.shownPrice = option.price;
    if (f.listDiscounted) f.struckPrice = option.tierListPrice;
  }
  if (!f.isReset && option.tierDiscountOffPercent && *option.tierDiscountOffPercent > 0)
    f.badgePercent = option.tierDiscountOffPercent;
  return f;
}

PlanNotice planNotice(const QString& periodType, bool renewalNoticeOn) {
  if (periodType == kResetPeriod) return PlanNotice::reset;
  // Renewal covers the ppanel tiers, known by their prefix, and the table's periods with months;
  // "onetime_price" matches neither and gets no notice.
  const bool renewal = periodType.startsWith(QLatin1String("ppanel_q_")) ||
                       std::any_of(std::begin(kPeriods), std::end(kPeriods), [&](const PeriodField& p) {
                         return p.months > 0 && periodType == QLatin1String(p.key);
                       });
  return renewal && renewalNoticeOn ? PlanNotice::renewal : PlanNotice::none;
}

std::vector<SummaryRow> paymentSummary(const PriceOption& option, const std::optional<panel::PpanelOrderPre>& preview,
                                       const std::optional<Coupon>& coupon, bool inPreviewMode) {
  // Outside preview mode a preview passed in is dropped, so all figures below come from the option
  // and the coupon.
  const std::optional<panel::PpanelOrderPre> pre = inPreviewMode ? preview : std::nullopt;
  const qint64 p = option.price;
  const qint64 l = pre ? pre->price : option.tierListPrice.value_or(p);
  const qint64 t = pre ? pre->discount : (p < l ? l - p : 0);
  const qint64 d = discountedPrice(option, pre, coupon);
  // With list price 1000, price 800 and a coupon of 100 off, the tier discount is 200, the amount
  // to pay 700 and the coupon's part 100, so the rows add up: 1000 - 200 - 100 = 700. The inner
  // maximum keeps the clamp's bounds in order for a negative price.
  const qint64 c = pre ? pre->couponDiscount : std::clamp<qint64>(p - d, 0, std::max<qint64>(0, p));
  auto price = [](qint64 cents) { return panel::formatPrice(cents); };
  auto minus = [&](qint64 cents) { return QStringLiteral("-") + price(cents); };

  std::vector<SummaryRow> rows;
  rows.push_back({QStringLiteral("packagePeriod"), true, option.period, SummaryTone::bold});
  // Without a tier discount the option's own price is the original one, struck only when a coupon
  // is set. Otherwise the list price stands there, followed by the discount that leads down to the
  // option's price.
  if (t < 1) {
    rows.push_back({QStringLiteral("originalPrice"), true, price(p), coupon ? SummaryTone::struck : SummaryTone::bold});
  } else {
    rows.push_back({QStringLiteral("originalPrice"), true, price(l), SummaryTone::bold});
    rows.push_back({QStringLiteral("discountAmount"), true, minus(t), SummaryTone::errorBold});
  }
  // The coupon's description appears even when it takes nothing off; the amount row needs at least
  // one cent.
  if (coupon && !inPreviewMode) {
    rows.push_back({QStringLiteral("sale"), true, coupon->discountDescription(panel::currencySymbolMirror()),
                    SummaryTone::errorBold});
    if (c > 0) rows.push_back({QStringLiteral("discountAmount"), true, minus(c), SummaryTone::error});
  }
  // In preview mode the coupon's part is shown without a description row. It comes from the
  // preview, or from the local calculation while none is loaded.
  if (inPreviewMode && c > 0) rows.push_back({QStringLiteral("discountAmount"), true, minus(c), SummaryTone::error});
  if (pre && pre->feeAmount > 0)
    rows.push_back(
        {QStringLiteral("handlingAmount"), false, QStringLiteral("+") + price(pre->feeAmount), SummaryTone::error});
  rows.push_back({QStringLiteral("amountToPay"), true, price(d), SummaryTone::total});
  return rows;
}

// There is no mode flag here, unlike in paymentSummary: a preview that is passed in is used, so
// callers should pass what previewOf returned for this option.
PurchaseRequest purchaseRequest(qint64 planId, const PriceOption& option,
                                const std::optional<panel::PpanelOrderPre>& preview,
                                const std::optional<Coupon>& coupon) {
  PurchaseRequest r;
  r.planId = planId;
  r.period = option.type;
  // An option without a quantity may still carry one encoded in its type, which the adapter reads
  // back.
  r.ppanelQuantity =
      option.ppanelQuantity ? option.ppanelQuantity : panel::PpanelAdapters::ppanelPeriodTypeToQuantity(option.type);
  if (coupon) r.couponCode = coupon->code;
  // The original price is the one before tier discounts, falling back to the option's own price
  // when there is no list price.
  r.originalPrice = preview ? preview->price : option.tierListPrice.value_or(option.price);
  r.finalPrice = discountedPrice(option, preview, coupon);
  return r;
}

std::optional<qint64> refreshWaitSeconds(std::optional<qint64> lastRefreshMs, qint64 nowMs) {
  if (!lastRefreshMs) return std::nullopt;
  const qint64 elapsed = nowMs - *lastRefreshMs;
  if (elapsed >= kDetailRefreshGuardMs) return std::nullopt;
  // The division drops the fraction: 300 ms after a refresh 1200 remain and give 1, while after
  // 600 ms the remaining 900 give 0. That 0 still means wait; only an empty result lets a refresh
  // run.
  return (kDetailRefreshGuardMs - elapsed) / 1000;
}

}  // namespace qor::shop
