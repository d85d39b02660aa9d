/*
 * Parses the built-in deployment document on first use and answers dotted-path lookups into it;
 * the text readers turn an absent or wrongly typed value into an empty result.
 */
#include "base/deployment.h"

#include <mutex>
#include <sstream>

namespace qor {

extern const char* const kDeploymentDocument;  // generated from the chosen deployment file

namespace {
std::mutex gMutex;
// Callers hold gMutex, since tests can replace the document.
Json& current() {
  static Json doc = Json::parse(kDeploymentDocument);
  return doc;
}
const Json kNull = nullptr;
}  // namespace

const Json& deployment() {
  std::lock_guard lock(gMutex);
  return current();
}

const Json& deploymentValue(std::string_view path) {
  const Json* node = &deployment();
  std::size_t start = 0;
  // For "a.b" the first pass finds "a" and moves start to 2; the second finds "b" and ends. An
  // empty path looks up the key "", not the root.
  while (start <= path.size()) {
    const auto dot = path.find('.', start);
    const auto part = path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (!node->is_object()) return kNull;
    auto it = node->find(std::string(part));
    if (it == node->end()) return kNull;
    node = &*it;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return *node;
}

QString deploymentText(std::string_view path) {
  const Json& v = deploymentValue(path);
  return v.is_string() ? toQString(v.get<std::string>()) : QString();
}

QStringList deploymentTexts(std::string_view path) {
  QStringList out;
  const Json& v = deploymentValue(path);
  if (!v.is_array()) return out;
  // Non-strings are dropped, so ["x", 1, "y"] gives two entries.
  for (const auto& e : v)
    if (e.is_string()) out << toQString(e.get<std::string>());
  return out;
}

void setDeploymentForTests(const Json& doc) {
  std::lock_guard lock(gMutex);
  // An empty object means reset, so it can't itself be installed.
  if (doc.is_object() && doc.empty())
    current() = Json::parse(kDeploymentDocument);
  else
    current() = doc;
}

}  // namespace qor
