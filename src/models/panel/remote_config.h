#pragma once
// The operator's remote configuration document and the records of the "More"
// page links and the banner carousel. Keys keep the mixed styles of the document
// and match exactly. None of these records compares by value.

#include <optional>
#include <vector>

#include <QString>

#include "base/record.h"
#include "models/panel/lenient.h"

namespace qor {

struct Carousel {
  QOR_RECORD_NOEQ(Carousel)
  QString carouselImages;   // an empty image counts as no banner
  QString carouselAddress;  // opened on a tap

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(carouselImages, "Carouselimages").defaultsTo(&requiredKey<QString>),
                      QOR_FIELD(carouselAddress, "Carouseladdress").defaultsTo(&requiredKey<QString>)};
  }
  static Carousel fromJson(const Json& j) { return qor::fromJson<Carousel>(j); }
  Json toJson() const { return qor::toJson(*this); }
};

struct MoreLink {
  QOR_RECORD_NOEQ(MoreLink)
  QString text;
  QString icon;
  QString link;
  bool needConnected = false;  // the link needs the proxy connection

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(text, "text").defaultsTo(&requiredKey<QString>),
                      QOR_FIELD(icon, "icon").defaultsTo(&requiredKey<QString>),
                      QOR_FIELD(link, "link").defaultsTo(&requiredKey<QString>),
                      QOR_FIELD(needConnected, "needConnected")};
  }
  static MoreLink fromJson(const Json& j) { return qor::fromJson<MoreLink>(j); }
  Json toJson() const { return qor::toJson(*this); }
};

struct MoreLinkGroup {
  QOR_RECORD_NOEQ(MoreLinkGroup)
  QString name;
  std::vector<MoreLink> list;

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(name, "name").defaultsTo(&requiredKey<QString>),
                      QOR_FIELD(list, "list").defaultsTo(&requiredKey<std::vector<MoreLink>>)};
  }
  static MoreLinkGroup fromJson(const Json& j) { return qor::fromJson<MoreLinkGroup>(j); }
  Json toJson() const { return qor::toJson(*this); }
};

struct MoreLinkConfig {
  QOR_RECORD_NOEQ(MoreLinkConfig)
  std::vector<MoreLinkGroup> groups;

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(groups, "groups").defaultsTo(&requiredKey<std::vector<MoreLinkGroup>>)};
  }
  static MoreLinkConfig fromJson(const Json& j) { return qor::fromJson<MoreLinkConfig>(j); }
  Json toJson() const { return qor::toJson(*this); }
};

namespace panel {
// The panel dialect: a text that is not blank, trimmed; anything else "v2board".
struct PanelDialect {
  static QString read(const Json& j);
  static Json write(const QString& v) { return toStd(v); }
};
}  // namespace panel

struct RemoteConfig {
  QOR_RECORD_NOEQ(RemoteConfig)
  QString hostSource;  // official web site
  QString customer;    // user group link
  QString crisp;       // chat setting: a site id, "chatwoot://..." or "salesmartly://..."
  QString inviteLink;  // base of invitation links
  QString updateUrl;   // update document; empty when none
  qint64 exchange = 0;
  qint64 trafficDetails = 0;
  qint64 onlineTicket = 0;
  qint64 knowledgeCenter = 1;
  qint64 store = 1;
  std::vector<QString> hosts;  // panel API hosts
  std::vector<Json> proxies;   // fall-back proxies in the engine's proxy form
  std::vector<Carousel> carousel;
  std::vector<QString> campusHosts;  // "address domain" lines
  QString more;                      // an http(s) URL, or a domain whose TXT record holds the links
  std::optional<Json> appUpdate;
  qint64 renewalTrafficNotice = 0;
  qint64 checkIn = 0;
  QString type = QStringLiteral("v2board");
  QString subscribeUa;
  QString subPath;
  QString testUrl;
  QString primaryColor;

  static constexpr auto fields() {
    using Flag = BoolToIntConverter;
    return std::tuple{QOR_FIELD(hostSource, "host_source").defaultsTo(&requiredKey<QString>),
                      QOR_FIELD(customer, "Customer").defaultsTo(&requiredKey<QString>),
                      QOR_FIELD(crisp, "crisp").defaultsTo(&requiredKey<QString>),
                      QOR_FIELD(inviteLink, "InviteLink").defaultsTo(&requiredKey<QString>),
                      QOR_FIELD(updateUrl, "UpdateUrl").defaultsTo(&requiredKey<QString>),
                      QOR_FIELD(exchange, "exchange").with<Flag>(),
                      QOR_FIELD(trafficDetails, "TrafficDetails").with<Flag>(),
                      QOR_FIELD(onlineTicket, "OnlineTicket").with<Flag>(),
                      QOR_FIELD(knowledgeCenter, "KnowledgeCenter").with<Flag>(),
                      QOR_FIELD(store, "Store").with<Flag>(),
                      QOR_FIELD(hosts, "hosts").defaultsTo(&requiredKey<std::vector<QString>>),
                      QOR_FIELD(proxies, "proxies").with<ListOf<panel::JsonObject>>(),
                      QOR_FIELD(carousel, "Carousel").defaultsTo(&requiredKey<std::vector<Carousel>>),
                      QOR_FIELD(campusHosts, "campusHosts"),
                      QOR_FIELD(more, "More"),
                      QOR_FIELD(appUpdate, "appUpdate").with<panel::OptionalJsonObject>(),
                      QOR_FIELD(renewalTrafficNotice, "renewalTrafficNotice").with<Flag>(),
                      QOR_FIELD(checkIn, "checkIn").with<Flag>(),
                      QOR_FIELD(type, "type").with<panel::PanelDialect>(),
                      QOR_FIELD(subscribeUa, "SubscribeUa"),
                      QOR_FIELD(subPath, "SubPath"),
                      QOR_FIELD(testUrl, "TestUrl"),
                      QOR_FIELD(primaryColor, "PrimaryColor")};
  }

  // Reads a document. Throws JsonReadError when a required text, `hosts` or
  // `Carousel` is missing or of the wrong kind, or another value has the wrong kind.
  static RemoteConfig fromJson(const Json& j);
  // The document form without the subscription and theme keys.
  Json toJson() const;
  // The cached form: toJson() and then each of `SubscribeUa`, `SubPath`, `TestUrl`
  // and `PrimaryColor` that is not empty.
  Json toOssCacheJson() const;
};

template <>
struct JsonCodec<RemoteConfig> {
  static RemoteConfig read(const Json& j) { return RemoteConfig::fromJson(j); }
  static Json write(const RemoteConfig& v) { return v.toJson(); }
};

}  // namespace qor
