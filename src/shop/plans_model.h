#pragma once
// The plans tab: the plans of the signed-in user's panel loaded once (again only
// on Refresh, pull-to-refresh and Retry), sorted into the three filter pages, each
// card's period choice, and Buy, which asks for the plan's detail with that period.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "kit/collection/panel_list_model.h"
#include "models/panel/shop.h"
#include "shop/plan_content.h"
#include "shop/shop_rules.h"
#include "state/cell.h"
#include "view/page_model.h"

namespace qor::state {
class Container;
}

namespace qor::shop {

// What the tab reaches outside itself; the application's defaults go through the
// panel client and its session, tests give their own.
struct PlansEnv {
  std::function<QCoro::Task<PlanResponse>()> fetchPlans;
};
PlansEnv defaultPlansEnv();

class PlansModel;

// One filter page's plans as rows for the cards.
class PlanListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The plans tab makes its lists.")
  Q_PROPERTY(int count READ count NOTIFY countChanged)
 public:
  enum Role {
    PlanIdRole = Qt::UserRole + 1,
    NameRole,
    BadgeTextRole,
    SoldOutRole,
    PriceTextRole,
    SuffixRole,
    PricePendingRole,
    ChipsRole,  // [{label, selected}], empty with fewer than two options
    SelectedIndexRole,
    CanBuyRole,   // false while its detail loads
    LoadingRole,  // its detail is being fetched: the Buy button shows its wait
    HasContentRole,
    FeatureContentRole,
    DescriptionRole,
    FeatureLinesRole,
    HtmlRole,
  };
  PlanListModel(PlansModel* owner, PlanFilter filter);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  int count() const { return int(plans_.size()); }

  // A chip of a card was pressed.
  Q_INVOKABLE void choose(int row, int option);
  // Buy on a card: the detail of its plan with the chosen period.
  Q_INVOKABLE void buy(int row);

  void setPlans(std::vector<const Plan*> plans);
  void textsChanged();
  // The rows of the plans whose loading changed.
  void loadingChanged(const std::set<qint64>& changed);
  const Plan* planAt(int row) const;

 signals:
  void countChanged();

 private:
  int chosen(qint64 planId) const;

  PlansModel* owner_;
  PlanFilter filter_;
  std::vector<const Plan*> plans_;
  std::map<qint64, int> chosen_;  // by plan id; a new plan starts at 0
};

// The plans come through the page's loader (`loader`: loading, error, phase ...);
// the app bar's Refresh runs with `busy` set.
class PlansModel : public qor::view::PageModel {
  Q_OBJECT
  QML_ELEMENT
 public:
  // A load gives up after this long with the time-out text and the Retry button,
  // whatever the panel client still tries behind it.
  static constexpr qint64 kLoadLimitMs = 30000;

 private:
  Q_PROPERTY(qor::kit::PanelLoader* loader READ loader CONSTANT)
  // The failed load in the current language: "Getting plan info failed", with the
  // time-out's words after it when the panel did not answer in time; empty without one.
  Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
  Q_PROPERTY(qor::shop::PlanListModel* allPlans READ allPlans CONSTANT)
  Q_PROPERTY(qor::shop::PlanListModel* periodicPlans READ periodicPlans CONSTANT)
  Q_PROPERTY(qor::shop::PlanListModel* onetimePlans READ onetimePlans CONSTANT)
  // The body's width: the grid and the filter bar's width follow it.
  Q_PROPERTY(double bodyWidth READ bodyWidth WRITE setBodyWidth NOTIFY layoutChanged)
  Q_PROPERTY(bool grid READ grid NOTIFY layoutChanged)
  Q_PROPERTY(double filterBarWidth READ filterBarWidth NOTIFY layoutChanged)

 public:
  explicit PlansModel(QObject* parent = nullptr);
  PlansModel(PlansEnv env, QObject* parent = nullptr);
  ~PlansModel() override;

  kit::PanelLoader* loader() { return &loader_; }
  const kit::PanelLoader* loader() const { return &loader_; }
  QString errorText() const;
  PlanListModel* allPlans() { return &all_; }
  PlanListModel* periodicPlans() { return &periodic_; }
  PlanListModel* onetimePlans() { return &onetime_; }
  double bodyWidth() const { return bodyWidth_; }
  void setBodyWidth(double width);
  bool grid() const { return plansInGrid(bodyWidth_); }
  double filterBarWidth() const { return shop::filterBarWidth(bodyWidth_); }

  // Loading never fails towards its callers: a failure ends in the error view.
  Q_INVOKABLE void load() { loader_.load(); }
  // The app bar's Refresh: ignored while one runs.
  Q_INVOKABLE void refresh();
  // Chips per row and each chip's width in a card's inner width.
  Q_INVOKABLE int chipsPerRow(double innerWidth) const { return shop::chipsPerRow(innerWidth); }
  Q_INVOKABLE double chipWidth(double innerWidth) const {
    return shop::chipWidth(innerWidth, shop::chipsPerRow(innerWidth));
  }
  // How far the filter tab `tab` shows as chosen with the pager at `page`.
  Q_INVOKABLE double filterProgress(double page, int tab) const { return filterTabProgress(page, tab); }
  // Whether the pager must move to the filter's page.
  Q_INVOKABLE bool switchNeeded(double currentPage, int filter) const {
    return filterSwitchNeeded(currentPage, PlanFilter(filter));
  }

  const std::vector<PlanPriceOption>& optionsOf(qint64 planId) const;
  const PlanContent* contentOf(qint64 planId) const;
  bool detailLoading(qint64 planId) const { return loadingPlans_.count(planId) > 0; }

 signals:
  void errorTextChanged();
  void layoutChanged();
  // Buy was pressed: the plan detail with the card's period (the view action
  // fetches the detail and opens the page).
  void buyRequested(int planId, const QString& periodType, int periodMonths);

 private:
  friend class PlanListModel;
  void textsChanged();
  void setPlans(std::vector<Plan> plans);

  PlansEnv env_;
  double bodyWidth_ = 0;
  std::vector<Plan> plans_;
  std::map<qint64, PlanContent> contents_;
  std::map<qint64, std::vector<PlanPriceOption>> options_;
  std::set<qint64> loadingPlans_;  // as last seen in actions::planDetailLoadingProvider
  PlanListModel all_;
  PlanListModel periodic_;
  PlanListModel onetime_;
  std::vector<state::Subscription> watches_;
  // Last: it goes first, and no answer reaches the lists after they went.
  kit::PanelLoader loader_;
};

}  // namespace qor::shop
