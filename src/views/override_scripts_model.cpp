#include "views/override_scripts_model.h"

#include <QPointer>

#include "actions/action_cells.h"
#include "actions/app_actions_install.h"
#include "actions/list_actions.h"
#include "actions/profiles_action.h"
#include "actions/setup_action.h"
#include "base/async.h"
#include "common/app_path.h"
#include "common/file_ext.h"
#include "common/print.h"
#include "l10n/app_localizations.h"
#include "models/script_file.h"
#include "state/cells/script_cells.h"
#include "state/cells/settings_cells.h"
#include "view/view_context.h"

namespace qor::views {

QString newScriptTemplate() { return QStringLiteral("const main = (config) => {\n  return config;\n}"); }

Profile subscriptionProfileOr(const std::vector<Profile>& profiles) {
  for (const auto& p : profiles)
    if (p.id == kPanelProfileId) return p;
  Profile blank;
  blank.id = kPanelProfileId;
  blank.autoUpdate = true;
  blank.autoUpdateDuration = std::chrono::seconds(86400);
  blank.overwriteType = OverwriteType::standard;
  return blank;
}

QString scriptNameError(const QString& name, const std::optional<QString>& storedLabel,
                        const std::vector<Script>& scripts) {
  auto& l = AppLocalizations::current();
  if (name.isEmpty()) return l.emptyTip(l.name());
  if (storedLabel && *storedLabel == name) return {};
  for (const auto& s : scripts)
    if (s.label == name) return l.existsTip(l.name());
  return {};
}

OverrideScriptsModel::OverrideScriptsModel(QObject* parent)
    : OverrideScriptsModel(
          view::ViewContext::instance().container(),
          view::ViewContext::instance().appActions() ? &view::ViewContext::instance().appActions()->env() : nullptr,
          [] {
            if (auto* a = view::ViewContext::instance().appActions()) a->setup().applyProfileDebounce(true);
          },
          parent) {
  // In the application the page's notices go to the user's notice area.
  connect(this, &OverrideScriptsModel::notice, this,
          [](const QString& text) { view::ViewContext::instance().notify(text); });
  connect(this, &OverrideScriptsModel::saveFailed, this,
          [](const QString& text) { view::ViewContext::instance().notify(text); });
}

OverrideScriptsModel::OverrideScriptsModel(state::Container* container, actions::ActionEnv* env, ApplyLater applyLater,
                                           QObject* parent)
    : QAbstractListModel(parent), container_(container), env_(env), applyLater_(std::move(applyLater)) {
  if (!container_) return;
  auto& cell = container_->cell(actions::scriptsProvider);
  watches_.push_back(cell.watch([this](const state::AsyncValue<std::vector<Script>>& v) {
    setScripts(v.value.value_or(std::vector<Script>()), v.isLoading() && !v.value);
  }));
  const auto& now = cell.get();
  setScripts(now.value.value_or(std::vector<Script>()), now.isLoading() && !now.value);
  watches_.push_back(container_->cell(state::profilesProvider).watch([this](const std::vector<Profile>&) {
    emit appliedChanged();
    if (!scripts_.empty()) emit dataChanged(index(0), index(count() - 1), {AppliedRole});
  }));
}

void OverrideScriptsModel::setScripts(const std::vector<Script>& scripts, bool loading) {
  const int before = count();
  beginResetModel();
  scripts_ = scripts;
  loading_ = loading;
  endResetModel();
  if (selected_ && !scriptOf(QString::number(*selected_))) {
    selected_.reset();
    emit selectionChanged();
  }
  if (before != count() || loading) emit countChanged();
}

std::optional<Script> OverrideScriptsModel::scriptOf(const QString& id) const {
  bool ok = false;
  const qint64 n = id.toLongLong(&ok);
  if (!ok) return std::nullopt;
  for (const auto& s : scripts_)
    if (s.id == n) return s;
  return std::nullopt;
}

QString OverrideScriptsModel::appliedId() const {
  if (!container_) return {};
  const Profile p = subscriptionProfileOr(container_->read(state::profilesProvider));
  if (p.overwriteType != OverwriteType::script || !p.scriptId) return {};
  return QString::number(*p.scriptId);
}

int OverrideScriptsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant OverrideScriptsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return {};
  const Script& s = scripts_[std::size_t(index.row())];
  switch (role) {
    case IdRole:
      return QString::number(s.id);
    case LabelRole:
      return s.label;
    case AppliedRole:
      return QString::number(s.id) == appliedId();
    case SelectedRole:
      return selected_ == s.id;
    default:
      return {};
  }
}

