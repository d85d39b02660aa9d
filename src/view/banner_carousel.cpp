/*
 * Keeps the remote configuration's usable banners as a list for QML and sends a tap on one to the
 * link opener. The model rebuilds its entries when the watched configuration cell reports, and one
 * signal covers rows, count and sizes alike. A tap finds its link by index in the same entries the
 * rows were built from, so the two stay in step. Only a link that was allowed but could not be
 * opened leads to a notice.
 */
#include "view/banner_carousel.h"

#include <cmath>

#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include "actions/action_cells.h"
#include "base/async.h"
#include "l10n/app_localizations.h"
#include "shell/presenter.h"
#include "view/link_opener.h"
#include "view/view_context.h"

namespace qor::view {

std::vector<BannerEntry> bannerEntries(const RemoteConfig* config) {
  std::vector<BannerEntry> out;
  if (!config) return out;
  for (const auto& c : config->carousel) {
    // An image of nothing but spaces drops its entry, so a row's index can be lower than its place
    // in the configuration's carousel.
    const QString image = c.carouselImages.trimmed();
    if (!image.isEmpty()) out.push_back({image, c.carouselAddress.trimmed()});
  }
  return out;
}

double bannerHeight(double windowWidth) { return windowWidth >= 400 ? 145 : 100; }

int bannerDecodeHeight(double height) {
  // Turning a NaN or infinite double into an int is undefined, so such heights end here as 0. A
  // height of 145 gives 290, and 100 gives 200.
  if (!std::isfinite(height) || height <= 0) return 0;
  return int(std::floor(height * 2));
}

BannerTap openBannerLink(LinkOpener& opener, const QString& link) {
  const QString trimmed = link.trimmed();
  if (trimmed.isEmpty()) return BannerTap::nothing;
  // The opener answers false both for a refusal and for a failed open. Testing the link first
  // keeps the two apart, so a refusal raises no error notice.
  if (!isOpenableLink(QUrl(trimmed, QUrl::StrictMode))) {
    opener.open(trimmed);  // logs the refusal
    return BannerTap::nothing;
  }
  return opener.open(trimmed) ? BannerTap::opened : BannerTap::notOpened;
}

BannerCarouselModel::BannerCarouselModel(QObject* parent)
    : BannerCarouselModel(ViewContext::instance().container(), ViewContext::instance().links(), parent) {}

BannerCarouselModel::BannerCarouselModel(state::Container* container, LinkOpener* opener, QObject* parent)
    : QObject(parent), container_(container), opener_(opener) {
  if (container_) watch_ = container_->watch(actions::remoteConfigProvider, [this](const auto&) { reload(); });
  reload();
}

void BannerCarouselModel::reload() {
  // The configuration's pointer is used only within this statement; the entries hold their own
  // strings.
  entries_ = bannerEntries(container_ ? container_->read(actions::remoteConfigProvider).get() : nullptr);
  emit changed();
}

void BannerCarouselModel::setWindowWidth(double width) {
  if (width == windowWidth_) return;
  windowWidth_ = width;
  emit changed();
}

QVariantList BannerCarouselModel::banners() const {
  QVariantList out;
  for (const auto& e : entries_)
    out.push_back(QVariantMap{{QStringLiteral("image"), e.image}, {QStringLiteral("link"), e.link}});
  return out;
}

void BannerCarouselModel::activate(int index) {
  // The index comes from QML and may be older than the last reload, so it is checked against the
  // present entries.
  if (index < 0 || std::size_t(index) >= entries_.size() || !opener_) return;
  if (openBannerLink(*opener_, entries_[std::size_t(index)].link) != BannerTap::notOpened) return;
  // A link the desktop could not open is a failure: told in the error colour.
  const QString text = l10n().unableToOpenLink();
  shell::QmlPresenter* presenter = ViewContext::instance().presenter();
  if (!presenter) {
    ViewContext::instance().notify(text);
    return;
  }
  // The presenter is held weakly and tested again inside the task, in case it is destroyed before
  // the task uses it.
  async::spawn([presenter = QPointer<shell::QmlPresenter>(presenter), text]() -> QCoro::Task<> {
    if (presenter) co_await presenter->showNotice(shell::NoticeRequest{text, {}, false, true});
  });
}

}  // namespace qor::view
