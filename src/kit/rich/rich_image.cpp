/*
 * Turns the address of an image in rich content into something a loader can request, and decides
 * what the image's place shows. RichImageState stores each address in the form
 * normalizeRichHtmlImageUrl() gives it, so needsLoad(), identityKey() and show() work on that
 * form. The request headers and the decode width come from free functions that keep no state.
 */
#include "kit/rich/rich_image.h"

#include <algorithm>
#include <cmath>

#include <QUrl>

#include "common/user_agent.h"

namespace qor::kit {

QString normalizeRichHtmlImageUrl(const QString& src) {
  QString url = src.trimmed();
  if (url.isEmpty()) return {};
  if (url.startsWith(QStringLiteral("//"))) url.prepend(QStringLiteral("https:"));
  // The ampersand goes first, so its result can feed the next two: "&amp;#47;" also ends as "/".
  url.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  url.replace(QStringLiteral("&#47;"), QStringLiteral("/"));
  url.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
  return url;
}

OrderedMap<QByteArray> httpHeadersForRichHtmlImage(const QString& normalizedUrl) {
  OrderedMap<QByteArray> headers;
  headers.insert(QStringLiteral("User-Agent"), browserUserAgentBase().toUtf8());
  headers.insert(QStringLiteral("Accept"), QByteArrayLiteral("image/avif,image/webp,image/apng,image/*,*/*;q=0.8"));
  const QUrl url(normalizedUrl);
  // An address without a scheme or a host gets only the two headers above; port and path are left
  // out of the Referer.
  if (url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty())
    headers.insert(QStringLiteral("Referer"), (url.scheme() + QStringLiteral("://") + url.host() + u'/').toUtf8());
  return headers;
}

int richImageDecodeWidth(double width, double devicePixelRatio) {
  // A width of 360 at ratio 2.625 gives 945; 2000 at ratio 3 gives 6000, cut to 4096.
  const double px = std::round(width * devicePixelRatio);  // halves away from zero
  if (!(px >= 1)) return 1;                                // also NaN
  return static_cast<int>(std::min(px, 4096.0));
}

bool isNetworkImageUrl(const QString& url) {
  const QString scheme = QUrl(url).scheme().toLower();
  return scheme == u"http" || scheme == u"https";
}

RichImageState::RichImageState(QString src, double width, QString alt)
    : url_(normalizeRichHtmlImageUrl(src)), width_(width), alt_(std::move(alt)) {}

void RichImageState::reconfigure(QString src, double width, QString alt) {
  url_ = normalizeRichHtmlImageUrl(src);
  width_ = width;
  alt_ = std::move(alt);
}

bool RichImageState::needsLoad() const { return !url_.isEmpty() && isNetworkImageUrl(url_); }

QString RichImageState::identityKey() const { return url_ + u'#' + QString::number(retry_); }

RichImageShow RichImageState::show(RichImagePhase phase) const {
  // The address outranks the phase: a blank or refused one shows the same in every phase.
  if (url_.isEmpty()) return RichImageShow::nothing;
  if (!needsLoad()) return RichImageShow::errorCard;
  switch (phase) {
    case RichImagePhase::loading:
      return RichImageShow::placeholder;
    case RichImagePhase::loaded:
      return RichImageShow::picture;
    case RichImagePhase::failed:
      return RichImageShow::errorCard;
  }
  return RichImageShow::errorCard;
}

}  // namespace qor::kit
