#pragma once
// The override scripts page: the stored scripts in table order, which one the
// subscription profile (999999) runs, the page's one selected script; apply and
// remove on that profile, delete, and the editor's save with its name checks. A
// save checks the name first and writes the script's file only once it passes.

#include <optional>

#include <QCoro/QCoroTask>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "models/profile.h"
#include "models/runtime.h"
#include "state/container.h"
#include "view/page_model.h"
#include "views/page_rows.h"

namespace qor::actions {
struct ActionEnv;
}

namespace qor::views {

// The three lines a new script starts with.
QString newScriptTemplate();

// The subscription profile, or the blank one that stands in for it.
Profile subscriptionProfileOr(const std::vector<Profile>& profiles);

// The name dialog's check: "" when the name may be used. `storedLabel` is the label
// of the script being saved, none for a new one.
QString scriptNameError(const QString& name, const std::optional<QString>& storedLabel,
                        const std::vector<Script>& scripts);

class OverrideScriptsModel : public qor::view::PageModel {
  Q_OBJECT
  QML_ELEMENT
  // The scripts as rows: scriptId, label, applied, selected.
  Q_PROPERTY(QAbstractItemModel* rows READ rows CONSTANT)
  Q_PROPERTY(int count READ count NOTIFY countChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY countChanged)
  Q_PROPERTY(bool selectionMode READ selectionMode NOTIFY selectionChanged)
  Q_PROPERTY(QString selectedId READ selectedId NOTIFY selectionChanged)
  Q_PROPERTY(QString appliedId READ appliedId NOTIFY appliedChanged)

 public:
  enum Role { IdRole = Qt::UserRole + 1, LabelRole, AppliedRole, SelectedRole };
  Q_ENUM(Role)

  // How a profile change reaches the engine (the debounced forced apply).
  using ApplyLater = std::function<void()>;

  explicit OverrideScriptsModel(QObject* parent = nullptr);
  OverrideScriptsModel(state::Container* container, actions::ActionEnv* env, ApplyLater applyLater,
                       shell::Presenter* presenter = nullptr, QObject* parent = nullptr);

  QAbstractItemModel* rows() { return &rows_; }
  int count() const { return int(scripts_.size()); }
  bool loading() const { return loading_; }
  bool selectionMode() const { return selected_.has_value(); }
  QString selectedId() const { return selected_ ? QString::number(*selected_) : QString(); }
  QString appliedId() const;

  // A tap on a card's top row: selects it, or clears the selection when it was the one.
  Q_INVOKABLE void toggleSelected(int row);
  Q_INVOKABLE bool back();

  // The editor's start ({id, title, text}) for a script id ("" for a new script);
  // `editorReady` brings it.
  Q_INVOKABLE void openEditor(const QString& id);
  QCoro::Task<QVariantMap> editorStart(QString id);

  // The checks the save goes through, in order: a name for an empty title, then a
  // conflict with another script's name. "" when it passes.
  Q_INVOKABLE QString nameError(const QString& name, const QString& id) const;
  Q_INVOKABLE QString labelConflict(const QString& label, const QString& id) const;
  // Writes the file, then the row; `saved` tells the page to close the editor, or
  // a notice the reason.
  Q_INVOKABLE void save(const QString& id, const QString& label, const QString& text);
  QCoro::Task<bool> saveTask(QString id, QString label, QString text);

  Q_INVOKABLE void applyToSubscription(int row);
  Q_INVOKABLE void removeFromSubscription();
  QCoro::Task<bool> applyTask(qint64 scriptId);
  QCoro::Task<bool> removeTask();

  Q_INVOKABLE QString deleteQuestion() const;
  // Removes the selected script's row and then its file; the profile keeps its pointer.
  Q_INVOKABLE void deleteSelected();
  QCoro::Task<> deleteSelectedTask();

 signals:
  void countChanged();
  void selectionChanged();
  void appliedChanged();
  void editorReady(const QString& id, const QString& title, const QString& text);
  void saved();

 private:
  void setUp();
  void setScripts(const std::vector<Script>& scripts, bool loading);
  std::optional<Script> scriptOf(const QString& id) const;
  QVariant cell(int row, int role) const;
  void setSelected(std::optional<qint64> id);
  // Puts the subscription profile changed by `change` and applies it when it is the
  // current one; the notice tells `done`, or `failed` of the reason.
  QCoro::Task<bool> putSubscription(std::function<void(Profile&)> change, QString done,
                                    std::function<QString(QString)> failed);

  PageRows rows_{{{IdRole, "scriptId"}, {LabelRole, "label"}, {AppliedRole, "applied"}, {SelectedRole, "selected"}},
                 [this] { return count(); },
                 [this](int row, int role) { return cell(row, role); },
                 this};
  actions::ActionEnv* env_ = nullptr;
  ApplyLater applyLater_;
  std::vector<Script> scripts_;
  bool loading_ = true;
  std::optional<qint64> selected_;
  std::vector<state::Subscription> watches_;
};

}  // namespace qor::views
