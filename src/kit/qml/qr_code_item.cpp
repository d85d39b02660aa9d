/*
 * Shows a text as a QR code through the scene graph and saves it as a PNG. A change of text or
 * level encodes again, a theme change only recolours, and a move or resize only recomputes the
 * placement; textureDirty_ separates the first two from the last. updatePaintNode() then draws
 * from the stored code, colours and placement. Saving runs as a coroutine that may outlast the
 * item, so it checks a shared flag before it touches the item again.
 */
#include "kit/qml/qr_code_item.h"

#include <algorithm>
#include <cmath>

#include <QDir>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRectangleNode>
#include <QSaveFile>
#include <QUrl>

#include "base/async.h"
#include "base/hooks.h"
#include "common/print.h"
#include "kit/qml/theme.h"

namespace qor::kit {

namespace {

QrLevel toLevel(QrCodeItem::Level level) {
  switch (level) {
    case QrCodeItem::Low:
      return QrLevel::low;
    case QrCodeItem::Medium:
      return QrLevel::medium;
    case QrCodeItem::Quartile:
      return QrLevel::quartile;
    case QrCodeItem::High:
      return QrLevel::high;
  }
  // Reached only by a number outside the enum, which then counts as medium.
  return QrLevel::medium;
}

// The smallest module a saved picture has, in pixels: smaller prints and screens
// are hard to scan.
constexpr int kMinSavedModulePixels = 4;

}  // namespace

QrSaveHooks& qrSaveHooks() { return installedHooks<QrSaveHooks>(); }

QrCodeItem::QrCodeItem(QQuickItem* parent) : QQuickItem(parent) {
  setFlag(ItemHasContents);
  followTheme();
  connect(Theme::instance(), &Theme::changed, this, &QrCodeItem::followTheme);
}

// Tells a runSave() still waiting for a path that the item is gone.
QrCodeItem::~QrCodeItem() { *alive_ = false; }

void QrCodeItem::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  emit textChanged();
  encode();
}

void QrCodeItem::setLevel(Level level) {
  if (level == level_) return;
  level_ = level;
  emit levelChanged();
  encode();
}

void QrCodeItem::setFileName(const QString& name) {
  if (name == fileName_) return;
  fileName_ = name;
  emit fileNameChanged();
}

void QrCodeItem::encode() {
  code_ = encodeQr(text_, toLevel(level_));
  textureDirty_ = true;
  // Must follow the new code_, because the placement depends on the number of modules per side.
  place();
  emit codeChanged();
  update();
}

void QrCodeItem::followTheme() {
  const QrColors colors = qrColors(Theme::instance()->scheme());
  // A theme change that leaves both QR colours alone costs no new texture.
  if (colors.dark == colors_.dark && colors.light == colors_.light) return;
  colors_ = colors;
  textureDirty_ = true;
  emit colorsChanged();
  update();
}

void QrCodeItem::place() {
  const QQuickWindow* w = window();
  const qreal ratio = w ? w->effectiveDevicePixelRatio() : 1.0;
  // The device pixels of one item unit, with every scale of the items above.
  const QRectF inScene = mapRectToScene(QRectF(0, 0, std::max<qreal>(width(), 1), std::max<qreal>(height(), 1)));
  // An item 200 wide that covers 300 scene units on a screen of ratio 2 has 300 / 200 * 2 = 3
  // device pixels per unit. The floor of 1 on the sizes avoids a division by zero before the item
  // has a size.
  const qreal scale = inScene.width() / std::max<qreal>(width(), 1) * ratio;
  const QPointF origin = mapToScene(QPointF(0, 0)) * ratio;
  // Kept for the check before each frame, which compares the item's present origin and scale with
  // these.
  placedOrigin_ = origin;
  placedScale_ = scale;
  placement_ = code_ ? qrPlacement(size(), origin, scale, code_->sideWithQuietZone()) : QrPlacement{};
}

void QrCodeItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  place();
  update();
}

void QrCodeItem::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change != ItemSceneChange && change != ItemDevicePixelRatioHasChanged) return;
  if (change == ItemSceneChange) {
    // The connection belongs to the window being left; without this, that window's frames would
    // still run the check.
    disconnect(frameWatch_);
    // An item above may move or scale without telling this one: before each frame,
    // the placement is checked against where the item has gone.
    if (data.window) {
      frameWatch_ = connect(data.window, &QQuickWindow::afterAnimating, this, [this] {
        const QQuickWindow* w = window();
        if (!w || !code_) return;
        const qreal ratio = w->effectiveDevicePixelRatio();
        const QRectF inScene = mapRectToScene(QRectF(0, 0, std::max<qreal>(width(), 1), std::max<qreal>(height(), 1)));
        const qreal scale = inScene.width() / std::max<qreal>(width(), 1) * ratio;
        const QPointF origin = mapToScene(QPointF(0, 0)) * ratio;
        if (origin != placedOrigin_ || !qFuzzyCompare(scale, placedScale_)) {
          place();
          update();
        }
      });
    }
  }
  place();
  update();
}

