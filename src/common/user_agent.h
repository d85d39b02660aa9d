#pragma once
// The browser-style User-Agent of panel and configuration requests.

#include <optional>

#include <QString>

namespace qor {

// "Mozilla/5.0 (<runtime token>) KelpStream", the token from the deployment's
// browser.runtimeToken.
QString browserUserAgentBase();
// The base text, then a blank and the version tag when one is known.
QString browserUserAgent(const std::optional<QString>& versionTag);

}  // namespace qor
