/*
 * Stateless rules for the sign-in pages. The colour functions rest on one luminance measure, which
 * picks the foreground and bounds the header's brightness. The field validators return a message,
 * or nothing when the text passes, and the whitelist helpers split and join an address at its
 * suffix. Values from the panel configuration and from pasted links are read leniently: a wrong
 * shape gives an empty list, false or no code instead of an exception.
 */
#include "account/auth_rules.h"

#include <algorithm>
#include <cmath>

#include <QFont>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include "base/failure.h"
#include "l10n/app_localizations.h"
#include "panel/profile_sync.h"

namespace qor::account {

namespace {
// Turns one sRGB channel in 0..1 into linear light; the luminance weights are only valid on linear
// values.
double linear(double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// An empty value counts as missing, so "code=&invite=AB" falls through to the invite and gives
// "AB".
std::optional<QString> nonEmptyItem(const QUrlQuery& q, const QString& key) {
  if (!q.hasQueryItem(key)) return std::nullopt;
  const QString v = q.queryItemValue(key, QUrl::FullyDecoded);
  if (v.isEmpty()) return std::nullopt;
  return v;
}

std::optional<QString> codeOrInvite(const QUrlQuery& q) {
  if (auto c = nonEmptyItem(q, QStringLiteral("code"))) return c;
  return nonEmptyItem(q, QStringLiteral("invite"));
}
}  // namespace

double relativeLuminance(const QColor& c) {
  return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

bool needsLightForeground(const QColor& c) { return relativeLuminance(c) < 0.45; }

QColor headerBackground(const QColor& seed, bool dark) {
  const QColor hsl = seed.toHsl();
  const double hue = std::max(0.0, double(hsl.hslHueF()));  // achromatic colours report -1
  // A grey, black or white seed ends up with hue 0 and saturation 0.55, so its header is a dark
  // red.
  const double saturation = std::max(0.55, double(hsl.hslSaturationF()));
  double lightness = dark ? 0.22 : 0.26;
  // Each pass lowers the lightness by 0.03 until the luminance fits. A pure yellow seed in light
  // mode has a luminance of about 0.22 at 0.26, then about 0.17 at 0.23, which is returned. The
  // lightness test guarantees that the loop ends.
  for (;;) {
    const QColor c = QColor::fromHslF(float(hue), float(saturation), float(lightness)).toRgb();
    if (relativeLuminance(c) > 0.18 && lightness > 0.12) {
      lightness -= 0.03;
      continue;
    }
    return c;
  }
}

bool isPanelTechnicalParseError(std::exception_ptr failure) { return kindOf(failure) == FailureKind::format; }

QString formatPanelError(std::exception_ptr failure) {
  if (isPanelTechnicalParseError(failure)) return l10n().panelResponseFormatError();
  return failureText(failure, l10n().loginFailedRetry());
}

std::optional<QString> passwordFieldError(const QString& text, int minLength,
                                          const std::optional<QString>& emptyMessage) {
  const QString sent = text.trimmed();
  if (sent.isEmpty()) return emptyMessage.value_or(l10n().pleaseInputPassword());
  // The size counts UTF-16 units, so a character outside the basic plane counts as two.
  if (minLength > 0 && sent.size() < minLength) return l10n().passwordInputMustBeAtLeast8Characters();
  return std::nullopt;
}

QString usernameInputFilter(const QString& text) {
  const auto at = text.indexOf(QLatin1Char('@'));
  return at < 0 ? text : text.left(at);
}

QString whitelistResolvedEmail(const QString& localPart, const QString& suffix) {
  const QString local = localPart.trimmed();
  // A blank local part gives an empty string and not the bare suffix, so validateRegistrationEmail
  // reports it as missing input.
  return local.isEmpty() ? QString() : local + suffix;
}

qreal whitelistSuffixSlotWidth(const QStringList& suffixes, const QString& fontFamily) {
  if (suffixes.isEmpty()) return 96;
  QFont font(fontFamily);
  font.setPixelSize(15);
  const QFontMetricsF metrics(font);
  qreal widest = 0;
  for (const QString& s : suffixes) widest = std::max(widest, metrics.horizontalAdvance(s));
  return std::ceil(widest) + 34;
}

QString initialWhitelistSuffix(const QStringList& suffixes, const std::optional<QString>& wanted) {
  if (wanted && suffixes.contains(*wanted)) return *wanted;
  return suffixes.isEmpty() ? QString() : suffixes.first();
}

QString extractWhitelistUsername(const QString& value, const std::optional<QString>& initialSuffix) {
  QString v = value.trimmed();
  // The suffix goes first because it may hold no "@", and the cut below would then leave it in
  // place. The match is case-sensitive; an address with another domain is still cut at its "@".
  if (initialSuffix && !initialSuffix->isEmpty() && v.endsWith(*initialSuffix)) v.chop(initialSuffix->size());
  const auto at = v.indexOf(QLatin1Char('@'));
  if (at >= 0) v = v.left(at);
  return v.trimmed();
}

std::optional<QString> validateRegistrationEmail(const QString& value, const QStringList& suffixes,
                                                 const std::optional<QString>& initialSuffix) {
  if (value.isEmpty()) return l10n().emailInput();
  if (suffixes.isEmpty()) {
    static const QRegularExpression form(QStringLiteral("^[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\\.[a-zA-Z]{2,}$"));
    if (!form.match(value).hasMatch()) return l10n().pleaseInputEmail();
    return std::nullopt;
  }
  // With a whitelist only the local part is tested: "@x" fails, and the domain is not compared
  // with the list.
  if (extractWhitelistUsername(value, initialSuffix).isEmpty()) return l10n().emailInput();
  return std::nullopt;
}

QStringList whitelistSuffixesFrom(const Json& value) {
  QStringList out;
  if (!value.is_array()) return out;
  for (const auto& e : value) {
    QString text;
    if (e.is_string()) {
      text = toQString(e.get<std::string>());
    } else if (!e.is_null()) {
      // A non-string entry is kept as its JSON text, so 5 becomes "5"; null and empty strings are
      // dropped.
      text = toQString(e.dump());
    }
    if (!text.isEmpty()) out << text;
  }
  return out;
}

bool commSwitchOn(const Json& config, const char* key) {
  if (!config.is_object() || !config.contains(key)) return false;
  const Json& v = config[key];
  // The number 1.0 passes as well; true and the string "1" do not.
  return v.is_number() && !v.is_boolean() && v.get<double>() == 1.0;
}

std::optional<QString> extractInviteCode(const QString& text) {
  try {
    // The fragment is searched first because QUrl counts a "?" after "#" as part of the fragment,
    // not as a query. For "#/register?code=AB" the piece is "/register?code=AB" and the result
    // "AB". Without a code there, the URL's own query is tried.
    if (text.contains(QLatin1Char('#'))) {
      const QString piece = text.split(QLatin1Char('#')).value(1);
      if (piece.contains(QLatin1Char('?'))) {
        if (auto c = codeOrInvite(QUrlQuery(piece.split(QLatin1Char('?')).value(1)))) return c;
      }
    }
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || !url.hasQuery()) return std::nullopt;
    return codeOrInvite(QUrlQuery(url));
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace qor::account
