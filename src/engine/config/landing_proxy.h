#pragma once
// The landing (chain) proxy: the user's own proxy that traffic reaches through
// each node of the profile. The list lives as one JSON text under the encrypted
// preference `landing_proxy`; at every setup the active entry is chained behind
// every proxy of the profile.

#include <optional>
#include <vector>

#include <QString>

#include "base/record.h"

namespace qor::engine {

inline const QString kLandingProxyKey = QStringLiteral("landing_proxy");
inline const QString kLandingDefaultLabel = QStringLiteral("落地代理");

QString nowMillisText();

struct LandingProxyItem {
  QOR_RECORD(LandingProxyItem)
  QString id = nowMillisText();
  QString label;
  QString ip;
  int port = 1080;
  QString username;
  QString password;
  QString protocol = QStringLiteral("socks5");

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(id, "id").defaultsTo(&nowMillisText),
                      QOR_FIELD(label, "label"),
                      QOR_FIELD(ip, "ip"),
                      QOR_FIELD(port, "port"),
                      QOR_FIELD(username, "username"),
                      QOR_FIELD(password, "password"),
                      QOR_FIELD(protocol, "protocol")};
  }
};

struct LandingProxyStore {
  std::optional<QString> activeId;
  std::vector<LandingProxyItem> items;

  // The active entry when it names an item with an address.
  std::optional<LandingProxyItem> active() const;
};

// Reads the stored text. An item that cannot be read is skipped on its own (and
// logged without its content); a text that is no object gives an empty store.
LandingProxyStore readLandingStore(const std::optional<QString>& text);

// The stored text: `activeId` (null when none) then `items`, each item's keys in
// the order of its fields, the port as a JSON integer.
QString writeLandingStore(const LandingProxyStore& store);

// Chains the item behind every named proxy of raw: a copy per proxy named
// "<proxy> → <label>", every group but GLOBAL pointing at the copies, GLOBAL
// rebuilt as the copies, "DIRECT" and its former "REJECT" entries.
void injectLandingProxy(Json& raw, const LandingProxyItem& item);

}  // namespace qor::engine
