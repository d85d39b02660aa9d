/*
 * Hides hosts, addresses and secrets in two ways. maskRemoteTarget takes one host with an optional
 * port, keeps the port and masks the host by its shape. filterSensitiveDomains takes free text and
 * runs a chain of patterns over it, each pass working on the result of the one before. Both share
 * the small mask functions, which keep at most a recognisable piece, such as the last label of a
 * name.
 */
#include "common/masking.h"

#include <algorithm>

#include <QHostAddress>
#include <QRegularExpression>
#include <QStringList>

namespace qor::Utils {

namespace {

const QString kStars = QStringLiteral("****");

bool isDigits(const QString& s) {
  if (s.isEmpty()) return false;
  for (const QChar c : s) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

bool isPrivateIpv4(const QStringList& parts) {
  bool ok1 = false;
  bool ok2 = false;
  const int a = parts[0].toInt(&ok1);
  const int b = parts[1].toInt(&ok2);
  if (!ok1 || !ok2) return false;
  return a == 10 || a == 127 || (a == 172 && b >= 16 && b <= 31) || (a == 192 && b == 168);
}

// Dotted numbers: the first part, then stars, then the last character.
QString maskPublicIpv4(const QString& host) {
  const QStringList parts = host.split(u'.');
  if (parts.size() != 4) return QStringLiteral("***.***.***.***");
  return parts[0] + QStringLiteral(".***.***.*") + host.right(1);
}

QString maskIpv6(const QString& host) {
  // 2001:db8::1 keeps 2001 and gets three groups of stars. ::1 has an empty first group, so it
  // becomes stars throughout.
  const QString first = host.section(u':', 0, 0);
  if (!host.contains(u':') || first.isEmpty()) return QStringLiteral("****:****:****:****");
  return first + QStringLiteral(":****:****:****");
}

// Every label but the last non-empty one becomes stars.
QString maskDomain(const QString& host) {
  QStringList labels = host.split(u'.');
  while (!labels.isEmpty() && labels.last().isEmpty()) labels.removeLast();
  if (labels.size() < 2) return kStars;
  for (qsizetype i = 0; i + 1 < labels.size(); ++i) labels[i] = kStars;
  return labels.join(u'.');
}

bool isDottedNumbers(const QString& host) {
  if (!host.contains(u'.')) return false;
  for (const QChar c : host) {
    if (c != u'.' && (c < u'0' || c > u'9')) return false;
  }
  return true;
}

// Private IPv4 addresses are the one kind of host returned unmasked. A dotted run of another
// length, such as 1.2.3, comes out as stars alone.
QString maskHost(const QString& host) {
  if (isDottedNumbers(host)) {
    const QStringList parts = host.split(u'.');
    if (parts.size() == 4 && std::all_of(parts.begin(), parts.end(), isDigits) && isPrivateIpv4(parts)) {
      return host;
    }
    return maskPublicIpv4(host);
  }
  if (host.contains(u':')) return maskIpv6(host);
  return maskDomain(host);
}

// Replaces every match of re by what replace makes of it.
template <class Fn>
QString replaceEach(const QString& text, const QRegularExpression& re, Fn replace) {
  QString out;
  qsizetype last = 0;
  auto it = re.globalMatch(text);
  while (it.hasNext()) {
    const auto m = it.next();
    out += QStringView(text).mid(last, m.capturedStart() - last);
    out += replace(m);
    last = m.capturedEnd();
  }
  out += QStringView(text).mid(last);
  return out;
}

// Whether the last label of a dotted name makes it a host name. Log texts are full
// of dotted words that are none ("system.init", "LogLevel.warning", "config.yaml"):
// a host ends in a two-letter country code or a common generic top-level label.
bool isHostLabel(const QString& label) {
  static const QStringList kFileExtensions = {QStringLiteral("js"), QStringLiteral("db"), QStringLiteral("sh"),
                                              QStringLiteral("py"), QStringLiteral("md"), QStringLiteral("gz"),
                                              QStringLiteral("so"), QStringLiteral("rs")};
  static const QStringList kGeneric = {
      QStringLiteral("com"),        QStringLiteral("net"),       QStringLiteral("org"),     QStringLiteral("edu"),
      QStringLiteral("gov"),        QStringLiteral("mil"),       QStringLiteral("int"),     QStringLiteral("arpa"),
      QStringLiteral("info"),       QStringLiteral("biz"),       QStringLiteral("xyz"),     QStringLiteral("top"),
      QStringLiteral("app"),        QStringLiteral("dev"),       QStringLiteral("cloud"),   QStringLiteral("site"),
      QStringLiteral("online"),     QStringLiteral("club"),      QStringLiteral("vip"),     QStringLiteral("shop"),
      QStringLiteral("store"),      QStringLiteral("tech"),      QStringLiteral("link"),    QStringLiteral("live"),
      QStringLiteral("pro"),        QStringLiteral("work"),      QStringLiteral("icu"),     QStringLiteral("fun"),
      QStringLiteral("space"),      QStringLiteral("website"),   QStringLiteral("network"), QStringLiteral("services"),
      QStringLiteral("today"),      QStringLiteral("world"),     QStringLiteral("email"),   QStringLiteral("asia"),
      QStringLiteral("mobi"),       QStringLiteral("name"),      QStringLiteral("cc"),      QStringLiteral("tv"),
      QStringLiteral("test"),       QStringLiteral("example"),   QStringLiteral("invalid"), QStringLiteral("local"),
      QStringLiteral("localhost"),  QStringLiteral("internal"),  QStringLiteral("lan"),     QStringLiteral("home"),
      QStringLiteral("onion"),      QStringLiteral("google"),    QStringLiteral("amazon"),  QStringLiteral("microsoft"),
      QStringLiteral("apple"),      QStringLiteral("youtube"),   QStringLiteral("plus"),    QStringLiteral("one"),
      QStringLiteral("xn--fiqs8s"), QStringLiteral("xn--55qx5d")};
  const QString l = label.toLower();
  // Some of these endings, such as rs and sh, are country codes too, so they are ruled out before
  // the two-letter test: main.rs stays readable, example.de counts as a host.
  if (kFileExtensions.contains(l)) return false;
  return l.size() == 2 || kGeneric.contains(l) || l.startsWith(QStringLiteral("xn--"));
}

}  // namespace

QString maskRemoteTarget(const QString& target) {
  const QString text = target.trimmed();
  if (text.isEmpty()) return text;

  QString host = text;
  QString port;
  if (text.startsWith(u'[')) {
    const qsizetype close = text.indexOf(u']');
    if (close < 0) {
      host = text.mid(1);
    } else {
      host = text.mid(1, close - 1);
      if (close + 1 < text.size() && text[close + 1] == u':') port = text.mid(close + 2);
    }
  } else if (text.count(u':') == 1) {
    // Two or more colons mean an IPv6 address without brackets, whose last group must not be taken
    // for a port.
    const qsizetype colon = text.indexOf(u':');
    const QString tail = text.mid(colon + 1);
    if (tail.size() >= 1 && tail.size() <= 5 && isDigits(tail)) {
      host = text.left(colon);
      port = tail;
    }
  }

  QString masked = maskHost(host);
  if (port.isEmpty()) return masked;
  // The mask of an IPv6 address has colons of its own, so brackets go round it again to keep the
  // port apart.
  if (host.contains(u':') && !masked.startsWith(u'[')) masked = u'[' + masked + u']';
  return masked + u':' + port;
}

QString filterSensitiveDomains(const QString& text) {
  if (text.isEmpty()) return text;

  // Lookarounds use ASCII classes: with Unicode word characters a link glued to
  // Chinese text ("链接https://...") would have no word boundary and stay visible.
  // Secret values after their key: token=..., "password": "...", Authorization: Bearer ...
  static const QRegularExpression kBearer(QStringLiteral(R"((?<![A-Za-z0-9_])((?:Bearer|Basic)\s+)([^\s"',;]+))"),
                                          QRegularExpression::CaseInsensitiveOption);
  // The value stops at a quote, a space or a separator, so "password": "abc" becomes "password":
  // "****" with its closing quote kept. The lookahead after the key leaves tokens=3 alone.
  static const QRegularExpression kSecret(
      QStringLiteral(
          R"((?<![A-Za-z0-9])((?:[A-Za-z_]*token|password|passwd|pwd|secret|auth|auth_data|authorization|)"
          R"(api[_-]?key|session|cookie|uuid|private[_-]?key)(?![A-Za-z0-9])["']?\s*[:=]\s*["']?)([^\s"'&,;}]+))"),
      QRegularExpression::CaseInsensitiveOption);
  // Scheme links, the subscription link among them, go entirely.
  static const QRegularExpression kUrl(QStringLiteral(R"((?<![A-Za-z0-9+.\-])[A-Za-z][A-Za-z0-9+.\-]*://[^\s"'<>]+)"));
  static const QRegularExpression kEmail(
      QStringLiteral(R"([A-Za-z0-9._%+\-]+@((?:[A-Za-z0-9\-]+\.)+[A-Za-z]{2,63})(?![A-Za-z0-9_\-]|\.[A-Za-z0-9]))"));
  static const QRegularExpression kBracketedIpv6(
      QStringLiteral(R"(\[([0-9A-Fa-f]*:[0-9A-Fa-f:.]*)(%[A-Za-z0-9_.]+)?\])"));
  static const QRegularExpression kBareIpv6(QStringLiteral(
      R"((?<![A-Za-z0-9_:.*])([0-9A-Fa-f]{0,4}(?::[0-9A-Fa-f]{0,4}){2,7}(?:\.\d{1,3}){0,3})(?![A-Za-z0-9_:*]))"));
  static const QRegularExpression kIpv4(
      QStringLiteral(R"((?<![A-Za-z0-9_]|\d\.)(\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3})(?![A-Za-z0-9_]|\.\d))"));
  // In engine DNS lines every dotted name is a looked-up host, whatever its last label.
  static const QRegularExpression kDnsLine(QStringLiteral(R"((?<![A-Za-z])dns(?![A-Za-z]))"),
                                           QRegularExpression::CaseInsensitiveOption);
  // The last label needs a letter or an underscore, so version numbers such as 1.2.3 are not
  // names.
  static const QRegularExpression kAnyDottedName(QStringLiteral(
      R"((?<![A-Za-z0-9_.*\-])((?:[A-Za-z0-9_](?:[A-Za-z0-9_\-]*[A-Za-z0-9_])?\.)+[A-Za-z0-9_\-]*[A-Za-z_][A-Za-z0-9_\-]*)(?![A-Za-z0-9_\-]|\.[A-Za-z0-9_]))"));
  static const QRegularExpression kDomain(QStringLiteral(
      R"((?<![A-Za-z0-9_.*\-@])((?:[A-Za-z0-9](?:[A-Za-z0-9\-]*[A-Za-z0-9])?\.)+(?:xn--[A-Za-z0-9\-]+|[A-Za-z]{2,63}))(?![A-Za-z0-9_\-]|\.[A-Za-z0-9]))"));

  QString out = text;
  // Has to precede kSecret, whose value ends at the first space. "Authorization: Bearer abc"
  // becomes "Authorization: Bearer ****" here and "Authorization: **** ****" after the next pass;
  // the other way round, the word Bearer would be gone and abc would stay.
  out = replaceEach(out, kBearer, [](const QRegularExpressionMatch& m) { return m.captured(1) + kStars; });
  out = replaceEach(out, kSecret, [](const QRegularExpressionMatch& m) { return m.captured(1) + kStars; });
  out = replaceEach(out, kUrl, [](const QRegularExpressionMatch&) { return kStars; });
  out = replaceEach(out, kEmail,
                    [](const QRegularExpressionMatch& m) { return kStars + u'@' + maskDomain(m.captured(1)); });
  // Group 2, the zone, is not put back: [fe80::1%eth0] becomes [fe80:****:****:****].
  out = replaceEach(out, kBracketedIpv6,
                    [](const QRegularExpressionMatch& m) { return u'[' + maskIpv6(m.captured(1)) + u']'; });
  out = replaceEach(out, kBareIpv6, [](const QRegularExpressionMatch& m) {
    const QString candidate = m.captured(1);
    // Clock times ("12:30:45") have neither "::" nor eight groups.
    const bool shaped = candidate.contains(QStringLiteral("::")) || candidate.count(u':') == 7;
    QHostAddress address;
    if (shaped && address.setAddress(candidate) && address.protocol() == QAbstractSocket::IPv6Protocol) {
      return maskIpv6(candidate);
    }
    return candidate;
  });
  out = replaceEach(out, kIpv4, [](const QRegularExpressionMatch& m) { return maskPublicIpv4(m.captured(1)); });
  // Tested on the text as masked so far, so a dns inside a removed link does not count. One match
  // switches the pattern for the whole text, not just for its line.
  const bool dnsLine = out.contains(kDnsLine);
  out = replaceEach(out, dnsLine ? kAnyDottedName : kDomain, [dnsLine](const QRegularExpressionMatch& m) {
    const QString name = m.captured(1);
    const QString lastLabel = name.section(u'.', -1);
    // config.yaml is returned as it was, while api.example.com becomes ****.****.com. With dnsLine
    // set this test is skipped, and system.init becomes ****.init.
    if (!dnsLine && !isHostLabel(lastLabel)) return m.captured(0);
    return maskDomain(name);
  });
  return out;
}

}  // namespace qor::Utils
