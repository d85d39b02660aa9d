#pragma once
// The entries that a list or map input page edits: a copy of the caller's collection
// with add, edit, delete, reorder, multi-selection and a reset to the opening state.
// Rows are identified by position (each has its own id), so repeated texts in a list
// select, edit and delete one row at a time.

#include <QAbstractListModel>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <set>
#include <utility>
#include <vector>

namespace qor::kit {

class ListInputModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  // A map page: entries are key/value pairs whose keys are unique.
  Q_PROPERTY(bool mapMode READ mapMode WRITE setMapMode NOTIFY mapModeChanged)
  Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly NOTIFY readOnlyChanged)
  Q_PROPERTY(int count READ count NOTIFY entriesChanged)
  Q_PROPERTY(bool modified READ modified NOTIFY entriesChanged)
  Q_PROPERTY(bool selectionMode READ selectionMode NOTIFY selectionChanged)
  Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)

 public:
  enum Role { KeyRole = Qt::UserRole + 1, ValueRole, SelectedRole, FirstRole, LastRole };
  Q_ENUM(Role)
  enum Press { Nothing = -1, Edit = 0, Toggled = 1 };
  Q_ENUM(Press)

  struct Entry {
    quint64 id = 0;
    QString key;    // the text of a list entry
    QString value;  // a map entry's value
  };

  explicit ListInputModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  bool mapMode() const { return mapMode_; }
  void setMapMode(bool on);
  bool readOnly() const { return readOnly_; }
  void setReadOnly(bool on);
  int count() const { return static_cast<int>(entries_.size()); }
  bool modified() const;
  bool selectionMode() const { return !selected_.empty() && !(mapMode_ && readOnly_); }
  int selectedCount() const { return static_cast<int>(selected_.size()); }

  // The opening collection; it also becomes the state a reset returns to.
  Q_INVOKABLE void setList(const QStringList& items);
  void setPairs(const std::vector<std::pair<QString, QString>>& pairs);
  // From QML: a list of {key, value} objects.
  Q_INVOKABLE void setPairList(const QVariantList& pairs);

  Q_INVOKABLE void toggleSelected(int row);
  // Selects every row, or clears the selection when every row is selected already.
  Q_INVOKABLE void selectAll();
  Q_INVOKABLE void clearSelection();
  Q_INVOKABLE void deleteSelected();
  // `to` is the row's final position.
  Q_INVOKABLE void move(int from, int to);
  Q_INVOKABLE void reset();
  // What a tap on a row does: toggles it in selection mode, else asks for the editor.
  Q_INVOKABLE int press(int row);

  // The refusal text for a key (list: the text) typed for `row` (-1 adds), or empty.
  Q_INVOKABLE QString checkKey(const QString& text, int row) const;
  // The refusal text for a map value, or empty.
  Q_INVOKABLE QString checkValue(const QString& text) const;
  // Adds (row -1) or replaces an entry after the checks pass; false when refused.
  Q_INVOKABLE bool commit(int row, const QString& key, const QString& value = {});
  // Back: with a selection, clears it and answers false (stay); otherwise true (leave
  // with the result).
  Q_INVOKABLE bool back();

  Q_INVOKABLE QStringList list() const;
  Q_INVOKABLE QVariantList pairList() const;
  std::vector<std::pair<QString, QString>> pairs() const;
  bool isSelected(int row) const;

 signals:
  void mapModeChanged();
  void readOnlyChanged();
  void entriesChanged();
  void selectionChanged();

 private:
  void replaceEntries(std::vector<Entry> entries);
  void setSelection(std::set<quint64> selection);
  quint64 nextId() { return ++lastId_; }

  std::vector<Entry> entries_;
  std::vector<Entry> origin_;
  std::set<quint64> selected_;
  quint64 lastId_ = 0;
  bool mapMode_ = false;
  bool readOnly_ = false;
};

}  // namespace qor::kit
