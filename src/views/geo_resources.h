#pragma once
// The resources page's fields: the engine's own geo-data updates (switch and
// interval in hours, positive only), and per geo file its link, its size and age on
// disk and whether the engine is updating it (its geo-update events set that flag).

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "base/enums.h"
#include "state/cell.h"
#include "view/page_model.h"

namespace qor::state {
class Container;
}

namespace qor::views {

namespace geo {
// The file each resource is kept in, inside the application's home.
QString fileName(GeoResource resource);
// The hint for a typed interval, "" when it is a whole number above 0.
QString intervalError(const QString& text);
// The hint for a typed link, "" when it is one.
QString urlError(const QString& text);
// "12.5MB  ·  3 days ago", or "" when the file cannot be read.
QString fileLine(const QString& path);
}  // namespace geo

class GeoResources : public qor::view::PageModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool autoUpdate READ autoUpdate WRITE setAutoUpdate NOTIFY settingsChanged)
  Q_PROPERTY(int interval READ interval NOTIFY settingsChanged)
  Q_PROPERTY(QString intervalLabel READ intervalLabel NOTIFY settingsChanged)
  // Each {name, url, defaultUrl, fileLine, updating}, for the resources with a link.
  Q_PROPERTY(QVariantList resources READ resources NOTIFY resourcesChanged)

 public:
  explicit GeoResources(QObject* parent = nullptr);
  explicit GeoResources(state::Container* container, shell::Presenter* presenter = nullptr, QObject* parent = nullptr);

  bool autoUpdate() const;
  void setAutoUpdate(bool on);
  int interval() const;
  QString intervalLabel() const;
  QVariantList resources() const;

  Q_INVOKABLE QString intervalError(const QString& text) const { return geo::intervalError(text); }
  Q_INVOKABLE QString urlError(const QString& text) const { return geo::urlError(text); }
  // Stores a positive whole number; anything else changes nothing.
  Q_INVOKABLE bool submitInterval(const QString& text);
  // A link the dialog gave back: the same one changes nothing; a refused one is told
  // in a message titled with the resource's name. True when it was stored.
  Q_INVOKABLE bool updateUrl(const QString& name, const QString& url);
  // Asks the engine to update the file now.
  Q_INVOKABLE void sync(const QString& name);
  // The file lines read again (after an update ended, or when the page shows).
  Q_INVOKABLE void reload() { emit resourcesChanged(); }

 signals:
  void settingsChanged();
  void resourcesChanged();

 private:
  void watch();

  std::vector<state::Subscription> watches_;
};

}  // namespace qor::views
