#pragma once
// The rules of one image inside rich panel content: how its address is read, which
// headers its request carries, the width it is decoded at, the identity that a
// retry renews, and what the image's place shows in each phase of its load.

#include <QByteArray>
#include <QString>

#include "base/ordered_map.h"

namespace qor::kit {

// Trimmed; "//host/..." gets "https:" in front; "&amp;", "&#47;" and "&quot;" are
// undone, in that order. A blank address gives the empty text.
QString normalizeRichHtmlImageUrl(const QString& src);

// User-Agent, Accept and, for an address with a scheme and a host, Referer
// ("scheme://host/"), in that order.
OrderedMap<QByteArray> httpHeadersForRichHtmlImage(const QString& normalizedUrl);

// The shown width times the device pixel ratio, rounded half away from zero and
// limited to 1..4096 pixels.
int richImageDecodeWidth(double width, double devicePixelRatio);

// True for an address with an http or https scheme; only these are ever requested.
bool isNetworkImageUrl(const QString& url);

// What an image's place shows.
enum class RichImageShow {
  nothing,      // blank address: a 0 by 0 box, nothing requested
  placeholder,  // loading: a box as wide as the content and 140 high with a spinner
  picture,      // the decoded picture
  errorCard,    // failed or refused: the card with the alternative text and Retry
};

enum class RichImagePhase { loading, loaded, failed };

// One image of the content: its address as written, its shown width and alt text,
// and how often Retry was pressed.
class RichImageState {
 public:
  RichImageState(QString src, double width, QString alt);
  // A rebuild with new configuration; the retry count stays, as it only grows.
  void reconfigure(QString src, double width, QString alt);

  QString url() const { return url_; }
  double width() const { return width_; }
  QString alt() const { return alt_; }
  int retryCount() const { return retry_; }

  // Whether a load should start: the address is not blank and may be requested.
  bool needsLoad() const;
  // The address, "#" and the retry count: a new key is a new picture for the loader.
  QString identityKey() const;
  // One more attempt; the key changes so the picture is loaded again.
  void retry() { ++retry_; }

  RichImageShow show(RichImagePhase phase) const;
  // The card shows the alternative text (and its 6 px gap) only when there is one.
  bool cardShowsAlt() const { return !alt_.isEmpty(); }

 private:
  QString url_;
  double width_;
  QString alt_;
  int retry_ = 0;
};

}  // namespace qor::kit
