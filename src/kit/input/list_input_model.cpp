/*
 * Holds an editable list of texts, or of key and value pairs in map mode, as a Qt list model with
 * a selection. Loading goes through setPairs(), which fills both the entries and origin_;
 * modified() compares the two and reset() goes back to origin_. Edits build a new vector and hand
 * it to replaceEntries(), which resets the model and announces the change. The selection holds
 * entry ids, not rows, so it follows the entries through moves and edits.
 */
#include "kit/input/list_input_model.h"

#include "l10n/app_localizations.h"

namespace qor::kit {

ListInputModel::ListInputModel(QObject* parent) : QAbstractListModel(parent) {}

// The list is flat: a valid parent is itself a row, and rows have no children.
int ListInputModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant ListInputModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return {};
  const auto& e = entries_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
    case KeyRole:
      return e.key;
    case ValueRole:
      return e.value;
    case SelectedRole:
      return selected_.contains(e.id);
    case FirstRole:
      return index.row() == 0;
    case LastRole:
      return index.row() + 1 == count();
    default:
      return {};
  }
}

QHash<int, QByteArray> ListInputModel::roleNames() const {
  return {{KeyRole, "key"}, {ValueRole, "value"}, {SelectedRole, "selected"}, {FirstRole, "first"}, {LastRole, "last"}};
}

void ListInputModel::setMapMode(bool on) {
  if (on == mapMode_) return;
  mapMode_ = on;
  emit mapModeChanged();
  emit selectionChanged();
}

void ListInputModel::setReadOnly(bool on) {
  if (on == readOnly_) return;
  readOnly_ = on;
  emit readOnlyChanged();
  emit selectionChanged();
}

// Compares the texts position by position and ignores ids, so a move counts as a change until the
// same order of texts is back.
bool ListInputModel::modified() const {
  if (entries_.size() != origin_.size()) return true;
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].key != origin_[i].key || entries_[i].value != origin_[i].value) return true;
  return false;
}

void ListInputModel::setList(const QStringList& items) {
  std::vector<std::pair<QString, QString>> pairs;
  for (const auto& item : items) pairs.emplace_back(item, QString());
  setPairs(pairs);
}

void ListInputModel::setPairs(const std::vector<std::pair<QString, QString>>& pairs) {
  std::vector<Entry> entries;
  for (const auto& [k, v] : pairs) entries.push_back(Entry{nextId(), k, v});
  // The copy carries the same ids, so entries brought back by reset() are the ones that were
  // loaded, not new ones.
  origin_ = entries;
  selected_.clear();
  replaceEntries(std::move(entries));
  emit selectionChanged();
}

void ListInputModel::setPairList(const QVariantList& pairs) {
  std::vector<std::pair<QString, QString>> out;
  for (const auto& p : pairs) {
    const auto m = p.toMap();
    out.emplace_back(m.value(QStringLiteral("key")).toString(), m.value(QStringLiteral("value")).toString());
  }
  setPairs(out);
}

void ListInputModel::replaceEntries(std::vector<Entry> entries) {
  beginResetModel();
  entries_ = std::move(entries);
  endResetModel();
  emit entriesChanged();
}

void ListInputModel::setSelection(std::set<quint64> selection) {
  if (selection == selected_) return;
  selected_ = std::move(selection);
  // An empty list has no last row to name, as count() - 1 would be -1.
  if (!entries_.empty()) emit dataChanged(index(0), index(count() - 1), {SelectedRole});
  emit selectionChanged();
}

bool ListInputModel::isSelected(int row) const {
  return row >= 0 && row < count() && selected_.contains(entries_[static_cast<std::size_t>(row)].id);
}

void ListInputModel::toggleSelected(int row) {
  if (row < 0 || row >= count() || (mapMode_ && readOnly_)) return;
  auto next = selected_;
  const quint64 id = entries_[static_cast<std::size_t>(row)].id;
  // erase() returns how many ids it removed, so 0 means the row was not selected and is added now.
  if (!next.erase(id)) next.insert(id);
  setSelection(std::move(next));
}