QSGNode* QrCodeItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  QQuickWindow* w = window();
  if (!w || !code_ || placement_.rect.isEmpty()) {
    // With no node left, the next call that has something to show builds the nodes and the texture
    // anew.
    delete old;
    return nullptr;
  }
  QSGNode* root = old;
  QSGRectangleNode* ground = nullptr;
  QSGImageNode* modules = nullptr;
  if (!root) {
    root = new QSGNode;
    ground = w->createRectangleNode();
    modules = w->createImageNode();
    // The node deletes its texture when it gets another or goes away, so updatePaintNode() never
    // frees one itself.
    modules->setOwnsTexture(true);
    // The texture has one pixel per module, so it is always enlarged; smoothing would blur the
    // edges between modules.
    modules->setFiltering(QSGTexture::Nearest);
    modules->setMipmapFiltering(QSGTexture::None);
    root->appendChildNode(ground);
    root->appendChildNode(modules);
    textureDirty_ = true;
  } else {
    // These casts rely on the order of appending above: ground first, so that it lies beneath, and
    // modules last.
    ground = static_cast<QSGRectangleNode*>(root->firstChild());
    modules = static_cast<QSGImageNode*>(root->lastChild());
  }
  // The whole item is the light ground; the code's own quiet zone is part of it.
  ground->setRect(boundingRect());
  ground->setColor(colors_.light);
  if (textureDirty_) {
    modules->setTexture(w->createTextureFromImage(image(1)));
    textureDirty_ = false;
  }
  modules->setRect(placement_.rect);
  modules->setSourceRect(QRectF(QPointF(0, 0), modules->texture()->textureSize()));
  return root;
}

QImage QrCodeItem::image(int modulePixels) const {
  if (!code_) return {};
  return qrImage(*code_, modulePixels, colors_.dark, colors_.light);
}

bool QrCodeItem::saveAsPng(const QString& path) const {
  if (!code_) return false;
  // Save dialogs of QML give file URLs.
  const QString local = path.startsWith(QLatin1String("file:")) ? QUrl(path).toLocalFile() : path;
  if (local.isEmpty() || !QDir::isAbsolutePath(local)) return false;
  const int side = code_->sideWithQuietZone();
  // Whole pixels per module as shown: an item of 290 by 400 with 29 modules gives 10. With 145
  // modules it would be 2, and the saved picture uses the minimum of 4.
  const int shown = int(std::floor(std::min(width(), height()) / side));
  // QSaveFile replaces the target only on commit(), so a failed write leaves an existing file as
  // it was.
  QSaveFile file(local);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (!image(std::max(kMinSavedModulePixels, shown)).save(&file, "PNG")) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

void QrCodeItem::save() {
  if (saving_) return;
  if (!code_) {
    // Without a code the answer comes at once, and `saving` never changes.
    emit saveFinished(false, QString());
    return;
  }
  // Set before the coroutine starts, so a second call is turned away while the first still waits
  // for its path.
  saving_ = true;
  emit savingChanged();
  async::spawn([this]() -> QCoro::Task<> { co_await runSave(); });
}

QCoro::Task<> QrCodeItem::runSave() {
  // A local copy outlives the item, whereas the member could not be read after the item's
  // destruction.
  const auto alive = alive_;
  const QString suggested = sanitizedPngFileName(fileName_);
  std::optional<QString> path;
  if (qrSaveHooks().askSavePath) {
    try {
      auto asked = qrSaveHooks().askSavePath(suggested);
      path = co_await std::move(asked);
    } catch (const std::exception& e) {
      CommonPrint::log(QStringLiteral("QR code save path not given: ") + QString::fromUtf8(e.what()),
                       LogLevel::warning);
    }
  }
  // Nothing between the wait and this point uses the item. With no hook installed, no path given
  // or a failed request, path stays empty and the save is reported as not done.
  if (!*alive) co_return;
  const bool saved = path && saveAsPng(*path);
  saving_ = false;
  emit savingChanged();
  emit saveFinished(saved, saved ? *path : QString());
}

}  // namespace qor::kit
