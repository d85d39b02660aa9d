/*
 * Lists the stored override scripts, lets one be selected, edited or deleted, and ties one to the
 * subscription profile. The rows mirror the scripts cell, while the applied mark is worked out
 * from the profiles cell at each read, so both cells are watched. Changes run as coroutines that
 * check first, write through the action classes and leave the row list to the scripts watch. The
 * page may close during a wait, so a coroutine that uses the model afterwards tests an alive token
 * first.
 */
#include "views/override_scripts_model.h"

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

namespace qor::views {

QString newScriptTemplate() { return QStringLiteral("const main = (config) => {\n  return config;\n}"); }

// Finds the panel's profile by its fixed id, or builds one that updates daily (86400 seconds) and
// uses the standard overwrite. The built one is not stored here; that happens when putSubscription
// writes a change, so mere readers leave the list as it is.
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
  // The script's own name is let through before the search for duplicates: with A and B stored,
  // editing A accepts A or C but refuses B. The comparison is exact, so case and blanks count.
  if (storedLabel && *storedLabel == name) return {};
  for (const auto& s : scripts)
    if (s.label == name) return l.existsTip(l.name());
  return {};
}

OverrideScriptsModel::OverrideScriptsModel(QObject* parent) : PageModel(parent) {
  // Without installed actions env_ stays null, and applying, removing and deleting return without
  // doing anything.
  if (auto* actions = appActions()) {
    env_ = &actions->env();
    applyLater_ = [actions] { actions->setup().applyProfileDebounce(true); };
  }
  setUp();
}

OverrideScriptsModel::OverrideScriptsModel(state::Container* container, actions::ActionEnv* env, ApplyLater applyLater,
                                           shell::Presenter* presenter, QObject* parent)
    : PageModel(container, presenter, parent), env_(env), applyLater_(std::move(applyLater)) {
  setUp();
}

void OverrideScriptsModel::setUp() {
  auto* c = container();
  if (!c) return;
  auto& cell = c->cell(actions::scriptsProvider);
  watches_.push_back(cell.watch([this](const state::AsyncValue<std::vector<Script>>& v) {
    // Counts as loading only while there is no value, so a reload that still carries the old list
    // keeps it in view.
    setScripts(v.value.value_or(std::vector<Script>()), v.isLoading() && !v.value);
  }));
  const auto& now = cell.get();
  setScripts(now.value.value_or(std::vector<Script>()), now.isLoading() && !now.value);
  // A profile change adds or removes no row but can move the applied mark, so only that role is
  // refreshed.
  watches_.push_back(c->cell(state::profilesProvider).watch([this](const std::vector<Profile>&) {
    emit appliedChanged();
    rows_.rolesChanged({AppliedRole});
  }));
}

void OverrideScriptsModel::setScripts(const std::vector<Script>& scripts, bool loading) {
  const int before = count();
  rows_.reset([&] {
    scripts_ = scripts;
    loading_ = loading;
  });
  // A script that has left the list must not stay selected. The check goes by id, so a selection
  // survives a rename or a new order.
  if (selected_ && !scriptOf(QString::number(*selected_))) {
    selected_.reset();
    emit selectionChanged();
  }
  if (before != count() || loading) emit countChanged();
}

std::optional<Script> OverrideScriptsModel::scriptOf(const QString& id) const {
  bool ok = false;
  const qint64 n = id.toLongLong(&ok);
  // An empty id, as a new script has, fails to parse and so matches no script.
  if (!ok) return std::nullopt;
  for (const auto& s : scripts_)
    if (s.id == n) return s;
  return std::nullopt;
}

QString OverrideScriptsModel::appliedId() const {
  if (!container()) return {};
  const Profile p = subscriptionProfileOr(container()->read(state::profilesProvider));
  // A scriptId on a profile whose overwrite is not the script kind does not count as applied.
  if (p.overwriteType != OverwriteType::script || !p.scriptId) return {};
  return QString::number(*p.scriptId);
}

QVariant OverrideScriptsModel::cell(int row, int role) const {
  const Script& s = scripts_[std::size_t(row)];
  switch (role) {
    case IdRole:
      // Passed as text because a JavaScript number is exact only up to 2^53.
      return QString::number(s.id);
    case LabelRole:
      return s.label;
    case AppliedRole:
      // With nothing applied appliedId is empty, which equals no number's text.
      return QString::number(s.id) == appliedId();
    case SelectedRole:
      return selected_ == s.id;
    default:
      return {};
  }
}

void OverrideScriptsModel::setSelected(std::optional<qint64> id) {
  selected_ = id;
  rows_.rolesChanged({SelectedRole});
  emit selectionChanged();
}

void OverrideScriptsModel::toggleSelected(int row) {
  if (row < 0 || row >= count()) return;
  const qint64 id = scripts_[std::size_t(row)].id;
  // Choosing the selected row again clears it, and another row takes its place, so at most one is
  // selected.
  setSelected(selected_ == id ? std::nullopt : std::optional<qint64>(id));
}

// Gives false when the step back was used up by clearing the selection, true when there was
// nothing to clear.
bool OverrideScriptsModel::back() {
  if (!selected_) return true;
  setSelected(std::nullopt);
  return false;
}

