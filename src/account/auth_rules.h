#pragma once
// The rules the sign-in pages share: the header colour derived from the seed
// colour, the text a panel failure shows as, the form validators, the e-mail
// whitelist helpers and the invite code taken from a shared link.

#include <exception>
#include <optional>

#include <QColor>
#include <QString>
#include <QStringList>

#include "base/record.h"

namespace qor::account {

// --- Colours ---------------------------------------------------------------------

// WCAG relative luminance of an opaque colour.
double relativeLuminance(const QColor& c);
// Light text and icons go on colours darker than 0.45.
bool needsLightForeground(const QColor& c);
// The seed's hue with at least 0.55 saturation, darkened until its luminance is at
// most 0.18 (or its lightness reaches 0.12).
QColor headerBackground(const QColor& seed, bool dark);

// --- Failures --------------------------------------------------------------------

// An answer of the wrong form: a failure of the format kind.
bool isPanelTechnicalParseError(std::exception_ptr failure);
// The text a page shows for a failed panel operation; never empty.
QString formatPanelError(std::exception_ptr failure);

// --- Fields ----------------------------------------------------------------------

// The message of a password field, or none when the text passes. It checks what the
// panel client sends, the text without its outer white space. The minimum (0: none)
// is reported with the fixed eight-character text whatever it is.
std::optional<QString> passwordFieldError(const QString& text, int minLength = 0,
                                          const std::optional<QString>& emptyMessage = std::nullopt);
// The local part kept while typing: what stands before the first "@".
QString usernameInputFilter(const QString& text);
// The address of a whitelist field: the trimmed local part and the suffix (with its "@").
QString whitelistResolvedEmail(const QString& localPart, const QString& suffix);
// The suffix a whitelist field starts with: the wanted one when listed, else the first.
QString initialWhitelistSuffix(const QStringList& suffixes, const std::optional<QString>& wanted);
// The width of a whitelist field's suffix slot: the widest suffix laid out in the
// family at text size 15, plus 34 for the drop-down arrow and padding; 96 without any.
qreal whitelistSuffixSlotWidth(const QStringList& suffixes, const QString& fontFamily);
// The local part of a whitelist field's value.
QString extractWhitelistUsername(const QString& value, const std::optional<QString>& initialSuffix);
// The registration e-mail validator: none when valid.
std::optional<QString> validateRegistrationEmail(const QString& value, const QStringList& suffixes,
                                                 const std::optional<QString>& initialSuffix);
// The list of allowed suffixes from the comm configuration's value.
QStringList whitelistSuffixesFrom(const Json& value);
// A switch of the comm configuration: on only when the value is the number 1.
bool commSwitchOn(const Json& config, const char* key);

// --- Invite codes ----------------------------------------------------------------

// The invite code in a shared link (after "#...?" or in the URL's own query), as
// `code` or else `invite`; none for a bare code or anything that is not a link.
std::optional<QString> extractInviteCode(const QString& text);

}  // namespace qor::account
