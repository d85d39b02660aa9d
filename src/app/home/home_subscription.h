#pragma once
// The home page's subscription loader as a QML object: the page makes one, tells it
// whether it is shown and when its first frame is up, and shows the loading mask
// while `loading` holds.

#include <memory>

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace qor::panel {
class HomePageLoader;
}

namespace qor::home {

class HomeSubscription : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)

 public:
  explicit HomeSubscription(QObject* parent = nullptr);
  ~HomeSubscription() override;

  bool shown() const { return shown_; }
  void setShown(bool shown);
  bool loading() const { return loading_; }
  Q_INVOKABLE void firstFrame();

 signals:
  void shownChanged();
  void loadingChanged();

 private:
  bool shown_ = true;
  bool loading_ = false;
  std::unique_ptr<panel::HomePageLoader> page_;
};

}  // namespace qor::home
