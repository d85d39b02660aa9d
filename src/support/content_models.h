#pragma once
// The content pages' view models: the daily traffic (list and 30-day chart), the
// knowledge centre (categories in the panel's order, search) and one article, the
// notices and the More page's links.

#include <optional>
#include <vector>

#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "kit/collection/panel_list_model.h"
#include "models/panel/remote_config.h"
#include "models/panel/support.h"
#include "support/support_rules.h"
#include "view/page_model.h"

namespace qor::support {

class TrafficDetailModel : public qor::view::PageModel {
  Q_OBJECT
  QML_ELEMENT
  // The traffic log's load: loading, error, empty, retry.
  Q_PROPERTY(qor::kit::PanelLoader* loader READ loader CONSTANT)
  // One map a record, in the panel's order: dateText, rateText, uploadText,
  // downloadText, totalText.
  Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
  // The last 30 local days, oldest first, as the bar chart takes them: {label, value}.
  Q_PROPERTY(QVariantList chart READ chart NOTIFY changed)

 public:
  // The refresh action stays busy this long after its load.
  static constexpr qint64 kSettleMs = 500;

  explicit TrafficDetailModel(QObject* parent = nullptr);
  TrafficDetailModel(state::Container* container, shell::Presenter* presenter, QObject* parent = nullptr);

  kit::PanelLoader* loader() { return &loader_; }
  QVariantList rows() const;
  QVariantList chart() const;
  const std::vector<TrafficLog>& logs() const { return logs_; }

  // The first load, once.
  Q_INVOKABLE void start() { loader_.start(); }
  // The app bar's action: busy while it loads and kSettleMs after.
  Q_INVOKABLE void refresh();

 signals:
  void changed();

 private:
  void setUp();

  std::vector<TrafficLog> logs_;
  kit::PanelLoader loader_;
};

class KnowledgeCentreModel : public qor::view::PageModel {
  Q_OBJECT
  QML_ELEMENT
  // The article list's load: loading, error, empty, retry.
  Q_PROPERTY(qor::kit::PanelLoader* loader READ loader CONSTANT)
  // The search text; categories then hold only the articles whose title holds it.
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
  // One map a category, in the panel's order: name, count, articles ({articleId,
  // title, ageText}).
  Q_PROPERTY(QVariantList categories READ categories NOTIFY changed)
  // The same as one list: a {kind: "category", name, count} row before its articles'
  // {kind: "article", articleId, title, ageText} rows.
  Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

 public:
  explicit KnowledgeCentreModel(QObject* parent = nullptr);
  KnowledgeCentreModel(state::Container* container, shell::Presenter* presenter, QObject* parent = nullptr);

  kit::PanelLoader* loader() { return &loader_; }
  QString query() const { return query_; }
  void setQuery(const QString& q);
  QVariantList categories() const;
  QVariantList rows() const;
  QStringList categoryNames() const;

  // The first load, once.
  Q_INVOKABLE void start() { loader_.start(); }
  // The app bar's action and pull to refresh; the language is read again.
  Q_INVOKABLE void refresh() { loader_.load(); }

 signals:
  void changed();

 private:
  void setUp();

  std::optional<KnowledgeCategories> list_;
  QString query_;
  kit::PanelLoader loader_;
};

class KnowledgeArticleModel : public qor::view::PageModel {
  Q_OBJECT
  QML_ELEMENT
  // A number in QML; ids are 64-bit on the panel.
  Q_PROPERTY(QVariant articleId READ articleIdValue WRITE setArticleIdValue NOTIFY changed)
  // The article's load: loading, error, retry.
  Q_PROPERTY(qor::kit::PanelLoader* loader READ loader CONSTANT)
  Q_PROPERTY(bool hasArticle READ hasArticle NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString category READ category NOTIFY changed)
  // "yyyy-MM-dd HH:mm" of the last update; empty when the panel gave none.
  Q_PROPERTY(QString timeText READ timeText NOTIFY changed)
  Q_PROPERTY(QString body READ body NOTIFY changed)

 public:
  explicit KnowledgeArticleModel(QObject* parent = nullptr);
  KnowledgeArticleModel(state::Container* container, shell::Presenter* presenter, QObject* parent = nullptr);

  kit::PanelLoader* loader() { return &loader_; }
  qint64 articleId() const { return articleId_; }
  void setArticleId(qint64 id);
  QVariant articleIdValue() const { return articleId_; }
  void setArticleIdValue(const QVariant& id) { setArticleId(id.toLongLong()); }
  bool hasArticle() const { return article_.has_value(); }
  QString title() const { return article_ ? article_->title : QString(); }
  QString category() const { return article_ ? article_->category : QString(); }
  QString timeText() const;
  QString body() const { return article_ ? article_->body : QString(); }

