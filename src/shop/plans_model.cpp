/*
 * Loads the shop's plans and shows them as three filtered lists: all, periodic and one-time.
 * PlansModel owns the plans and, by plan id, their price options and parsed content; each
 * PlanListModel holds only pointers to plans and its own chosen options. The loader's result
 * arrives in setPlans, which rebuilds the shared maps and then refills the lists. Buying ends in
 * the buyRequested signal. Currency, language and the set of plans whose detail is loading come in
 * through watches and only make the rows draw again.
 */
#include "shop/plans_model.h"

#include <algorithm>
#include <iterator>

#include <QVariantMap>

#include "actions/plan_detail.h"
#include "base/async.h"
#include "base/failure.h"
#include "l10n/app_localizations.h"
#include "l10n/messages.h"
#include "panel/api_service.h"
#include "panel/currency_symbol.h"
#include "panel/session.h"
#include "view/view_context.h"

namespace qor::shop {

PlansEnv defaultPlansEnv() {
  PlansEnv env;
  env.fetchPlans = []() -> QCoro::Task<PlanResponse> { co_return co_await panel::ApiService::instance().fetchPlans(); };
  return env;
}

namespace {

// The plans, or a time-out after the tab's limit whatever the panel client still tries.
QCoro::Task<PlanResponse> fetchWithinLimit(std::function<QCoro::Task<PlanResponse>()> fetch) {
  auto fetched = co_await async::withTimeout(fetch(), PlansModel::kLoadLimitMs);
  // The time-out becomes a Failure of its own kind, which errorText() later uses to choose the
  // longer message.
  if (!fetched) throw Failure(FailureKind::timeout, l10n().requestTimeout());
  co_return std::move(*fetched);
}

}  // namespace

// --- One filter page --------------------------------------------------------------

PlanListModel::PlanListModel(PlansModel* owner, PlanFilter filter)
    : QAbstractListModel(owner), owner_(owner), filter_(filter) {}

// A flat list: a row has no children, so a valid parent gives 0.
int PlanListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(plans_.size()); }

// Null for a row out of range, including the -1 of an invalid index. Callers test for null instead
// of checking the row themselves.
const Plan* PlanListModel::planAt(int row) const {
  return row >= 0 && row < int(plans_.size()) ? plans_[std::size_t(row)] : nullptr;
}

// The first option counts as chosen until the user picks another. Choices are kept by plan id and
// setPlans does not clear them, so they outlast a reload.
int PlanListModel::chosen(qint64 planId) const {
  const auto it = chosen_.find(planId);
  return it == chosen_.end() ? 0 : it->second;
}

QVariant PlanListModel::data(const QModelIndex& index, int role) const {
  const Plan* plan = planAt(index.row());
  if (!plan) return {};
  const auto& options = owner_->optionsOf(plan->id);
  const int choice = chosen(plan->id);
  const auto selected = selectedPlanOption(options, choice);
  const PlanContent* content = owner_->contentOf(plan->id);
  switch (role) {
    case PlanIdRole:
      return plan->id;
    case NameRole:
      return plan->name;
    // The badge carries either a remaining count, which goes into the text, or the key of a fixed
    // text.
    case BadgeTextRole: {
      const StockBadge badge = stockBadge(plan->capacityLimit);
      return badge.remaining ? l10n().planStockRemaining(*badge.remaining) : l10n().text(badge.textKey);
    }
    case SoldOutRole:
      return isSoldOut(*plan);
    case PriceTextRole:
      return selected ? panel::formatPrice(selected->price) : l10n().pricePending();
    case SuffixRole:
      return selected ? QStringLiteral("/") + l10n().text(selected->labelKey) : QString();
    case PricePendingRole:
      return !selected.has_value();
    case ChipsRole: {
      QVariantList chips;
      // With fewer than two options there is nothing to choose, so no chips are drawn. This also
      // keeps the clamp below valid, as its upper bound must not fall under 0.
      if (options.size() < 2) return chips;
      // A kept choice may lie past the end after a reload: with choice 3 and two options left, the
      // chip at index 1 is marked.
      const int shown = std::clamp(choice, 0, int(options.size()) - 1);
      for (int i = 0; i < int(options.size()); ++i)
        chips.push_back(QVariantMap{{QStringLiteral("label"), l10n().text(options[std::size_t(i)].labelKey)},
                                    {QStringLiteral("selected"), i == shown}});
      return chips;
    }
    case SelectedIndexRole:
      // -1 tells the page that there is no option at all; the empty case has to come first, since
      // clamp needs an upper bound of at least 0.
      return options.empty() ? -1 : std::clamp(choice, 0, int(options.size()) - 1);
    case CanBuyRole:
      return canBuy(*plan, options, choice) && !owner_->detailLoading(plan->id);
    case LoadingRole:
      return owner_->detailLoading(plan->id);
    case HasContentRole:
      return content != nullptr;
    case FeatureContentRole:
      return content && content->kind == PlanContent::Kind::Features;
    case DescriptionRole:
      return content && content->description ? *content->description : QString();
    case FeatureLinesRole:
      return content ? QVariant(content->featureLines()) : QVariant(QStringList());
    case HtmlRole:
      return content && content->kind == PlanContent::Kind::Html ? content->html : QString();
  }
  return {};
}

