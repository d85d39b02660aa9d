#include "common/user_agent.h"

#include "base/deployment.h"

namespace qor {

QString browserUserAgentBase() {
  return QStringLiteral("Mozilla/5.0 (") + deploymentText("browser.runtimeToken") + QStringLiteral(") KelpStream");
}

QString browserUserAgent(const std::optional<QString>& versionTag) {
  const QString tag = versionTag.value_or(QString()).trimmed();
  if (tag.isEmpty()) return browserUserAgentBase();
  return browserUserAgentBase() + u' ' + tag;
}

}  // namespace qor
