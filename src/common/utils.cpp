#include "common/utils.h"

#include <cmath>
#include <vector>

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include "base/clock.h"
#include "base/deployment.h"
#include "common/num_ext.h"
#include "common/print.h"
#include "common/time_ext.h"
#include "l10n/app_localizations.h"

namespace qor {

namespace StringExtension {

bool isUrl(const QString& text) {
  static const QRegularExpression kUrl(QStringLiteral("^(http|https|ftp)://"));
  return kUrl.match(text).hasMatch();
}

bool isSvg(const QString& text) { return text.endsWith(QStringLiteral(".svg"), Qt::CaseSensitive); }

}  // namespace StringExtension

namespace PlatformFileExt {

QString extension(const QString& fileName) {
  const qsizetype dot = fileName.lastIndexOf(u'.');
  if (dot <= 0 || dot == fileName.size() - 1) return QString();
  return fileName.mid(dot + 1);
}

}  // namespace PlatformFileExt

namespace {

bool isDecimal(const QString& s) {
  if (s.isEmpty()) return false;
  for (const QChar c : s) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

// Compares two decimal digit strings by value, whatever their length.
int compareDecimal(const QString& a, const QString& b) {
  auto strip = [](const QString& s) {
    qsizetype i = 0;
    while (i + 1 < s.size() && s[i] == u'0') ++i;
    return s.mid(i);
  };
  const QString x = strip(a);
  const QString y = strip(b);
  if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
  const int c = x.compare(y);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QString checkedPart(const QString& part, const QString& version) {
  if (!isDecimal(part)) {
    throw VersionFormatError("not a decimal version part: \"" + part.toStdString() + "\" in \"" +
                             version.toStdString() + "\"");
  }
  return part;
}

// The compared parts of a version as written: three "."-parts (a missing one is
// "0") and the build number after "+" ("0" without one). Nothing is checked yet:
// a part is read only when the comparison reaches it.
QStringList versionParts(const QString& version) {
  const qsizetype plus = version.indexOf(u'+');
  const QString main = plus < 0 ? version : version.left(plus);
  const QStringList dotted = main.split(u'.');
  QStringList parts;
  for (qsizetype i = 0; i < 3; ++i) parts << (i < dotted.size() ? dotted[i] : QStringLiteral("0"));
  parts << (plus < 0 ? QStringLiteral("0") : version.mid(plus + 1));
  return parts;
}

// One parameter value of a header: a quoted string (with backslash escapes) or a token.
QString parameterValue(const QString& raw) {
  const QString v = raw.trimmed();
  if (!v.startsWith(u'"')) return v;
  QString out;
  for (qsizetype i = 1; i < v.size(); ++i) {
    const QChar c = v[i];
    if (c == u'\\' && i + 1 < v.size()) {
      out += v[++i];
    } else if (c == u'"') {
      break;
    } else {
      out += c;
    }
  }
  return out;
}

// Splits "value; a=1; b=\"x;y\"" into its parameters, names lower-cased.
std::vector<std::pair<QString, QString>> headerParameters(const QString& header) {
  std::vector<std::pair<QString, QString>> params;
  std::vector<QString> segments;
  QString current;
  bool quoted = false;
  for (qsizetype i = 0; i < header.size(); ++i) {
    const QChar c = header[i];
    if (quoted && c == u'\\' && i + 1 < header.size()) {
      current += c;
      current += header[++i];
      continue;
    }
    if (c == u'"') quoted = !quoted;
    if (c == u';' && !quoted) {
      segments.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  segments.push_back(current);
  for (std::size_t i = 1; i < segments.size(); ++i) {
    const qsizetype eq = segments[i].indexOf(u'=');
    if (eq < 0) continue;
    params.emplace_back(segments[i].left(eq).trimmed().toLower(), parameterValue(segments[i].mid(eq + 1)));
  }
  return params;
}

// The decimal text of a digit string plus one.
QString incrementDecimal(const QString& digits) {
  QString s = digits;
  qsizetype i = s.size() - 1;
  while (i >= 0 && s[i] == u'9') s[i--] = u'0';
  if (i < 0) {
    s.prepend(u'1');
  } else {
    s[i] = QChar(s[i].unicode() + 1);
  }
  qsizetype lead = 0;
  while (lead + 1 < s.size() && s[lead] == u'0') ++lead;
  return s.mid(lead);
}

}  // namespace

namespace Utils {

QString id() {
  QString letters;
  auto* random = QRandomGenerator::global();
  for (int i = 0; i < 8; ++i) letters += QChar(u'a' + int(random->bounded(26)));
  return QString::number(clock().nowMicros()) + letters;
}

int compareVersions(const QString& a, const QString& b) {
  const QStringList x = versionParts(a);
  const QStringList y = versionParts(b);
  // Part by part: a pre-release tag in the third part does not stop a comparison
  // that the first two already decide.
  for (qsizetype i = 0; i < x.size(); ++i) {
    if (const int c = compareDecimal(checkedPart(x[i], a), checkedPart(y[i], b)); c != 0) return c;
  }
  return 0;
}

std::optional<lang::LocaleId> getLocaleForString(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  const QStringList parts = text->split(u'_');
  switch (parts.size()) {
    case 1:
      return lang::LocaleId{parts[0], std::nullopt, std::nullopt};
    case 2:
      return lang::LocaleId{parts[0], std::nullopt, parts[1]};
    case 3:
      return lang::LocaleId{parts[0], parts[1], parts[2]};
    default:
      return std::nullopt;
  }
}

std::optional<QString> getFileNameForDisposition(const std::optional<QString>& header) {
  if (!header) return std::nullopt;
  const auto params = headerParameters(*header);
  for (const auto& [name, value] : params) {
    if (name != QStringLiteral("filename*")) continue;
    const QStringList pieces = value.split(QStringLiteral("''"));
    if (pieces.size() >= 2) return QUrl::fromPercentEncoding(pieces[1].toUtf8());
  }
  for (const auto& [name, value] : params) {
    if (name == QStringLiteral("filename")) return value;
  }
  return std::nullopt;
}

QString getOverwriteLabel(const QString& label) {
  static const QRegularExpression kCounter(QStringLiteral(R"(\((\d+)\)$)"));
  const auto m = kCounter.match(label);
  if (!m.hasMatch()) return label + QStringLiteral("(1)");
  return label.left(m.capturedStart()) + u'(' + incrementDecimal(m.captured(1)) + u')';
}

QString generateRandomString() {
  static const QString kAlphanumeric = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
  auto* random = QRandomGenerator::global();
  const int length = 20 + int(random->bounded(181));
  QString out;
  out.reserve(length);
  for (int i = 0; i < length; ++i) {
    if (random->bounded(2) == 0) {
      out += kAlphanumeric[int(random->bounded(int(kAlphanumeric.size())))];
    } else {
      out += QChar(char16_t(0x4E00 + random->bounded(20902)));
    }
  }
  return out;
}

QString logFile() {
  return QStringLiteral("qor.apps_") + currentDateTime().toString(QStringLiteral("yyyy-MM-dd")) +
         QStringLiteral(".log");
}

QString resolveTestUrl(const std::optional<QString>& remoteTestUrl, const std::optional<QString>& userTestUrl,
                       const std::optional<QString>& buildDefault) {
  const QString user = userTestUrl.value_or(QString()).trimmed();
  if (!user.isEmpty()) {
    if (StringExtension::isUrl(user)) return user;
    CommonPrint::log(QStringLiteral("invalid user testUrl, using build default: ") + user);
  }
  const QString remote = remoteTestUrl.value_or(QString()).trimmed();
  if (!remote.isEmpty()) {
    if (StringExtension::isUrl(remote)) return remote;
    CommonPrint::log(QStringLiteral("invalid OSS TestUrl, ignored: ") + remote);
  }
  return buildDefault ? *buildDefault : deploymentText("models.testUrl");
}

}  // namespace Utils

bool isSubscriptionPlanNotExistError(const QString& errorText) {
  if (errorText.contains(QStringLiteral("订阅计划不存在"))) return true;
  const QString localized = l10n().subscriptionPlanNotExist();
  return !localized.isEmpty() && errorText.contains(localized);
}

bool isSubscriptionPlanNotExistError(const std::exception& error) {
  return isSubscriptionPlanNotExistError(QString::fromUtf8(error.what()));
}

QString formatPlanTransferEnable(double transferEnable, bool isPpanel, const QString& zeroText) {
  if (transferEnable == 0) return zeroText;
  if (!isPpanel) {
    const bool whole = std::floor(transferEnable) == transferEnable && std::abs(transferEnable) < 9.0e15;
    const QString number = whole ? QString::number(qint64(transferEnable)) : QString::number(transferEnable, 'g', 15);
    return number + QStringLiteral(" GB");
  }
  return NumExt::traffic(transferEnable).show();
}

}  // namespace qor
