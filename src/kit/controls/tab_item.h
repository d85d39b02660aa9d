#pragma once
// One tab of a tab row drawn by one item: its label (emoji from the emoji font), its
// optional icon, the press and hover tint and the keyboard focus ring. A row of tabs
// made from templates buttons cost a background, a content item, an icon and a label
// per tab, each with its bindings; this is one object with its text measured once per
// text. Selection, the Tab order and the screen reader's view of the tab stay with the
// row that makes it (KitTabRow).

#include <QFont>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "kit/controls/pressable_item.h"

namespace qor::kit {

class TabItem : public qor::kit::PressableItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(KitTab)
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
  // A name of the icon font; empty: none.
  Q_PROPERTY(QString icon READ icon WRITE setIcon NOTIFY textChanged)
  // Drawn in the primary colour instead of on-surface-variant.
  Q_PROPERTY(bool selected READ selected WRITE setSelected NOTIFY selectedChanged)
  // No hover or press tint (the keyboard focus still shows).
  Q_PROPERTY(bool plain READ plain WRITE setPlain NOTIFY plainChanged)
  // The icon and label together, as drawn centred in the tab.
  Q_PROPERTY(qreal labelWidth READ labelWidth NOTIFY textChanged)

 public:
  explicit TabItem(QQuickItem* parent = nullptr);

  QString text() const { return text_; }
  void setText(const QString& text);
  QString icon() const { return icon_; }
  void setIcon(const QString& icon);
  bool selected() const { return selected_; }
  void setSelected(bool v);
  bool plain() const { return plain_; }
  void setPlain(bool v);
  qreal labelWidth() const { return iconWidth() + textWidth_; }

  void paint(QPainter* painter) override;

  // The tab's width for a label of that width (room at the sides, a least width).
  static qreal widthFor(qreal labelWidth);

 signals:
  void textChanged();
  void selectedChanged();
  void plainChanged();

 protected:
  // A tab pressed takes the focus, as a button of strong focus does.
  void pressedAt(QPointF) override { forceActiveFocus(Qt::MouseFocusReason); }

 private:
  qreal iconWidth() const;
  void measure();

  QString text_;
  QString icon_;
  QFont font_;  // the type scale's title small, with the emoji font for a label that needs it
  qreal textWidth_ = 0;
  bool selected_ = false;
  bool plain_ = false;
};

}  // namespace qor::kit
