#pragma once
// The QR code item behind `KitQrCode`: the code of `text` drawn as a texture of one
// pixel per module, sampled without smoothing and placed so that every module covers
// whole device pixels (at any size, pixel ratio or scale, so scanners read it), dark
// modules on a light ground in both themes. It saves itself as a PNG file, directly
// to a path or to one the application asks the user for.

#include <functional>
#include <optional>

#include <QColor>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QMetaObject>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "kit/qr/qr_code.h"

namespace qor::kit {

// Set by the application: asks the user where to save (a platform save dialog
// offering `suggestedFileName`) and gives the chosen path, or none when the user
// cancels. Left empty, saving asks nobody and fails.
struct QrSaveHooks {
  std::function<QCoro::Task<std::optional<QString>>(QString suggestedFileName)> askSavePath;
};
QrSaveHooks& qrSaveHooks();

class QrCodeItem : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
  Q_PROPERTY(Level level READ level WRITE setLevel NOTIFY levelChanged)
  // A code is drawn; false for an empty text and for one too long to encode.
  Q_PROPERTY(bool valid READ valid NOTIFY codeChanged)
  // The text cannot be encoded (it is not empty).
  Q_PROPERTY(bool failed READ failed NOTIFY codeChanged)
  Q_PROPERTY(int modules READ modules NOTIFY codeChanged)
  Q_PROPERTY(QColor darkColor READ darkColor NOTIFY colorsChanged)
  Q_PROPERTY(QColor lightColor READ lightColor NOTIFY colorsChanged)
  // The file name `save` offers (sanitised before it is offered).
  Q_PROPERTY(QString fileName READ fileName WRITE setFileName NOTIFY fileNameChanged)
  Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)

 public:
  enum Level { Low, Medium, Quartile, High };
  Q_ENUM(Level)

  explicit QrCodeItem(QQuickItem* parent = nullptr);
  ~QrCodeItem() override;

  QString text() const { return text_; }
  void setText(const QString& text);
  Level level() const { return level_; }
  void setLevel(Level level);
  bool valid() const { return code_.has_value(); }
  bool failed() const { return !code_ && !text_.isEmpty(); }
  int modules() const { return code_ ? code_->size : 0; }
  QColor darkColor() const { return colors_.dark; }
  QColor lightColor() const { return colors_.light; }
  QString fileName() const { return fileName_; }
  void setFileName(const QString& name);
  bool saving() const { return saving_; }

  // The code with its quiet zone, `modulePixels` pixels a module; null when invalid.
  QImage image(int modulePixels) const;
  // Where the code is drawn now, in item units.
  QRectF codeRect() const { return placement_.rect; }
  // Writes the code as a PNG file (atomically), about as large as the item shows it
  // and at least 4 pixels a module; false when there is no code or the write fails.
  Q_INVOKABLE bool saveAsPng(const QString& path) const;
  // Asks the application for a path (qrSaveHooks) and writes there; `saveFinished`
  // tells the outcome.
  Q_INVOKABLE void save();

 signals:
  void textChanged();
  void levelChanged();
  void codeChanged();
  void colorsChanged();
  void fileNameChanged();
  void savingChanged();
  void saveFinished(bool saved, const QString& path);

 protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  void encode();
  void followTheme();
  void place();
  QCoro::Task<> runSave();

  QString text_;
  Level level_ = Medium;
  std::optional<QrMatrix> code_;
  QrColors colors_;
  QString fileName_;
  bool saving_ = false;
  QrPlacement placement_;
  QPointF placedOrigin_;
  qreal placedScale_ = 0;
  bool textureDirty_ = true;
  QMetaObject::Connection frameWatch_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qor::kit
