#pragma once
// Panel kinds, the API base forms of both dialects, the readers of the ppanel
// answer envelope and the conversion of the ppanel site configuration into the
// v2board-shaped registration settings.

#include <optional>
#include <tuple>
#include <vector>

#include <QString>

#include "base/record.h"
#include "models/panel/user.h"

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
// Whether an answer refuses the session: the panel's codes for an empty, invalid or
// revoked token (40002, 40004, 40005), or its "Invalid access" text. The panel
// answers these with HTTP 200 in its envelope.
bool isSessionRefusal(const Json& body);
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

// --- Registration ---------------------------------------------------------------

// The image captcha of the registration page: its id (empty when none was sent)
// and the decoded image (none when no value decodes).
struct Captcha {
  QString id;
  std::optional<QByteArray> image;
};
Captcha parseCaptchaGenerateData(const Json& data);
// Base64, or the Base64 part of a data URL; none for anything that does not decode.
std::optional<QByteArray> decodeCaptchaImage(const Json& value);

// --- Subscription and user ------------------------------------------------------

// The ppanel user-subscription answer as a v2board subscription record.
SubscribeResponse userSubscribeListToSubscribeResponse(const Json& body, const QString& apiBase,
                                                       const std::optional<Json>& siteData);
// The v2board-shaped envelope `{"data": {...}}` of one subscription row.
Json subscribeEnvelopeFromRow(const Json& row, const QString& apiBase, const std::optional<Json>& siteData);
UserInfoResponse userToUserInfoResponse(const Json& body);

// The first "clash" link built from the row's token, or none.
std::optional<QString> resolveSubscribeUrl(const QString& apiBase, const Json& row,
                                           const std::optional<Json>& siteData);
// Every link the row's token may be served under, in order and without repeats:
// the site's subscription domains, the API host, then the extra hosts.
std::vector<QString> resolveSubscribeUrlCandidates(const QString& apiBase, const std::vector<QString>& extraHosts,
                                                   const Json& row, const std::optional<Json>& siteData,
                                                   const std::optional<QString>& subscribeType = std::nullopt);
QString defaultSubscribeClientPath(const QString& apiBase);
std::optional<QString> optionalUrl(const Json& value);

// The subscription row chosen by the last conversion that found one; cleared with
// the ppanel caches.
std::optional<qint64> lastUserSubscribeId();
std::optional<Json> lastUserSubscribeRow();
void forgetLastUserSubscribe();

}  // namespace PpanelAdapters

// Host entries and API bases (the same forms for probes, the pipeline and sign-in).
QString withoutTrailingSlashes(const QString& s);
QString httpsOrigin(const QString& entry);
bool hostEntryHasPath(const QString& entry);
QString apiRootForHostEntry(const QString& entry, PanelKind kind);
QString canonicalApiBaseUrl(const QString& base, PanelKind kind);
QString preferredTestUrlForApiRoot(const QString& root, PanelKind kind);

}  // namespace qor::panel