void ListInputModel::selectAll() {
  std::set<quint64> all;
  for (const auto& e : entries_) all.insert(e.id);
  // Acts as a switch: with everything selected already, the call clears the selection.
  setSelection(selected_ == all ? std::set<quint64>{} : all);
}

void ListInputModel::clearSelection() { setSelection({}); }

void ListInputModel::deleteSelected() {
  if (selected_.empty()) return;
  std::vector<Entry> kept;
  for (const auto& e : entries_)
    if (!selected_.contains(e.id)) kept.push_back(e);
  // Cleared before the model reset, so views that read again find no ids of deleted entries.
  selected_.clear();
  replaceEntries(std::move(kept));
  emit selectionChanged();
}

void ListInputModel::move(int from, int to) {
  if (readOnly_ && mapMode_) return;
  if (from < 0 || from >= count() || to < 0 || to >= count() || from == to) return;
  auto next = entries_;
  const Entry moved = next[static_cast<std::size_t>(from)];
  next.erase(next.begin() + from);
  // The target row counts after the removal: moving 0 to 2 in A, B, C, D first leaves B, C, D and
  // then gives B, C, A, D.
  next.insert(next.begin() + to, moved);
  replaceEntries(std::move(next));
}

void ListInputModel::reset() {
  selected_.clear();
  replaceEntries(origin_);
  emit selectionChanged();
}

int ListInputModel::press(int row) {
  if (row < 0 || row >= count() || (mapMode_ && readOnly_)) return Nothing;
  if (selectionMode()) {
    toggleSelected(row);
    return Toggled;
  }
  return Edit;
}

QString ListInputModel::checkKey(const QString& text, int row) const {
  const auto& l = AppLocalizations::current();
  const QString label = mapMode_ ? l.key() : l.value();
  // Keeping an entry's own text is always allowed.
  const bool own = row >= 0 && row < count() && entries_[static_cast<std::size_t>(row)].key == text;
  // An entry's own text skips only this duplicate test; when empty it is still refused below.
  // Duplicates come first, so a second empty text gets the "exists" message.
  if (!own)
    for (const auto& e : entries_)
      if (e.key == text) return l.existsTip(label);
  if (text.isEmpty()) return l.emptyTip(label);
  return {};
}

QString ListInputModel::checkValue(const QString& text) const {
  return text.isEmpty() ? AppLocalizations::current().emptyTip(AppLocalizations::current().value()) : QString();
}

bool ListInputModel::commit(int row, const QString& key, const QString& value) {
  if (mapMode_ && readOnly_) return false;
  // The value is checked in map mode only, since a plain list keeps its text in the key.
  if (!checkKey(key, row).isEmpty() || (mapMode_ && !checkValue(value).isEmpty())) return false;
  auto next = entries_;
  // A row outside the list, such as -1, adds a new entry; an edited one keeps its id and with it
  // its selected state.
  if (row < 0 || row >= count()) {
    next.push_back(Entry{nextId(), key, value});
  } else {
    auto& e = next[static_cast<std::size_t>(row)];
    e.key = key;
    e.value = value;
  }
  replaceEntries(std::move(next));
  return true;
}

// Leaving takes two steps while something is selected: the first call drops the selection and
// returns false, the next returns true.
bool ListInputModel::back() {
  if (!selected_.empty()) {
    clearSelection();
    return false;
  }
  return true;
}

QStringList ListInputModel::list() const {
  QStringList out;
  for (const auto& e : entries_) out << e.key;
  return out;
}

std::vector<std::pair<QString, QString>> ListInputModel::pairs() const {
  std::vector<std::pair<QString, QString>> out;
  for (const auto& e : entries_) out.emplace_back(e.key, e.value);
  return out;
}

QVariantList ListInputModel::pairList() const {
  QVariantList out;
  for (const auto& e : entries_) out << QVariantMap{{QStringLiteral("key"), e.key}, {QStringLiteral("value"), e.value}};
  return out;
}

}  // namespace qor::kit
