#include "models/defaults.h"

#include "base/deployment.h"

namespace qor::ModelDefaults {

namespace {
std::vector<QString> texts(std::string_view path) {
  const QStringList list = deploymentTexts(path);
  return std::vector<QString>(list.begin(), list.end());
}
QString textAt(std::string_view path, std::size_t index) {
  const auto list = texts(path);
  return index < list.size() ? list[index] : QString();
}
}  // namespace

std::vector<QString> defaultNameserver() { return {textAt("models.dns.plainResolvers", 0)}; }

std::vector<QString> fakeIpFilter() {
  return {QStringLiteral("*.lan"), deploymentText("models.dns.fakeIpFilterExample")};
}

OrderedMap<QString> nameserverPolicy() {
  OrderedMap<QString> policy;
  policy.insert(deploymentText("models.dns.policyExampleHost"), textAt("models.dns.plainResolvers", 1));
  policy.insert(QStringLiteral("+.") + deploymentText("models.dns.policyInternalDomain"), QStringLiteral("10.0.0.1"));
  policy.insert(QStringLiteral("geosite:cn"), textAt("models.dns.dohResolvers", 0));
  return policy;
}

std::vector<QString> nameserver() { return texts("models.dns.dohResolvers"); }
std::vector<QString> fallback() { return texts("models.dns.dotResolvers"); }
std::vector<QString> proxyServerNameserver() { return {textAt("models.dns.dohResolvers", 0)}; }
std::vector<QString> fallbackFilterDomain() { return texts("models.dns.fallbackDomains"); }

QString geoXUrl(const char* engineKey) { return deploymentText(std::string("models.geoXUrl.") + engineKey); }

QString testUrl() { return deploymentText("models.testUrl"); }

std::vector<QString> bypassDomain() {
  std::vector<QString> out = texts("models.bypassSites");
  for (const char* local : {"localhost", "*.local", "127.*", "10.*", "172.16.*", "172.17.*", "172.18.*", "172.19.*",
                            "172.2*", "172.30.*", "172.31.*", "192.168.*"})
    out.push_back(QString::fromLatin1(local));
  return out;
}

}  // namespace qor::ModelDefaults
