#include "support/content_models.h"

#include <utility>

#include "view/banner_carousel.h"
#include "view/view_context.h"

#include "actions/ticket_badge.h"
#include "base/async.h"
#include "base/clock.h"
#include "base/failure.h"
#include "common/print.h"
#include "common/time_ext.h"
#include "l10n/app_localizations.h"
#include "panel/api_service.h"
#include "panel/config_service.h"
#include "panel/notice_client.h"
#include "state/cells/settings_cells.h"

namespace qor::support {

namespace {

panel::ApiService& api() { return panel::ApiService::instance(); }

QString textOf(const Json& j, const char* key) {
  if (!j.is_object() || !j.contains(key)) return {};
  const Json& v = j[key];
  if (v.is_string()) return toQString(v.get<std::string>());
  if (v.is_number_integer()) return QString::number(v.get<qint64>());
  return {};
}

std::optional<qint64> timeOf(const Json& j, const char* key) {
  if (!j.is_object() || !j.contains(key)) return std::nullopt;
  const Json& v = j[key];
  if (v.is_number_integer()) return v.get<qint64>();
  if (v.is_number()) return static_cast<qint64>(v.get<double>());
  return std::nullopt;
}

QString languageNow(state::Container* c) {
  // Read once per load: a change of language shows with the next load.
  return knowledgeLanguage(c ? c->read(state::appSettingProvider).locale : std::nullopt);
}

}  // namespace

// --- TrafficDetailModel -----------------------------------------------------------

TrafficDetailModel::TrafficDetailModel(QObject* parent) : PageModel(parent) { setUp(); }
TrafficDetailModel::TrafficDetailModel(state::Container* container, shell::Presenter* presenter, QObject* parent)
    : PageModel(container, presenter, parent) {
  setUp();
}

void TrafficDetailModel::setUp() {
  follow(&loader_);
  loader_.setFallbackText(l10n().getTrafficLogFailed());
  loader_.setSource<std::vector<TrafficLog>>([] { return api().fetchTrafficLogs(); },
                                             [this](std::vector<TrafficLog> logs) {
                                               logs_ = std::move(logs);
                                               emit changed();
                                             },
                                             [](const std::vector<TrafficLog>& logs) { return logs.empty(); });
}

QVariantList TrafficDetailModel::rows() const {
  QVariantList out;
  for (const auto& log : logs_)
    out.push_back(QVariantMap{{QStringLiteral("dateText"), formatDate(log.recordAt)},
                              {QStringLiteral("rateText"), log.serverRate + u'x'},
                              {QStringLiteral("uploadText"), formatBytes(log.u)},
                              {QStringLiteral("downloadText"), formatBytes(log.d)},
                              {QStringLiteral("totalText"), formatBytes(log.u + log.d)}});
  return out;
}

QVariantList TrafficDetailModel::chart() const {
  QVariantList out;
  for (const auto& day : trafficDays(logs_, currentDateTime().date()))
    out.push_back(QVariantMap{{QStringLiteral("label"), day.date.toString(QStringLiteral("MM-dd"))},
                              {QStringLiteral("value"), static_cast<double>(day.total())}});
  return out;
}

void TrafficDetailModel::refresh() {
  run([this](view::Alive alive) -> QCoro::Task<> {
    co_await loader_.fetch(kit::PanelLoader::Ask::load);
    if (!alive) co_return;
    co_await async::sleep(kSettleMs);
  });
}

// --- KnowledgeCentreModel ---------------------------------------------------------

KnowledgeCentreModel::KnowledgeCentreModel(QObject* parent) : PageModel(parent) { setUp(); }
KnowledgeCentreModel::KnowledgeCentreModel(state::Container* container, shell::Presenter* presenter, QObject* parent)
    : PageModel(container, presenter, parent) {
  setUp();
}

void KnowledgeCentreModel::setUp() {
  follow(&loader_);
  loader_.setFallbackText(l10n().getKnowledgeListFailed());
  loader_.setSource<KnowledgeListResponse>([this] { return api().fetchKnowledgeList(languageNow(container())); },
                                           [this](KnowledgeListResponse answer) {
                                             list_ = std::move(answer.data);
                                             emit changed();
                                           },
                                           [](const KnowledgeListResponse& answer) { return answer.data.size() == 0; });
}

void KnowledgeCentreModel::setQuery(const QString& q) {
  if (q == query_) return;
  query_ = q;
  emit changed();
}

QVariantList KnowledgeCentreModel::categories() const {
  QVariantList out;
  if (!list_) return out;
  const QString needle = query_.trimmed();
  const qint64 now = clock().nowMillis();
  for (const auto& [name, items] : *list_) {
    QVariantList articles;
    for (const auto& item : items) {
      if (!needle.isEmpty() && !item.title.contains(needle, Qt::CaseInsensitive)) continue;
      articles.push_back(
          QVariantMap{{QStringLiteral("articleId"), item.id},
                      {QStringLiteral("title"), item.title},
                      {QStringLiteral("ageText"), item.updatedAt ? relativeAge(*item.updatedAt, now) : QString()}});
    }
    // While searching, a category without a matching article is left out.
    if (!needle.isEmpty() && articles.isEmpty()) continue;
    out.push_back(QVariantMap{{QStringLiteral("name"), name},
                              {QStringLiteral("count"), static_cast<int>(articles.size())},
                              {QStringLiteral("articles"), articles}});
  }
  return out;
}

QVariantList KnowledgeCentreModel::rows() const {
  QVariantList out;
  for (const auto& c : categories()) {
    QVariantMap category = c.toMap();
    const QVariantList articles = category.take(QStringLiteral("articles")).toList();
    category.insert(QStringLiteral("kind"), QStringLiteral("category"));
    out.push_back(category);
    for (const auto& a : articles) {
      QVariantMap article = a.toMap();
      article.insert(QStringLiteral("kind"), QStringLiteral("article"));
      out.push_back(article);
    }
  }
  return out;
}

QStringList KnowledgeCentreModel::categoryNames() const {
  QStringList out;
  if (list_)
    for (const auto& key : list_->keys()) out << key;
  return out;
}

// --- KnowledgeArticleModel --------------------------------------------------------

KnowledgeArticleModel::KnowledgeArticleModel(QObject* parent) : PageModel(parent) { setUp(); }
KnowledgeArticleModel::KnowledgeArticleModel(state::Container* container, shell::Presenter* presenter, QObject* parent)
    : PageModel(container, presenter, parent) {
  setUp();
}

void KnowledgeArticleModel::setUp() {
  follow(&loader_);
  loader_.setFallbackText(l10n().getKnowledgeDetailFailed());
  loader_.setSource<KnowledgeDetailResponse>(
      [this] { return api().fetchKnowledgeDetail(articleId_, languageNow(container())); },
      [this](KnowledgeDetailResponse answer) {
        article_ = std::move(answer.data);
        emit changed();
      });
}

void KnowledgeArticleModel::setArticleId(qint64 id) {
  if (id == articleId_) return;
  articleId_ = id;
  emit changed();
}

QString KnowledgeArticleModel::timeText() const {
  if (!article_ || !article_->updatedAt) return {};
  return formatDateTime(*article_->updatedAt);
}

// --- NoticesModel -----------------------------------------------------------------

namespace {

// Every notice the panel shows, read after the dashboard's client notices are
// renewed when asked to: the page's own read then comes from the panel client's
// fresh cache.
QCoro::Task<std::vector<Json>> fetchShownNotices(state::Container* c, bool renewClientNotices) {
  if (renewClientNotices && c) co_await panel::ClientNotices::refresh(*c);
  const std::vector<Json> fetched = co_await api().fetchNotices(false);
  co_return panel::filterShownNotices(fetched);
}

}  // namespace

NoticesModel::NoticesModel(QObject* parent) : PageModel(parent) { setUp(); }
NoticesModel::NoticesModel(state::Container* container, shell::Presenter* presenter, QObject* parent)
    : PageModel(container, presenter, parent) {
  setUp();
}

void NoticesModel::setUp() {
  follow(&loader_);
  loader_.setFallbackText(l10n().getNoticeFailed());
  loader_.setSource<std::vector<Json>>(
      [this] { return fetchShownNotices(container(), std::exchange(forceNext_, false)); },
      [this](std::vector<Json> list) {
        notices_ = std::move(list);
        expanded_.assign(notices_.size(), false);  // every card closes with a load
        emit changed();
      },
      [](const std::vector<Json>& list) { return list.empty(); });
}

QVariantList NoticesModel::notices() const {
  QVariantList out;
  for (size_t i = 0; i < notices_.size(); ++i) {
    const Json& n = notices_[i];
    const bool titled = n.is_object() && n.contains("title") && n["title"].is_string();
    const auto created = timeOf(n, "created_at");
    out.push_back(QVariantMap{{QStringLiteral("title"), titled ? textOf(n, "title") : l10n().noticeCenter()},
                              {QStringLiteral("dateText"), created ? formatDate(*created) : QString()},
                              {QStringLiteral("imageUrl"), textOf(n, "img_url")},
                              {QStringLiteral("content"), textOf(n, "content")},
                              {QStringLiteral("expanded"), i < expanded_.size() && expanded_[i]}});
  }
  return out;
}

void NoticesModel::refresh() {
  if (!guard_.tryTake()) {
    notify(l10n().noRefresh());
    return;
  }
  forceNext_ = true;
  loader_.load();
}

void NoticesModel::toggle(int index) {
  if (index < 0 || static_cast<size_t>(index) >= notices_.size()) return;
  expanded_.resize(notices_.size(), false);
  expanded_[static_cast<size_t>(index)] = !expanded_[static_cast<size_t>(index)];
  emit changed();
}

// --- MoreLinksModel ---------------------------------------------------------------

MoreLinksModel::MoreLinksModel(QObject* parent) : PageModel(parent) { setUp(); }
MoreLinksModel::MoreLinksModel(state::Container* container, shell::Presenter* presenter, QObject* parent)
    : PageModel(container, presenter, parent) {
  setUp();
}

void MoreLinksModel::setUp() {
  follow(&loader_);
  loader_.setSource([this](int) { return answerOf(panel::ConfigService::instance().currentConfig(), this); });
}

QCoro::Task<kit::PanelLoader::Answer> MoreLinksModel::answerOf(std::shared_ptr<const RemoteConfig> config,
                                                               MoreLinksModel* self) {
  // Without a link document named there is nothing to ask for: only the banners show.
  const QString source = config ? config->more : QString();
  std::optional<MoreLinkConfig> links;
  if (!source.isEmpty()) {
    links = co_await api().fetchMoreLinkConfig(source);
    if (!links) {
      CommonPrint::log(QStringLiteral("the More links could not be loaded"), LogLevel::warning);
      throw Failure(FailureKind::other, l10n().cannotGetConfigError());
    }
  }
  std::vector<Carousel> banners;
  if (config)
    for (const auto& entry : config->carousel)
      if (!entry.carouselImages.isEmpty()) banners.push_back(entry);
  auto value = std::make_shared<std::pair<std::optional<MoreLinkConfig>, std::vector<Carousel>>>(std::move(links),
                                                                                                 std::move(banners));
  // The loader calls these only while it stands, so while the model does.
  kit::PanelLoader::Answer answer;
  answer.place = [self, value] {
    self->links_ = std::move(value->first);
    self->carousel_ = std::move(value->second);
    emit self->changed();
  };
  answer.empty = [self] { return !self->hasContent(); };
  co_return answer;
}

bool MoreLinksModel::hasContent() const { return !carousel_.empty() || (links_ && !links_->groups.empty()); }

bool MoreLinksModel::linksMissing() const { return !carousel_.empty() && (!links_ || links_->groups.empty()); }

QVariantList MoreLinksModel::groups() const {
  QVariantList out;
  if (!links_) return out;
  for (const auto& g : links_->groups) {
    QVariantList links;
    // needConnected is the operator's switch for showing a link.
    for (const auto& l : g.list)
      if (l.needConnected)
        links.push_back(QVariantMap{
            {QStringLiteral("text"), l.text}, {QStringLiteral("icon"), l.icon}, {QStringLiteral("link"), l.link}});
    if (links.isEmpty()) continue;
    out.push_back(QVariantMap{{QStringLiteral("name"), g.name},
                              {QStringLiteral("count"), static_cast<int>(links.size())},
                              {QStringLiteral("links"), links}});
  }
  return out;
}

QVariantList MoreLinksModel::carousel() const {
  QVariantList out;
  for (const auto& c : carousel_)
    out.push_back(
        QVariantMap{{QStringLiteral("image"), c.carouselImages}, {QStringLiteral("link"), c.carouselAddress}});
  return out;
}

void MoreLinksModel::refresh() {
  if (const auto since = guard_.sinceLast(); since && *since < kRefreshGuardMs) {
    notify(l10n().refreshTooFrequent());
    CommonPrint::log(QStringLiteral("refresh refused, %1 ms after the last one").arg(*since));
    return;
  }
  guard_.tryTake();
  reload();
}

// --- The statistics step ----------------------------------------------------------

QCoro::Task<> refreshUserStatistics(state::Container& c) {
  const auto stat = co_await api().fetchUserStat();
  if (stat) actions::TicketUnreadState::updateFromStat(c, *stat);
}

void MoreLinksModel::openLink(const QString& link) {
  auto* opener = view::ViewContext::instance().links();
  if (opener && view::openBannerLink(*opener, link) == view::BannerTap::notOpened) notify(l10n().unableToOpenLink());
}

}  // namespace qor::support
