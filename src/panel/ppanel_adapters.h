#pragma once
// Panel kinds, the API base forms of both dialects, the readers of the ppanel
// answer envelope and the conversion of the ppanel site configuration into the
// v2board-shaped registration settings.

#include <optional>
#include <tuple>

#include <QString>

#include "base/record.h"

namespace qor::panel {

enum class PanelKind { v2board, ppanel };
QString panelKindText(PanelKind kind);  // "PanelKind.v2board"
// Trimmed, lower-cased, without blanks, "_" and "-": "ppanel" is ppanel, anything else v2board.
PanelKind panelKindFromOssType(const std::optional<QString>& type);

namespace PpanelAdapters {

// Envelope readers.
bool isOkEnvelope(const Json& body);
bool truthy(const Json& value);
std::optional<qint64> ni(const Json& value);
std::optional<QString> failureMessage(const Json& body);
std::optional<Json> listFromEnvelope(const Json& body);
std::optional<Json> mapFromEnvelope(const Json& body);

// API base forms.
QString ppanelApiRootForOrigin(const QString& origin);
QString apiPathPrefixFromBase(const QString& base);
QString normalizePpanelApiBase(const QString& base);
QString siteConfigUrl(const QString& base);

// The ppanel site configuration as v2board registration settings.
Json siteConfigDataToLegacyCommConfig(const Json& data);
// (captcha type, local captcha on, Turnstile on)
std::tuple<QString, bool, bool> resolveRegisterCaptchaFlags(const Json& verify, const Json& data);
Json parseEmailWhitelistSuffix(const Json& data, const Json* emailSettings);

}  // namespace PpanelAdapters

// Host entries and API bases (the same forms for probes, the pipeline and sign-in).
QString withoutTrailingSlashes(const QString& s);
QString httpsOrigin(const QString& entry);
bool hostEntryHasPath(const QString& entry);
QString apiRootForHostEntry(const QString& entry, PanelKind kind);
QString canonicalApiBaseUrl(const QString& base, PanelKind kind);
QString preferredTestUrlForApiRoot(const QString& root, PanelKind kind);

}  // namespace qor::panel
