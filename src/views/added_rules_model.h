#pragma once
// The added (global) rules page: the rules in their order-key order as the
// database holds them, each with its validity colour; the page's selection (a key
// of its own in the rule selections); reorder, delete and store through the global
// rules' actions. The rule dialog's checks and the rule it gives back live here too.

#include <optional>
#include <set>

#include <QColor>
#include <QCoro/QCoroTask>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "kit/color/scheme.h"
#include "models/rule.h"
#include "state/container.h"
#include "view/page_model.h"
#include "views/page_rows.h"

namespace qor::actions {
struct ActionEnv;
}

namespace qor::views {

// What a rule's target is to the engine. Compared in upper case, so "direct" is
// DIRECT. A SUB_RULE rule always counts as invalid here.
enum class RuleTargetKind { direct, reject, match, invalid };
RuleTargetKind ruleTargetKind(const Rule& rule);

// The colours of the kinds on a scheme: green and orange drawn towards the
// scheme's primary hue, tertiary for MATCH, error for the rest.
QColor ruleKindColor(RuleTargetKind kind, const kit::ColorScheme& scheme);
// A colour's hue turned towards the source's hue by half their difference, at
// most 15 degrees (chroma and tone kept).
kit::Argb harmonize(kit::Argb design, kit::Argb source);

// The info dialog's text for an invalid rule.
QString invalidRuleText(const Rule& rule);

// The dialog's result. Texts as typed; the id, the order key, the provider and the
// sub-rule of the rule being edited are kept, a new rule gets a fresh id and no key.
Rule ruleFromDialog(const std::optional<Rule>& editing, RuleAction action, const QString& content,
                    const QString& target, bool noResolve, bool src);

class AddedRulesModel : public qor::view::PageModel {
  Q_OBJECT
  QML_ELEMENT
  // The rules as rows: ruleId, actionName, payload, target, valid, kindColor,
  // selected, line, first, last.
  Q_PROPERTY(QAbstractItemModel* rows READ rows CONSTANT)
  Q_PROPERTY(int count READ count NOTIFY countChanged)
  Q_PROPERTY(bool selectionMode READ selectionMode NOTIFY selectionChanged)
  Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
  Q_PROPERTY(QStringList actionValues READ actionValues CONSTANT)
  Q_PROPERTY(QStringList targets READ targets CONSTANT)

 public:
  enum Role {
    IdRole = Qt::UserRole + 1,
    ActionNameRole,
    PayloadRole,
    TargetRole,
    ValidRole,
    ColorRole,
    SelectedRole,
    LineRole,
    FirstRole,
    LastRole
  };
  Q_ENUM(Role)

  explicit AddedRulesModel(QObject* parent = nullptr);
  AddedRulesModel(state::Container* container, actions::ActionEnv* env, QObject* parent = nullptr);

  QAbstractItemModel* rows() { return &rows_; }
  int count() const { return int(rules_.size()); }
  bool selectionMode() const { return !selected_.empty(); }
  int selectedCount() const { return int(selected_.size()); }
  QStringList actionValues() const;
  QStringList targets() const { return {QStringLiteral("DIRECT"), QStringLiteral("REJECT"), QStringLiteral("MATCH")}; }
  const std::vector<Rule>& rules() const { return rules_; }

  Q_INVOKABLE void toggleSelected(int row);
  // Every rule, or none when every rule is selected already.
  Q_INVOKABLE void selectAll();
  Q_INVOKABLE void clearSelection();
  // Back: with a selection, clears it and answers false (the page stays).
  Q_INVOKABLE bool back();
  // What a tap on a row does: 1 toggles it (selection mode), 0 opens the dialog.
  Q_INVOKABLE int press(int row);
  Q_INVOKABLE QString infoText(int row) const;
  Q_INVOKABLE QString deleteQuestion() const;

  QCoro::Task<> deleteSelectedTask();
  QCoro::Task<> moveTask(int from, int to);
  QCoro::Task<> putTask(Rule rule);
  Q_INVOKABLE void deleteSelected();
  // From the dragged row's index to where it was dropped (counted without it).
  Q_INVOKABLE void move(int from, int to);

  // The dialog. Fields to start from (the rule at the row, or a new rule's).
  Q_INVOKABLE QVariantMap dialogStart(int row) const;
  Q_INVOKABLE bool actionHasParams(const QString& actionValue) const;
  Q_INVOKABLE QString contentError(const QString& text) const;
  Q_INVOKABLE QString targetError(const QString& text) const;
  // Stores the dialog's rule (row -1: a new one).
  Q_INVOKABLE void submit(int row, const QString& actionValue, const QString& content, const QString& target,
                          bool noResolve, bool src);

 signals:
  void countChanged();
  void selectionChanged();

 private:
  void setUp();
  void setRules(std::vector<Rule> rules);
  void setSelection(std::set<qint64> selection);
  QVariant cell(int row, int role) const;

  PageRows rows_{{{IdRole, "ruleId"},
                  {ActionNameRole, "actionName"},
                  {PayloadRole, "payload"},
                  {TargetRole, "target"},
                  {ValidRole, "valid"},
                  {ColorRole, "kindColor"},
                  {SelectedRole, "selected"},
                  {LineRole, "line"},
                  {FirstRole, "first"},
                  {LastRole, "last"}},
                 [this] { return count(); },
                 [this](int row, int role) { return cell(row, role); },
                 this};
  actions::ActionEnv* env_ = nullptr;
  QString selectionKey_;
  std::vector<Rule> rules_;
  std::set<qint64> selected_;
  std::vector<state::Subscription> watches_;
  state::Subscription selectionWatch_;
};

}  // namespace qor::views