  // The first load, once.
  Q_INVOKABLE void start() { loader_.start(); }
  // The app bar's action and pull to refresh.
  Q_INVOKABLE void refresh() { loader_.load(); }

 signals:
  void changed();

 private:
  void setUp();

  qint64 articleId_ = 0;
  std::optional<KnowledgeDetail> article_;
  kit::PanelLoader loader_;
};

class NoticesModel : public qor::view::PageModel {
  Q_OBJECT
  QML_ELEMENT
  // The notices' load: loading (the first), refreshing (a forced one over the
  // cards), error, empty.
  Q_PROPERTY(qor::kit::PanelLoader* loader READ loader CONSTANT)
  // One map a notice: title, dateText, imageUrl, content, expanded.
  Q_PROPERTY(QVariantList notices READ notices NOTIFY changed)

 public:
  static constexpr qint64 kForcedGuardMs = 2000;

  explicit NoticesModel(QObject* parent = nullptr);
  NoticesModel(state::Container* container, shell::Presenter* presenter, QObject* parent = nullptr);

  kit::PanelLoader* loader() { return &loader_; }
  QVariantList notices() const;

  // The first load, once: the panel client's notices as they are.
  Q_INVOKABLE void start() { loader_.start(); }
  // The refresh action, pull to refresh and Retry: a forced load (the dashboard's
  // notices are renewed first), at most one in 2 s.
  Q_INVOKABLE void refresh();
  Q_INVOKABLE void toggle(int index);

 signals:
  void changed();

 private:
  void setUp();

  std::vector<Json> notices_;
  std::vector<bool> expanded_;
  // The next load renews the dashboard's notices first.
  bool forceNext_ = false;
  ActionGuard guard_{kForcedGuardMs};
  kit::PanelLoader loader_;
};

class MoreLinksModel : public qor::view::PageModel {
  Q_OBJECT
  QML_ELEMENT
  // The link document's load: loading, error, retry.
  Q_PROPERTY(qor::kit::PanelLoader* loader READ loader CONSTANT)
  // The content view shows (banners or at least one group of links).
  Q_PROPERTY(bool hasContent READ hasContent NOTIFY changed)
  // Banners but no links: the page says no links are set up.
  Q_PROPERTY(bool linksMissing READ linksMissing NOTIFY changed)
  // The groups with links to show, in document order: name, count, links ({text,
  // icon, link}).
  Q_PROPERTY(QVariantList groups READ groups NOTIFY changed)
  // The remote configuration's banners with a picture: {image, link}.
  Q_PROPERTY(QVariantList carousel READ carousel NOTIFY changed)

 public:
  static constexpr qint64 kRefreshGuardMs = 1000;

  explicit MoreLinksModel(QObject* parent = nullptr);
  MoreLinksModel(state::Container* container, shell::Presenter* presenter, QObject* parent = nullptr);

  kit::PanelLoader* loader() { return &loader_; }
  bool hasContent() const;
  bool linksMissing() const;
  QVariantList groups() const;
  QVariantList carousel() const;

  // The first load, once.
  Q_INVOKABLE void start() { loader_.start(); }
  // The refresh action and Retry: at most one in 1000 ms.
  Q_INVOKABLE void refresh();
  // Pull to refresh: no guard.
  Q_INVOKABLE void reload() { loader_.load(); }
  Q_INVOKABLE int columns(double width) const { return moreColumns(width); }
  Q_INVOKABLE double tileWidth(double width) const { return moreTileWidth(width); }
  // A tile's tap: its link leaves through the application's opener; one the desktop
  // cannot open says "Unable to open link", one of a refused scheme is dropped.
  Q_INVOKABLE void openLink(const QString& link);

 signals:
  void changed();

 private:
  void setUp();
  static QCoro::Task<kit::PanelLoader::Answer> answerOf(std::shared_ptr<const RemoteConfig> config,
                                                        MoreLinksModel* self);

  std::optional<MoreLinkConfig> links_;
  std::vector<Carousel> carousel_;
  ActionGuard guard_{kRefreshGuardMs};
  kit::PanelLoader loader_;
};

// The panel refresh's statistics step: the unpaid-order and open-ticket counts of
// the badges, from the panel's user statistics (nothing changes when there are none).
QCoro::Task<> refreshUserStatistics(state::Container& c);

}  // namespace qor::support
