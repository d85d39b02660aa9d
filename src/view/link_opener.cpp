/*
 * Decides which links may leave the application and passes those to a replaceable sink. Both forms
 * of open end in the same check, so no sink sees a refused link.
 */
#include "view/link_opener.h"

#include <QDesktopServices>

#include "common/print.h"
#include "kit/rich/html_sanitizer.h"

namespace qor::view {

bool isOpenableLink(const QUrl& url) {
  return url.isValid() && !url.isRelative() && kit::isAllowedLinkTarget(url.toString(QUrl::FullyEncoded));
}

LinkOpener::LinkOpener(QObject* parent) : QObject(parent) { setSink(nullptr); }

void LinkOpener::setSink(Sink sink) {
  // The sink is never left empty, so open can call it without a test.
  sink_ = sink ? std::move(sink) : Sink([](const QUrl& url) { return QDesktopServices::openUrl(url); });
}

void LinkOpener::record() {
  // Answers true, so callers see a recorded link as opened.
  sink_ = [this](const QUrl& url) {
    opened_ << url.toString();
    return true;
  };
}

// Strict parsing makes a malformed link an invalid URL, which is then refused instead of being
// repaired.
bool LinkOpener::open(const QString& link) { return open(QUrl(link.trimmed(), QUrl::StrictMode)); }

bool LinkOpener::open(const QUrl& url) {
  if (!isOpenableLink(url)) {
    // Only the scheme: the rest of a refused link may carry a token.
    CommonPrint::log(QStringLiteral("link refused: scheme \"%1\"").arg(url.scheme()), LogLevel::warning);
    emit refused(url.scheme());
    return false;
  }
  return sink_(url);
}

}  // namespace qor::view