QHash<int, QByteArray> OverrideScriptsModel::roleNames() const {
  return {{IdRole, "scriptId"}, {LabelRole, "label"}, {AppliedRole, "applied"}, {SelectedRole, "selected"}};
}

void OverrideScriptsModel::toggleSelected(int row) {
  if (row < 0 || row >= count()) return;
  const qint64 id = scripts_[std::size_t(row)].id;
  if (selected_ == id)
    selected_.reset();
  else
    selected_ = id;
  emit dataChanged(index(0), index(count() - 1), {SelectedRole});
  emit selectionChanged();
}

bool OverrideScriptsModel::back() {
  if (!selected_) return true;
  selected_.reset();
  emit dataChanged(index(0), index(std::max(0, count() - 1)), {SelectedRole});
  emit selectionChanged();
  return false;
}

QCoro::Task<QVariantMap> OverrideScriptsModel::editorStart(QString id) {
  // The editor opens on the stored row of the id, not on the list this page shows.
  // One that cannot be read opens as a new script, so a save never writes over it.
  std::optional<Script> script;
  bool ok = false;
  const qint64 n = id.toLongLong(&ok);
  if (ok && container_) {
    const std::optional<qint64> key = n;
    try {
      script = co_await state::storedScript(*container_, key);
    } catch (const std::exception& e) {
      CommonPrint::log(QStringLiteral("script unreadable: %1").arg(QString::fromUtf8(e.what())), LogLevel::warning);
    }
  }
  QString text = newScriptTemplate();
  if (script) {
    std::optional<QString> content;
    try {
      content = co_await ScriptExt::content(*script);
    } catch (const std::exception& e) {
      CommonPrint::log(QStringLiteral("script file unreadable: %1").arg(QString::fromUtf8(e.what())),
                       LogLevel::warning);
    }
    if (content) text = *content;
  }
  QVariantMap start{{QStringLiteral("id"), script ? id : QString()},
                    {QStringLiteral("title"), script ? script->label : QString()},
                    {QStringLiteral("text"), text}};
  co_return start;
}

void OverrideScriptsModel::openEditor(const QString& id) {
  async::spawn([this, id, self = QPointer<OverrideScriptsModel>(this)]() -> QCoro::Task<> {
    if (!self) co_return;
    const QVariantMap start = co_await editorStart(id);
    if (!self) co_return;
    emit editorReady(start.value(QStringLiteral("id")).toString(), start.value(QStringLiteral("title")).toString(),
                     start.value(QStringLiteral("text")).toString());
  });
}

QString OverrideScriptsModel::nameError(const QString& name, const QString& id) const {
  const auto stored = scriptOf(id);
  return scriptNameError(name, stored ? std::optional(stored->label) : std::nullopt, scripts_);
}

QString OverrideScriptsModel::labelConflict(const QString& label, const QString& id) const {
  const auto stored = scriptOf(id);
  if (stored && stored->label == label) return {};
  for (const auto& s : scripts_)
    if (s.label == label) {
      auto& l = AppLocalizations::current();
      return l.existsTip(l.name());
    }
  return {};
}

