#pragma once
// The operator's banners (the remote configuration's carousel): which entries show,
// how high the banner stands for the window's width, and what a tap on one does. The
// dashboard and the More page show the same banner, so it lives with the view context.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "models/panel/remote_config.h"
#include "state/container.h"

namespace qor::view {

class LinkOpener;

struct BannerEntry {
  QString image;
  QString link;  // may be empty: a tap then does nothing
};

// The entries of the configuration that have an image, in its order.
std::vector<BannerEntry> bannerEntries(const RemoteConfig* config);
// 145 from a window 400 wide, else 100: the window's width, not the room given.
double bannerHeight(double windowWidth);
// Pictures are decoded at twice the shown height, the fraction dropped.
int bannerDecodeHeight(double height);
inline constexpr int kBannerIntervalMs = 4000;

enum class BannerTap { nothing, opened, notOpened };
// A tap on a banner: an empty link does nothing; a link the opener refuses by its
// scheme is dropped quietly; one it could not hand to the desktop is reported.
BannerTap openBannerLink(LinkOpener& opener, const QString& link);

class BannerCarouselModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(double windowWidth READ windowWidth WRITE setWindowWidth NOTIFY changed)
  Q_PROPERTY(double bannerHeight READ height NOTIFY changed)
  Q_PROPERTY(int decodeHeight READ decodeHeight NOTIFY changed)
  // [{image, link}] per banner.
  Q_PROPERTY(QVariantList banners READ banners NOTIFY changed)
  Q_PROPERTY(int count READ count NOTIFY changed)
  Q_PROPERTY(int interval READ interval CONSTANT)

 public:
  explicit BannerCarouselModel(QObject* parent = nullptr);
  // Tests give their container and opener.
  BannerCarouselModel(state::Container* container, LinkOpener* opener, QObject* parent = nullptr);

  double windowWidth() const { return windowWidth_; }
  void setWindowWidth(double width);
  double height() const { return bannerHeight(windowWidth_); }
  int decodeHeight() const { return bannerDecodeHeight(height()); }
  QVariantList banners() const;
  int count() const { return int(entries_.size()); }
  int interval() const { return kBannerIntervalMs; }

  // The banner at index was pressed (pointer, keyboard or assistive technology).
  Q_INVOKABLE void activate(int index);

 signals:
  void changed();

 private:
  void reload();

  state::Container* container_ = nullptr;
  LinkOpener* opener_ = nullptr;
  state::Subscription watch_;
  std::vector<BannerEntry> entries_;
  double windowWidth_ = 0;
};

}  // namespace qor::view
