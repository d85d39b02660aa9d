/*
 * Turns an invite code into a link, copy text and picture name, reads the invite statistics,
 * limits how often an action runs and checks a typed transfer amount. The link, text and amount
 * functions work only on their arguments and keep no state; the guard alone remembers something,
 * the clock reading of its last recorded action. Copy text is built on the link function, which
 * prefers a configured invite link, then the panel's address, then the bare code.
 */
#include "shop/invite_rules.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include "base/clock.h"

namespace qor::shop {

namespace {

QString hashPart(const QString& page, const QString& param, const QString& code) {
  return QStringLiteral("#/") + page + u'?' + param + u'=' + code;
}

// The first three pieces of the address split at "/" (scheme, nothing, host), one
// trailing "/" dropped.
QString leadingPieces(const QString& base) {
  QString joined = base.split(u'/').mid(0, 3).join(u'/');
  if (joined.endsWith(u'/')) joined.chop(1);
  return joined;
}

int defaultPort(const QString& scheme) {
  if (scheme == QLatin1String("http") || scheme == QLatin1String("ws")) return 80;
  if (scheme == QLatin1String("https") || scheme == QLatin1String("wss")) return 443;
  if (scheme == QLatin1String("ftp")) return 21;
  return -1;
}

}  // namespace

QString inviteLinkFor(const QString& code, const InviteLinkSource& source) {
  const bool ppanel = source.hasConfig && source.ppanel;
  const QString param = ppanel ? QStringLiteral("invite") : QStringLiteral("code");
  const QString page = ppanel ? QStringLiteral("auth") : QStringLiteral("register");
  if (source.hasConfig && !source.inviteLink.isEmpty()) {
    const QString& l = source.inviteLink;
    // A link already holding the parameter, or ending in "=", takes the code directly at its end;
    // otherwise the parameter is added, so a link ending in "?x=1" gains "&code=AB".
    if (l.contains(QLatin1String("code=")) || l.contains(QLatin1String("invite=")) || l.endsWith(u'=')) return l + code;
    return l + (l.contains(u'?') ? u'&' : u'?') + param + u'=' + code;
  }
  if (!source.apiBaseUrl || source.apiBaseUrl->isEmpty()) return code;
  const QString& base = *source.apiBaseUrl;
  const QUrl url(base, QUrl::StrictMode);
  if (!url.isValid()) {
    if (base.split(u'/').size() >= 3) return leadingPieces(base) + u'/' + hashPart(page, param, code);
    return code;
  }
  const QString host = url.host();
  // An address without a scheme parses as a path with no host, so "panel/x" becomes
  // "panel/x/#/register?code=AB".
  if (host.isEmpty()) return leadingPieces(base) + u'/' + hashPart(page, param, code);
  const QString scheme = url.scheme().isEmpty() ? QStringLiteral("https") : url.scheme().toLower();
  // QUrl gives an IPv6 host without its brackets; they must return or its colons would run into
  // the port.
  QString origin = scheme + QStringLiteral("://") + (host.contains(u':') ? u'[' + host + u']' : host);
  const int port = url.port();
  // QUrl reports -1 when no port is written. A scheme unknown to defaultPort also yields -1, so
  // its explicit port is kept.
  if (port >= 0 && port != defaultPort(scheme)) origin += u':' + QString::number(port);
  return origin + u'/' + hashPart(page, param, code);
}

// None without a config. With a config but no invite link the bare code is copied, even when a
// panel address could form a link.
std::optional<QString> inviteCopyText(const QString& code, const InviteLinkSource& source) {
  if (!source.hasConfig) return std::nullopt;
  return source.inviteLink.isEmpty() ? code : inviteLinkFor(code, source);
}

InviteStats inviteStatsFrom(const std::vector<qint64>& stat) {
  // A short list reads as zeros instead of running past its end.
  const auto at = [&](std::size_t i) { return i < stat.size() ? stat[i] : 0; };
  return {at(0), at(1), at(2), at(3)};
}

QString inviteImageFileName(const QString& code) {
  QString safe;
  for (const QChar c : code.left(kMaxCodeInFileName)) {
    const char16_t u = c.unicode();
    const bool kept =
        (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'_' || u == u'-';
    safe += kept ? c : QChar(u'_');
  }
  return QStringLiteral("invite_code_") + safe + QStringLiteral(".png");
}

// Before the first record() nothing is too soon, and a gap of exactly the interval passes. Asking
// does not restart the interval; only record() does.
bool ActionGuard::tooSoon() const { return lastMs_ && clock().elapsedMillis() - *lastMs_ < intervalMs_; }

void ActionGuard::record() { lastMs_ = clock().elapsedMillis(); }

TransferAmount checkTransferAmount(const QString& text, qint64 commissionCents) {
  // A plain decimal number; its cents are taken from the digits, so that 0.125
  // rounds to 13 and 1.005 to 101 as written, not as a binary fraction.
  static const QRegularExpression number(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
  const QString t = text.trimmed();
  const auto m = number.match(t);
  // Both digit groups are optional in the pattern, so an empty text, "." or "+" matches and is
  // turned away here.
  if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty())) return {};
  const bool negative = m.captured(1) == QLatin1String("-");
  const QString whole = m.captured(2);
  const QString fraction = m.captured(3);
  // Up to 15 whole digits: beyond that no balance is large enough anyway.
  if (whole.size() > 15) {
    if (negative) return {};
    bool allZero = true;
    for (const QChar c : whole) allZero = allZero && c == u'0';
    if (!allZero) return {TransferCheck::overBalance, 0};
  }
  // Longer texts arriving here are all zeros, so the last 15 digits suffice, and times 100 they
  // still fit 64 bits.
  const qint64 units = whole.isEmpty() ? 0 : whole.right(15).toLongLong();
  // The padding guarantees three digits: ".5" becomes "5000", read as 50 cents, with a third digit
  // to round on.
  const QString frac = fraction + QStringLiteral("000");
  const qint64 firstTwo = frac.left(2).toLongLong();
  bool anyFractionBeyond = false;
  for (const QChar c : fraction.mid(2)) anyFractionBeyond = anyFractionBeyond || c != u'0';
  const bool positive = units > 0 || firstTwo > 0 || anyFractionBeyond;
  if (negative || !positive) return {};
  // Over the balance is decided on the number as typed, before rounding.
  const qint64 exactCents = units * 100 + firstTwo;
  // With a balance of 1000 cents, 10.001 is refused while 9.999 rounds up to exactly 1000.
  // Rounding can therefore never exceed the balance.
  if (exactCents > commissionCents || (exactCents == commissionCents && anyFractionBeyond))
    return {TransferCheck::overBalance, 0};
  const qint64 cents = exactCents + (frac.at(2) >= u'5' ? 1 : 0);
  // A value that rounds to nothing moves nothing: it is no amount.
  if (cents < 1) return {};
  return {TransferCheck::ok, cents};
}

}  // namespace qor::shop
