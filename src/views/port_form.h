#pragma once
// The port dialog's form: the five inbound ports as the texts the user edits, read
// once from the settings when the form is made (later changes elsewhere do not show).
// The mixed port is always on screen, the other four only while expanded; collapsing
// keeps what was typed. Each shown field is checked from its first edit on (and all
// shown ones at a submit); the conflict rule compares with all four others, shown or
// not. Submit writes all five ports in one update, or nothing.

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "view/page_model.h"

namespace qor::views {

class PortForm : public qor::view::PageModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QStringList texts READ texts NOTIFY textsChanged)
  Q_PROPERTY(QStringList labels READ labels CONSTANT)
  // The message under each field ("" when none shows).
  Q_PROPERTY(QStringList errors READ errors NOTIFY errorsChanged)
  Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY expandedChanged)

 public:
  explicit PortForm(QObject* parent = nullptr);
  explicit PortForm(state::Container* container, shell::Presenter* presenter = nullptr, QObject* parent = nullptr);

  QStringList texts() const { return texts_; }
  QStringList labels() const;
  QStringList errors() const;
  bool expanded() const { return expanded_; }
  void setExpanded(bool on);
  Q_INVOKABLE void toggleExpanded() { setExpanded(!expanded_); }

  Q_INVOKABLE void setText(int index, const QString& text);
  // True when the ports were written (the dialog closes). A hidden field that holds no
  // number stops it too: the form then opens so its message shows.
  Q_INVOKABLE bool submit();
  // The defaults (7892 and four zeros), whatever the fields hold; asked for after the
  // user confirmed.
  Q_INVOKABLE void resetPorts();

 signals:
  void textsChanged();
  void errorsChanged();
  void expandedChanged();

 private:
  bool shown(int index) const { return index == 0 || expanded_; }
  void fill();

  QStringList texts_;
  std::vector<bool> touched_;
  bool submitted_ = false;
  bool expanded_ = false;
};

}  // namespace qor::views