QCoro::Task<QVariantMap> OverrideScriptsModel::editorStart(QString id) {
  // The editor opens on the stored row of the id, not on the list this page shows.
  // One that cannot be read opens as a new script, so a save never writes over it.
  std::optional<Script> script;
  bool ok = false;
  const qint64 n = id.toLongLong(&ok);
  if (ok && container()) {
    const std::optional<qint64> key = n;
    try {
      script = co_await state::storedScript(*container(), key);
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
  // The empty id makes a later saveTask create a script, since scriptOf finds none for it.
  QVariantMap start{{QStringLiteral("id"), script ? id : QString()},
                    {QStringLiteral("title"), script ? script->label : QString()},
                    {QStringLiteral("text"), text}};
  co_return start;
}

void OverrideScriptsModel::openEditor(const QString& id) {
  spawn([this, id](view::Alive alive) -> QCoro::Task<> {
    const QVariantMap start = co_await editorStart(id);
    if (!alive) co_return;
    emit editorReady(start.value(QStringLiteral("id")).toString(), start.value(QStringLiteral("title")).toString(),
                     start.value(QStringLiteral("text")).toString());
  });
}

QString OverrideScriptsModel::nameError(const QString& name, const QString& id) const {
  const auto stored = scriptOf(id);
  return scriptNameError(name, stored ? std::optional(stored->label) : std::nullopt, scripts_);
}

// Unlike nameError this lets an empty label pass; saveTask tests for that itself.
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

// The strings are taken by value: references could dangle once the caller has returned while the
// coroutine waits.
QCoro::Task<bool> OverrideScriptsModel::saveTask(QString id, QString label, QString text) {
  // The checks come before any write, so a refused save leaves the stored text as it was.
  if (label.isEmpty()) co_return false;
  if (!labelConflict(label, id).isEmpty()) co_return false;
  const std::optional<Script> stored = scriptOf(id);
  Script script = stored ? *stored : Script::create(label);
  script.label = label;
  // The token and env_ are copied before the first wait, so the script is still put in the store
  // after its text is saved even if the page has closed meanwhile.
  const auto alive = this->alive();
  actions::ActionEnv* env = env_;
  QString failure;
  try {
    script = co_await ScriptExt::save(script, text);
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  // A failed write of the text ends here, before put, so the stored entry is not updated for text
  // that was not saved.
  if (!failure.isEmpty()) {
    if (alive) notify(failure);
    co_return false;
  }
  if (env) {
    actions::Scripts scripts(*env);
    co_await scripts.put(script);
  }
  if (alive) emit saved();
  co_return true;
}

void OverrideScriptsModel::save(const QString& id, const QString& label, const QString& text) {
  spawn([this, id, label, text](view::Alive) -> QCoro::Task<> { co_await saveTask(id, label, text); });
}

// The common part of applyTask and removeTask: alters a copy of the subscription profile, stores
// it and shows the done or failed message. Both callers check container() and env_ first, which
// this relies on. The result tells whether the change went through, even when the page is gone and
// no message is shown.
QCoro::Task<bool> OverrideScriptsModel::putSubscription(std::function<void(Profile&)> change, QString done,
                                                        std::function<QString(QString)> failed) {
  auto* c = container();
  const auto alive = this->alive();
  QString failure;
  try {
    Profile profile = subscriptionProfileOr(c->read(state::profilesProvider));
    change(profile);
    actions::ProfilesAction profiles(*env_);
    co_await profiles.putProfile(profile);
    // Only the profile in use has to be applied again; for another one storing is enough. The
    // token is tested first because applyLater_ belongs to the model.
    if (alive && c->read(state::currentProfileIdProvider) == kPanelProfileId && applyLater_) applyLater_();
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  if (!alive) co_return failure.isEmpty();
  notify(failure.isEmpty() ? done : failed(failure));
  co_return failure.isEmpty();
}

QCoro::Task<bool> OverrideScriptsModel::applyTask(qint64 scriptId) {
  if (!container() || !env_) co_return false;
  auto& l = AppLocalizations::current();
  co_return co_await putSubscription(
      [scriptId](Profile& p) {
        p.overwriteType = OverwriteType::script;
        p.scriptId = scriptId;
      },
      l.scriptAppliedToSubscription(), [&l](const QString& why) { return l.applyScriptFailed(why); });
}

QCoro::Task<bool> OverrideScriptsModel::removeTask() {
  if (!container() || !env_) co_return false;
  // Without a script overwrite there is nothing to undo, so neither a write nor a message follows.
  if (subscriptionProfileOr(container()->read(state::profilesProvider)).overwriteType != OverwriteType::script)
    co_return false;
  auto& l = AppLocalizations::current();
  co_return co_await putSubscription(
      [](Profile& p) {
        p.overwriteType = OverwriteType::standard;
        p.scriptId.reset();
      },
      l.scriptRemovedFromSubscription(), [&l](const QString& why) { return l.removeScriptFailed(why); });
}

void OverrideScriptsModel::applyToSubscription(int row) {
  if (row < 0 || row >= count()) return;
  // The task gets the id rather than the row, since a list reset during a wait could put another
  // script on that row.
  const qint64 id = scripts_[std::size_t(row)].id;
  spawn([this, id](view::Alive) -> QCoro::Task<> { co_await applyTask(id); });
}

void OverrideScriptsModel::removeFromSubscription() {
  spawn([this](view::Alive) -> QCoro::Task<> { co_await removeTask(); });
}

QString OverrideScriptsModel::deleteQuestion() const {
  auto& l = AppLocalizations::current();
  return l.deleteTip(l.script());
}

QCoro::Task<> OverrideScriptsModel::deleteSelectedTask() {
  if (!selected_ || !env_) co_return;
  // Copied because setScripts may clear selected_ while the deletion is awaited, and the id is
  // still needed for the file.
  const qint64 id = *selected_;
  const auto alive = this->alive();
  actions::Scripts scripts(*env_);
  co_await scripts.del(id);
  // The file goes last: if del throws, this is not reached and the script keeps its text.
  safeDelete(AppPath::scriptPath(QString::number(id)));
  if (alive) setSelected(std::nullopt);
}

void OverrideScriptsModel::deleteSelected() {
  spawn([this](view::Alive) { return deleteSelectedTask(); });
}

}  // namespace qor::views