// The names the QML delegates use. A new role needs an entry here as well as a case in data().
QHash<int, QByteArray> PlanListModel::roleNames() const {
  return {{PlanIdRole, "planId"},
          {NameRole, "name"},
          {BadgeTextRole, "badgeText"},
          {SoldOutRole, "soldOut"},
          {PriceTextRole, "priceText"},
          {SuffixRole, "suffix"},
          {PricePendingRole, "pricePending"},
          {ChipsRole, "chips"},
          {SelectedIndexRole, "selectedIndex"},
          {CanBuyRole, "canBuy"},
          {LoadingRole, "loading"},
          {HasContentRole, "hasContent"},
          {FeatureContentRole, "featureContent"},
          {DescriptionRole, "description"},
          {FeatureLinesRole, "featureLines"},
          {HtmlRole, "html"}};
}

// Changes the choice in this list only; the same plan in another filter keeps its own. The roles
// named in dataChanged are those that depend on the choice, so a new role that reads it has to be
// added there.
void PlanListModel::choose(int row, int option) {
  const Plan* plan = planAt(row);
  if (!plan) return;
  const auto& options = owner_->optionsOf(plan->id);
  if (option < 0 || option >= int(options.size())) return;
  chosen_[plan->id] = option;
  const QModelIndex at = index(row);
  emit dataChanged(at, at, {PriceTextRole, SuffixRole, ChipsRole, SelectedIndexRole, CanBuyRole});
}

void PlanListModel::buy(int row) {
  const Plan* plan = planAt(row);
  if (!plan) return;
  const auto& options = owner_->optionsOf(plan->id);
  const int choice = chosen(plan->id);
  // The same test as CanBuyRole, made again at the press because the button may not have been
  // redrawn yet. Taking the option out below relies on canBuy having accepted the choice.
  if (!canBuy(*plan, options, choice) || owner_->detailLoading(plan->id)) return;
  const PlanPriceOption option = *selectedPlanOption(options, choice);
  emit owner_->buyRequested(int(plan->id), option.periodKey, int(option.months));
}

// The whole change lies between begin and end of a reset, so the view drops its old rows and does
// not read pointers that are being replaced.
void PlanListModel::setPlans(std::vector<const Plan*> plans) {
  beginResetModel();
  plans_ = std::move(plans);
  endResetModel();
  emit countChanged();
}

// Most loading changes concern few plans, so only their rows are announced, and ids that this
// filter does not list are passed over.
void PlanListModel::loadingChanged(const std::set<qint64>& changed) {
  for (int row = 0; row < int(plans_.size()); ++row) {
    if (!changed.count(plans_[std::size_t(row)]->id)) continue;
    const QModelIndex at = index(row);
    emit dataChanged(at, at, {CanBuyRole, LoadingRole});
  }
}

// Without a list of roles, dataChanged covers all of them. An empty list has no first or last row
// to name, hence the check.
void PlanListModel::textsChanged() {
  if (!plans_.empty()) emit dataChanged(index(0), index(int(plans_.size()) - 1));
}

// --- The tab -------------------------------------------------------------------------

PlansModel::PlansModel(QObject* parent) : PlansModel(defaultPlansEnv(), parent) {}

