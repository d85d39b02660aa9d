#include "models/panel/shop.h"

#include <cmath>

#include "models/panel/texts.h"

namespace qor {

QString PpanelAdapters::ppanelQuantityToPeriodType(qint64 quantity) {
  return QStringLiteral("ppanel_q_") + QString::number(quantity);
}

std::optional<double> PpanelAdapters::tierDiscountOffPercentFromPrices(qint64 listPrice, qint64 payPrice) {
  if (listPrice <= 0 || payPrice >= listPrice) return std::nullopt;
  const double percent = double(listPrice - payPrice) / double(listPrice) * 100.0;
  return QString::number(percent, 'f', 2).toDouble();
}

Plan Plan::placeholder() {
  Plan p;
  p.name = panel::unknownPlanName();
  return p;
}

PlanRef panel::placeholderPlanRef() { return std::make_shared<const Plan>(Plan::placeholder()); }

PlanRef panel::PlanOrNone::read(const Json& j) {
  if (!j.is_object()) return nullptr;
  try {
    return RequiredPlan::read(j);
  } catch (const JsonReadError&) {
    return nullptr;
  }
}

std::optional<double> PlanBillingOption::DiscountPercent::read(const Json& j) {
  if (j.is_number()) return j.get<double>();
  bool ok = false;
  const double v = panel::textForm(j).trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

PlanBillingOption PlanBillingOption::fromJson(const Json& j) {
  PlanBillingOption o = qor::fromJson<PlanBillingOption>(j);
  if (!panel::readAt<panel::LenientIntOrBool>(j, "months").value_or(std::nullopt)) o.months = o.quantity;
  if (panel::absentOrNull(j, "type")) o.type = PpanelAdapters::ppanelQuantityToPeriodType(o.quantity);
  if (!o.tierDiscountOffPercent && o.listPrice)
    o.tierDiscountOffPercent = PpanelAdapters::tierDiscountOffPercentFromPrices(*o.listPrice, o.price);
  return o;
}

std::optional<std::vector<PlanBillingOption>> panel::BillingOptions::read(const Json& j) {
  if (!j.is_array()) return std::nullopt;
  std::vector<PlanBillingOption> out;
  for (const auto& e : j) {
    if (!e.is_object()) continue;
    PlanBillingOption o = PlanBillingOption::fromJson(e);
    if (o.price > 0) out.push_back(std::move(o));
  }
  if (out.empty()) return std::nullopt;
  return out;
}

PlanDetail PlanDetail::fromJson(const Json& j) {
  try {
    return qor::fromJson<PlanDetail>(j);
  } catch (const std::exception&) {
    return PlanDetail{};
  }
}

QString OrderDetail::statusText() const { return panel::orderStatusText(status); }

}  // namespace qor
