#pragma once
// The tools menu's facts: the "More" rows the layout offers (they follow the view
// size and the in-app log switch), whether the developer row shows, and the language
// row with its eight options. A dismissed language dialog keeps the language.

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "state/cell.h"
#include "view/page_model.h"

namespace qor::state {
class Container;
}

namespace qor::views {

namespace tools {
// The option texts in dialog order: "" (Default), "en", "ja", "ko", "ru", "vi", "zh_CN", "zh_TW".
QStringList localeOptions();
// The option a stored locale marks: split at "_", one part a language, two a
// language and country, three a language, script and country; another count, or
// none, marks Default (-1 when no option equals it).
int markedLocaleOption(const std::optional<QString>& stored);
// The row's subtitle: "Default" without a stored locale, else the language's own
// name, else the stored text itself.
QString localeLabel(const std::optional<QString>& stored);
}  // namespace tools

class ToolsMenu : public qor::view::PageModel {
  Q_OBJECT
  QML_ELEMENT
  // Each {label: message key, description: message key or "", icon, page: "connections"…}.
  Q_PROPERTY(QVariantList moreItems READ moreItems NOTIFY moreItemsChanged)
  Q_PROPERTY(bool developerMode READ developerMode NOTIFY settingsChanged)
  Q_PROPERTY(QString localeLabel READ localeLabel NOTIFY settingsChanged)
  Q_PROPERTY(QStringList localeOptions READ localeOptions CONSTANT)
  Q_PROPERTY(int localeIndex READ localeIndex NOTIFY settingsChanged)

 public:
  explicit ToolsMenu(QObject* parent = nullptr);
  explicit ToolsMenu(state::Container* container, shell::Presenter* presenter = nullptr, QObject* parent = nullptr);

  QVariantList moreItems() const;
  bool developerMode() const;
  QString localeLabel() const;
  QStringList localeOptions() const { return tools::localeOptions(); }
  int localeIndex() const;
  // The label of one option ("Default" for the first).
  Q_INVOKABLE QString optionLabel(int index) const;
  // A chosen option: its locale is stored (none for Default). Out of range changes nothing.
  Q_INVOKABLE void chooseLocale(int index);
  // The list's scroll position kept under the key "tools" for the run, so the menu
  // opens again where it was left (0 before any was kept).
  Q_INVOKABLE double savedOffset() const;
  Q_INVOKABLE void saveOffset(double offset);

 signals:
  void moreItemsChanged();
  void settingsChanged();

 private:
  void watch();

  std::vector<state::Subscription> watches_;
};

}  // namespace qor::views