QCoro::Task<bool> OverrideScriptsModel::saveTask(QString id, QString label, QString text) {
  // The checks come before any write, so a refused save leaves the stored text as it was.
  if (label.isEmpty()) co_return false;
  if (!labelConflict(label, id).isEmpty()) co_return false;
  const std::optional<Script> stored = scriptOf(id);
  Script script = stored ? *stored : Script::create(label);
  script.label = label;
  QPointer<OverrideScriptsModel> self(this);
  actions::ActionEnv* env = env_;
  try {
    script = co_await ScriptExt::save(script, text);
  } catch (const std::exception& e) {
    if (self) emit saveFailed(QString::fromUtf8(e.what()));
    co_return false;
  }
  if (env) {
    actions::Scripts scripts(*env);
    co_await scripts.put(script);
  }
  if (self) emit saved();
  co_return true;
}

void OverrideScriptsModel::save(const QString& id, const QString& label, const QString& text) {
  async::spawn([this, id, label, text, self = QPointer<OverrideScriptsModel>(this)]() -> QCoro::Task<> {
    if (self) co_await saveTask(id, label, text);
  });
}

QCoro::Task<bool> OverrideScriptsModel::applyTask(qint64 scriptId) {
  if (!container_ || !env_) co_return false;
  QPointer<OverrideScriptsModel> self(this);
  auto& l = AppLocalizations::current();
  QString failure;
  try {
    Profile profile = subscriptionProfileOr(container_->read(state::profilesProvider));
    profile.overwriteType = OverwriteType::script;
    profile.scriptId = scriptId;
    actions::ProfilesAction profiles(*env_);
    co_await profiles.putProfile(profile);
    if (self && container_->read(state::currentProfileIdProvider) == kPanelProfileId && applyLater_) applyLater_();
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  if (!self) co_return failure.isEmpty();
  if (!failure.isEmpty()) {
    emit notice(l.applyScriptFailed(failure));
    co_return false;
  }
  emit notice(l.scriptAppliedToSubscription());
  co_return true;
}

QCoro::Task<bool> OverrideScriptsModel::removeTask() {
  if (!container_ || !env_) co_return false;
  QPointer<OverrideScriptsModel> self(this);
  auto& l = AppLocalizations::current();
  Profile profile = subscriptionProfileOr(container_->read(state::profilesProvider));
  if (profile.overwriteType != OverwriteType::script) co_return false;
  QString failure;
  try {
    profile.overwriteType = OverwriteType::standard;
    profile.scriptId.reset();
    actions::ProfilesAction profiles(*env_);
    co_await profiles.putProfile(profile);
    if (self && container_->read(state::currentProfileIdProvider) == kPanelProfileId && applyLater_) applyLater_();
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  if (!self) co_return failure.isEmpty();
  if (!failure.isEmpty()) {
    emit notice(l.removeScriptFailed(failure));
    co_return false;
  }
  emit notice(l.scriptRemovedFromSubscription());
  co_return true;
}

void OverrideScriptsModel::applyToSubscription(int row) {
  if (row < 0 || row >= count()) return;
  const qint64 id = scripts_[std::size_t(row)].id;
  async::spawn([this, id, self = QPointer<OverrideScriptsModel>(this)]() -> QCoro::Task<> {
    if (self) co_await applyTask(id);
  });
}

void OverrideScriptsModel::removeFromSubscription() {
  async::spawn([this, self = QPointer<OverrideScriptsModel>(this)]() -> QCoro::Task<> {
    if (self) co_await removeTask();
  });
}

QString OverrideScriptsModel::deleteQuestion() const {
  auto& l = AppLocalizations::current();
  return l.deleteTip(l.script());
}

QCoro::Task<> OverrideScriptsModel::deleteSelectedTask() {
  if (!selected_ || !env_) co_return;
  const qint64 id = *selected_;
  QPointer<OverrideScriptsModel> self(this);
  actions::Scripts scripts(*env_);
  co_await scripts.del(id);
  safeDelete(AppPath::scriptPath(QString::number(id)));
  if (!self) co_return;
  selected_.reset();
  emit dataChanged(index(0), index(std::max(0, count() - 1)), {SelectedRole});
  emit selectionChanged();
}

void OverrideScriptsModel::deleteSelected() {
  async::spawn([this, self = QPointer<OverrideScriptsModel>(this)]() -> QCoro::Task<> {
    if (self) co_await deleteSelectedTask();
  });
}

}  // namespace qor::views