PlansModel::PlansModel(PlansEnv env, QObject* parent)
    : PageModel(parent),
      env_(std::move(env)),
      all_(this, PlanFilter::all),
      periodic_(this, PlanFilter::periodic),
      onetime_(this, PlanFilter::onetime) {
  // Every price shows the current symbol, every text the current language.
  if (auto* c = view::ViewContext::instance().container()) {
    watches_.push_back(c->watch(panel::currencySymbolProvider, [this](const QString&) { textsChanged(); }));
    // Only the cards whose plan came into or left the loading set change.
    loadingPlans_ = c->read(actions::planDetailLoadingProvider);
    // A plan needs a redraw if it is in just one of the two sets: from {3, 5} to {5, 8} the
    // changed ids are 3 and 8, while 5 stays as it is. The algorithm needs sorted input, which
    // std::set gives.
    watches_.push_back(c->watch(actions::planDetailLoadingProvider, [this](const std::set<qint64>& now) {
      std::set<qint64> changed;
      std::set_symmetric_difference(loadingPlans_.begin(), loadingPlans_.end(), now.begin(), now.end(),
                                    std::inserter(changed, changed.end()));
      loadingPlans_ = now;
      if (changed.empty()) return;
      all_.loadingChanged(changed);
      periodic_.loadingChanged(changed);
      onetime_.loadingChanged(changed);
    }));
  }
  connect(&lang::LocaleEvents::instance(), &lang::LocaleEvents::changed, this, &PlansModel::textsChanged);
  // The loader gets three functions: how to fetch, where the result goes, and when a result counts
  // as empty. The fetch captures a copy of the function, not the model.
  loader_.setSource<PlanResponse>([fetch = env_.fetchPlans] { return fetchWithinLimit(fetch); },
                                  [this](PlanResponse plans) { setPlans(std::move(plans.data)); },
                                  [](const PlanResponse& plans) { return plans.data.empty(); });
  follow(&loader_);
  connect(&loader_, &kit::PanelLoader::stateChanged, this, &PlansModel::errorTextChanged);
  // Started last, so that the lists, the source and the state connection are ready before the
  // first state change.
  loader_.start();
}

PlansModel::~PlansModel() = default;

void PlansModel::textsChanged() {
  all_.textsChanged();
  periodic_.textsChanged();
  onetime_.textsChanged();
  emit errorTextChanged();
}

QString PlansModel::errorText() const {
  if (loader_.error().isEmpty()) return {};
  const auto& l = l10n();
  return loader_.failureKind() == FailureKind::timeout
             ? lang::labelWithDetail(l.gettingPlanInfoFailed(), l.requestTimeout())
             : l.gettingPlanInfoFailed();
}

void PlansModel::setBodyWidth(double width) {
  if (width == bodyWidth_) return;
  bodyWidth_ = width;
  emit layoutChanged();
}

// Returns a reference, so the empty answer must be a static that outlives the call. What it refers
// to for a known plan lasts until the next setPlans.
const std::vector<PlanPriceOption>& PlansModel::optionsOf(qint64 planId) const {
  static const std::vector<PlanPriceOption> kNone;
  const auto it = options_.find(planId);
  return it == options_.end() ? kNone : it->second;
}

// Null when the plan came without a description. The pointer is good only until setPlans clears
// the contents.
const PlanContent* PlansModel::contentOf(qint64 planId) const {
  const auto it = contents_.find(planId);
  return it == contents_.end() ? nullptr : &it->second;
}

void PlansModel::refresh() {
  run([this](view::Alive) { return loader_.fetch(kit::PanelLoader::Ask::load); });
}

void PlansModel::setPlans(std::vector<Plan> plans) {
  // The lists point into plans_: empty them before it changes.
  all_.setPlans({});
  periodic_.setPlans({});
  onetime_.setPlans({});
  plans_ = std::move(plans);
  contents_.clear();
  options_.clear();
  std::vector<const Plan*> all, periodic, onetime;
  // By reference, since the lists keep these addresses; plans_ must not grow or shrink after this
  // loop. Each plan goes into the full list and also into every filter that accepts it.
  for (const Plan& plan : plans_) {
    // A missing or empty description gets no entry, which is what makes HasContentRole false.
    if (plan.content && plan.content->size() > 0) contents_[plan.id] = PlanContent::from(*plan.content);
    options_[plan.id] = planPriceOptions(plan);
    all.push_back(&plan);
    if (listedUnder(plan, PlanFilter::periodic)) periodic.push_back(&plan);
    if (listedUnder(plan, PlanFilter::onetime)) onetime.push_back(&plan);
  }
  // The lists are filled only after both maps are complete, because the end of each reset lets the
  // view read options and content straight away.
  all_.setPlans(std::move(all));
  periodic_.setPlans(std::move(periodic));
  onetime_.setPlans(std::move(onetime));
}

}  // namespace qor::shop
