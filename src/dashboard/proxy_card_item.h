#pragma once
// A proxy card drawn by one item: its background and border (the kit card's rules), the
// name in two lines at most, the mark of the selected member and the delay chip. Grids
// of thousands of nodes show a screenful of these; a tree of controls per card cost
// several times the grid itself. The chip is a child item of no look of its own, so that
// the keyboard and screen readers reach it after its card; the card draws it. The spinner
// of a running test is the one item the card makes for itself, and only while it runs.

#include <QPointer>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "kit/controls/pressable_item.h"

namespace qor::dashboard {

class ProxyCardChip;

class ProxyCardFace : public qor::kit::PressableItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
  Q_PROPERTY(bool selected READ selected WRITE setSelected NOTIFY lookChanged)
  Q_PROPERTY(bool check READ check WRITE setCheck NOTIFY lookChanged)
  Q_PROPERTY(bool fixedMark READ fixedMark WRITE setFixedMark NOTIFY lookChanged)
  // A ProxyGroupModel::Chip value.
  Q_PROPERTY(int chipKind READ chipKind WRITE setChipKind NOTIFY chipChanged)
  Q_PROPERTY(QString chipText READ chipText WRITE setChipText NOTIFY chipChanged)
  // Where the chip is drawn and its child item placed; where a press tests.
  Q_PROPERTY(QRectF chipRect READ chipRect NOTIFY chipChanged)
  Q_PROPERTY(bool chipEnabled READ chipEnabled NOTIFY chipChanged)
  // The chip's child (focus and screen readers), placed by the card over the chip it
  // draws; the card draws its focus ring.
  Q_PROPERTY(qor::dashboard::ProxyCardChip* chip READ chip WRITE setChip NOTIFY chipChanged)

 public:
  explicit ProxyCardFace(QQuickItem* parent = nullptr);
  ~ProxyCardFace() override;

  QString name() const { return name_; }
  void setName(const QString& name);
  bool selected() const { return selected_; }
  void setSelected(bool v);
  bool check() const { return check_; }
  void setCheck(bool v);
  bool fixedMark() const { return fixed_; }
  void setFixedMark(bool v);
  int chipKind() const { return chipKind_; }
  void setChipKind(int kind);
  QString chipText() const { return chipText_; }
  void setChipText(const QString& text);
  QRectF chipRect() const;
  bool chipEnabled() const;
  ProxyCardChip* chip() const { return chip_; }
  void setChip(ProxyCardChip* chip);

  void paint(QPainter* painter) override;

  // The chip's focus moved: its ring is drawn again.
  void chipFocusChanged() { update(); }
  // The spinner over the chip while a test runs (none otherwise).
  QQuickItem* spinner() const { return spinner_; }

 signals:
  void nameChanged();
  void lookChanged();
  void chipChanged();
  void chipClicked();

 protected:
  // A press that began on the chip tests it, one elsewhere chooses the node.
  void pressedAt(QPointF at) override;
  void releasedAt(QPointF at, bool inside) override;
  void geometryChange(const QRectF& now, const QRectF& before) override;
  void componentComplete() override;

 private:
  double chipWidth() const;
  void placeChip();
  void followTest();

  QString name_;
  QString chipText_;
  mutable double chipWidth_ = -1;  // measured once per text
  int chipKind_ = 0;
  bool selected_ = false;
  bool check_ = false;
  bool fixed_ = false;
  bool pressedOnChip_ = false;
  QPointer<ProxyCardChip> chip_;
  QPointer<QQuickItem> spinner_;
};

// The chip of a card: it takes the focus after its card and Enter, Return or Space
// press it; the card draws it.
class ProxyCardChip : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool visualFocus READ visualFocus NOTIFY visualFocusChanged)
 public:
  explicit ProxyCardChip(QQuickItem* parent = nullptr);
  bool visualFocus() const;

 signals:
  void activated();
  void visualFocusChanged();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void tellCard();
  Qt::FocusReason reason_ = Qt::OtherFocusReason;
};

}  // namespace qor::dashboard
