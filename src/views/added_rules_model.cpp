/*
 * Keeps a copy of the global rules and of the page's selected ids in step with two watched values
 * of the state container, and serves both as row roles. Writes go the other way: a user's call
 * changes the shared selection or starts a coroutine on the rules' actions, and after set-up the
 * copies change only when a watch reports back. Rows are indexes into the current copy, while ids
 * name a rule across changes. Without a container the model stays empty; without an action
 * environment the write tasks return at once.
 */
#include "views/added_rules_model.h"

#include <cmath>

#include "actions/action_cells.h"
#include "actions/app_actions_install.h"
#include "actions/list_actions.h"
#include "base/async.h"
#include "base/ids.h"
#include "common/utils.h"
#include "kit/color/hct.h"
#include "kit/qml/theme.h"
#include "l10n/app_localizations.h"
#include "state/cells/rule_cells.h"

namespace qor::views {

namespace {

// Swaps underscores for hyphens, so SUB_RULE becomes SUB-RULE. actionOfValue() can undo this
// without loss because an enumerator's name cannot contain a hyphen.
QString actionValue(RuleAction action) { return enumNameText(action).replace(u'_', u'-'); }

// An empty result means the text names no action; submit() then stores nothing and
// actionHasParams() answers false.
std::optional<RuleAction> actionOfValue(const QString& value) {
  const QString name = QString(value).replace(u'-', u'_');
  return enumFromName<RuleAction>(name.toStdString());
}

// Material's green 500 and orange 500.
constexpr kit::Argb kGreen = 0xFF4CAF50;
constexpr kit::Argb kOrange = 0xFFFF9800;

}  // namespace

RuleTargetKind ruleTargetKind(const Rule& rule) {
  if (rule.ruleAction == RuleAction::SUB_RULE || !rule.ruleTarget) return RuleTargetKind::invalid;
  const QString target = rule.ruleTarget->toUpper();
  if (target == u"DIRECT") return RuleTargetKind::direct;
  if (target == u"REJECT") return RuleTargetKind::reject;
  if (target == u"MATCH") return RuleTargetKind::match;
  return RuleTargetKind::invalid;
}

kit::Argb harmonize(kit::Argb design, kit::Argb source) {
  const kit::Hct from = kit::Hct::fromArgb(design);
  const kit::Hct to = kit::Hct::fromArgb(source);
  // The shorter arc between the two hues. For 350 and 10 the plain gap is 340, and 180 - |340 -
  // 180| gives 20, so the rotation is min(20 * 0.5, 15) = 10.
  const double difference = 180.0 - std::abs(std::abs(from.hue() - to.hue()) - 180.0);
  const double rotation = std::min(difference * 0.5, 15.0);
  // The shorter way round the circle.
  const double delta = std::fmod(to.hue() - from.hue() + 360.0, 360.0);
  const double direction = delta <= 180.0 ? 1.0 : -1.0;
  // Adding 360 keeps fmod's argument from going negative, as fmod keeps the sign. From 350 towards
  // 10 the turn is forward and the hue is fmod(350 + 10 + 360, 360) = 0; a turn of 15 back from 5
  // gives 350.
  double hue = std::fmod(from.hue() + rotation * direction + 360.0, 360.0);
  return kit::Hct::from(hue, from.chroma(), from.tone()).toArgb();
}

QColor ruleKindColor(RuleTargetKind kind, const kit::ColorScheme& scheme) {
  switch (kind) {
    case RuleTargetKind::direct:
      return QColor::fromRgba(harmonize(kGreen, scheme.primary));
    case RuleTargetKind::reject:
      return QColor::fromRgba(harmonize(kOrange, scheme.primary));
    case RuleTargetKind::match:
      return QColor::fromRgba(scheme.tertiary);
    case RuleTargetKind::invalid:
      return QColor::fromRgba(scheme.error);
  }
  return {};
}

// A SUB_RULE is explained by its sub-rule's name, other rules by their target; a missing name goes
// into the text as an empty string.
QString invalidRuleText(const Rule& rule) {
  auto& l = AppLocalizations::current();
  if (rule.ruleAction == RuleAction::SUB_RULE) return l.invalidSubRule(rule.subRule.value_or(QString()));
  return l.invalidPolicy(rule.ruleTarget.value_or(QString()));
}

Rule ruleFromDialog(const std::optional<Rule>& editing, RuleAction action, const QString& content,
                    const QString& target, bool noResolve, bool src) {
  Rule rule;
  if (editing) {
    // An edit keeps the rule's place (its order key) and what the dialog does not show.
    rule.id = editing->id;
    rule.order = editing->order;
    rule.ruleProvider = editing->ruleProvider;
    rule.subRule = editing->subRule;
  } else {
    rule.id = snowflake().id();
  }
  rule.ruleAction = action;
  rule.content = content;
  rule.ruleTarget = target;
  rule.noResolve = noResolve;
  rule.src = src;
  return rule;
}

AddedRulesModel::AddedRulesModel(QObject* parent) : PageModel(parent), selectionKey_(Utils::id()) {
  if (auto* actions = appActions()) env_ = &actions->env();
  setUp();
}

AddedRulesModel::AddedRulesModel(state::Container* container, actions::ActionEnv* env, QObject* parent)
    : PageModel(container, nullptr, parent), env_(env), selectionKey_(Utils::id()) {
  setUp();
}

void AddedRulesModel::setUp() {
  auto* c = container();
  if (!c) return;
  auto& cell = c->cell(actions::globalRulesProvider);
  watches_.push_back(cell.watch([this](const std::vector<Rule>& rules) { setRules(rules); }));
  // Filled directly, without a row reset or countChanged, because set-up runs inside the
  // constructor, before a view can hold the model.
  rules_ = cell.get();
  state::RuleSelectionRef ref(*c, selectionKey_);
  // The call returns the selection as it is now; later ones arrive in setSelection() through the
  // subscription kept in selectionWatch_.
  selected_ = ref.watchSelectedRuleIds(selectionWatch_, [this](const std::set<qint64>& s) { setSelection(s); });
  // Colours are worked out from the theme's scheme at each read, so a theme change only has to
  // announce the colour role.
  if (auto* theme = kit::Theme::instance())
    connect(theme, &kit::Theme::changed, this, [this] { rows_.rolesChanged({ColorRole}); });
}

void AddedRulesModel::setRules(std::vector<Rule> rules) {
  // Compared before the swap, since the old size is gone afterwards.
  const bool sameCount = rules.size() == rules_.size();
  // The swap runs inside the reset because rows_ takes its count and its cells from rules_ through
  // callbacks.
  rows_.reset([&] { rules_ = std::move(rules); });
  if (!sameCount) emit countChanged();
}

void AddedRulesModel::setSelection(std::set<qint64> selection) {
  if (selection == selected_) return;
  selected_ = std::move(selection);
  rows_.rolesChanged({SelectedRole});
  emit selectionChanged();
}

QVariant AddedRulesModel::cell(int row, int role) const {
  // The row must lie in 0 to count() - 1; it is not checked here.
  const Rule& rule = rules_[std::size_t(row)];
  switch (role) {
    case IdRole:
      // Given as text because a 64-bit id can exceed 2^53, beyond which a QML number is no longer
      // exact.
      return QString::number(rule.id);
    case ActionNameRole:
      return enumNameText(rule.ruleAction);
    case PayloadRole:
      return rule.payload().value_or(QString());
    case TargetRole:
      return rule.target().value_or(QString());
    case ValidRole:
      return ruleTargetKind(rule) != RuleTargetKind::invalid;
    case ColorRole: {
      const kit::ColorScheme scheme = kit::Theme::instance() ? kit::Theme::instance()->scheme() : kit::ColorScheme{};
      return ruleKindColor(ruleTargetKind(rule), scheme);
    }
    case SelectedRole:
      return selected_.contains(rule.id);
    case LineRole:
      return rule.rawValue();
    case FirstRole:
      return row == 0;
    case LastRole:
      return row == count() - 1;
    default:
      return {};
  }
}

QStringList AddedRulesModel::actionValues() const {
  QStringList out;
  for (RuleAction a : RuleActionExt::addedRuleActions()) out << actionValue(a);
  return out;
}

void AddedRulesModel::toggleSelected(int row) {
  if (!container() || row < 0 || row >= count()) return;
  // The row is turned into an id at once, so the selection stays with the rule when rows move.
  state::RuleSelectionRef(*container(), selectionKey_).toggleRuleSelection(rules_[std::size_t(row)].id);
}

void AddedRulesModel::selectAll() {
  if (!container()) return;
  std::set<qint64> ids;
  for (const auto& r : rules_) ids.insert(r.id);
  state::RuleSelectionRef(*container(), selectionKey_).selectAllRules(ids);
}

void AddedRulesModel::clearSelection() {
  if (container()) state::RuleSelectionRef(*container(), selectionKey_).clearRuleSelection();
}

bool AddedRulesModel::back() {
  if (!selectionMode()) return true;
  clearSelection();
  return false;
}

int AddedRulesModel::press(int row) {
  if (selectionMode()) {
    toggleSelected(row);
    return 1;
  }
  return 0;
}

QString AddedRulesModel::infoText(int row) const {
  if (row < 0 || row >= count()) return {};
  return invalidRuleText(rules_[std::size_t(row)]);
}

QString AddedRulesModel::deleteQuestion() const {
  auto& l = AppLocalizations::current();
  return l.deleteMultipTip(l.rule());
}

QCoro::Task<> AddedRulesModel::deleteSelectedTask() {
  if (!env_ || selected_.empty()) co_return;
  // Copied first, because clearing the selection leads back to setSelection(), which replaces
  // selected_ while the delete still needs the ids.
  const std::set<qint64> ids = selected_;
  clearSelection();
  actions::GlobalRules rules(*env_);
  co_await rules.delAll(ids);
}

QCoro::Task<> AddedRulesModel::moveTask(int from, int to) {
  // A row dropped where it was gives equal indexes and writes nothing.
  if (!env_ || from == to) co_return;
  actions::GlobalRules rules(*env_);
  co_await rules.order(from, to);
}

// Taken by value so that the rule lives in the coroutine's frame; a reference could outlive the
// caller's object once the coroutine suspends.
QCoro::Task<> AddedRulesModel::putTask(Rule rule) {
  if (!env_) co_return;
  actions::GlobalRules rules(*env_);
  co_await rules.put(std::move(rule));
}

void AddedRulesModel::deleteSelected() {
  spawn([this](view::Alive) { return deleteSelectedTask(); });
}

void AddedRulesModel::move(int from, int to) {
  spawn([this, from, to](view::Alive) { return moveTask(from, to); });
}

QVariantMap AddedRulesModel::dialogStart(int row) const {
  // Any row out of range, -1 included, starts a new rule, matching how submit() reads the row.
  if (row < 0 || row >= count())
    return {{QStringLiteral("action"), actionValue(RuleAction::DOMAIN)},
            {QStringLiteral("content"), QString()},
            {QStringLiteral("target"), QStringLiteral("DIRECT")},
            {QStringLiteral("noResolve"), false},
            {QStringLiteral("src"), false}};
  const Rule& r = rules_[std::size_t(row)];
  return {{QStringLiteral("action"), actionValue(r.ruleAction)},
          {QStringLiteral("content"), r.content.value_or(QString())},
          {QStringLiteral("target"), r.ruleTarget.value_or(QString())},
          {QStringLiteral("noResolve"), r.noResolve},
          {QStringLiteral("src"), r.src}};
}

bool AddedRulesModel::actionHasParams(const QString& value) const {
  const auto action = actionOfValue(value);
  return action && RuleActionExt::hasParams(*action);
}

// An empty text back means there is no error; submit() relies on this for both field checks.
QString AddedRulesModel::contentError(const QString& text) const {
  auto& l = AppLocalizations::current();
  return text.isEmpty() ? l.emptyTip(l.content()) : QString();
}

QString AddedRulesModel::targetError(const QString& text) const {
  auto& l = AppLocalizations::current();
  return text.isEmpty() ? l.emptyTip(l.ruleTarget()) : QString();
}

void AddedRulesModel::submit(int row, const QString& value, const QString& content, const QString& target,
                             bool noResolve, bool src) {
  const auto action = actionOfValue(value);
  // The dialog's checks are repeated here, so an unknown action or an empty field stores nothing
  // whatever the caller has checked.
  if (!action || !contentError(content).isEmpty() || !targetError(target).isEmpty()) return;
  // The rule is copied at the time of the call, so the id and order key that are kept belong to
  // the row as it was then, even if the list changes before the store runs.
  const std::optional<Rule> editing =
      row >= 0 && row < count() ? std::optional(rules_[std::size_t(row)]) : std::nullopt;
  Rule rule = ruleFromDialog(editing, *action, content, target, noResolve, src);
  spawn([this, rule](view::Alive) { return putTask(rule); });
}

}  // namespace qor::views
