#pragma once
// Deployment settings: the values that differ between deployments (hosts of the
// outside services, the configuration secret, default resolvers, links). They are
// compiled in from one JSON file chosen at configure time (QOR_DEPLOYMENT) and are
// never logged.

#include <string_view>

#include <QString>
#include <QStringList>

#include "base/record.h"

namespace qor {

// The whole document.
const Json& deployment();
// A value by a dotted path ("engine.testUrl"); null when missing.
const Json& deploymentValue(std::string_view path);
QString deploymentText(std::string_view path);
QStringList deploymentTexts(std::string_view path);

// Replaces the document for the rest of the process (tests that point services at
// their own stand-ins); an empty object restores the compiled-in one.
void setDeploymentForTests(const Json& doc);

}  // namespace qor
