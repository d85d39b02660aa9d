#pragma once
// The campus-network card of the Feature sheet: a switch that turns campus mode on
// and off, and the line the mode is meant to use. The mode itself (its hosts, the
// DNS settings it touches) is the engine side's; the card only asks it and tells the
// user how that went.

#include <functional>
#include <memory>

#include <QString>
#include <QStringList>
#include <QCoro/QCoroTask>
#include <QtQml/qqmlregistration.h>

#include "view/page_model.h"

namespace qor::dashboard {

// What the card reaches; tests record.
struct CampusSink {
  std::function<QCoro::Task<bool>()> isEnabled;
  // Each gives whether the settings changed; a failure throws.
  std::function<QCoro::Task<bool>()> enable;
  std::function<QCoro::Task<bool>()> disable;
  // Lays the hosts over again while the mode is on.
  std::function<QCoro::Task<bool>()> refresh;
  std::function<QCoro::Task<QString>()> readLine;
  std::function<QCoro::Task<>(QString)> writeLine;
  // How a switch went; a failure in the error colours. None: the page's notice.
  std::function<void(const QString& text, bool error)> notify;
};

// The application's campus mode (none before the composition root made it: the
// card then stays off and does nothing) and its stored line.
std::shared_ptr<CampusSink> appCampusSink();

inline const QString kCampusLineKey = QStringLiteral("campus_network_line");

// The lines the user may choose, in the order they are offered; "auto" first.
QStringList campusLines();
// The message key of a line's label; the automatic one's for an unknown line.
QString campusLineKey(const QString& line);

// The page's `busy` is a switch under way: the switch ignores presses until it ends.
class CampusCardModel : public qor::view::PageModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
  Q_PROPERTY(QString line READ line NOTIFY changed)
  Q_PROPERTY(QString lineKey READ lineKey NOTIFY changed)
  Q_PROPERTY(QStringList lines READ lines CONSTANT)

 public:
  explicit CampusCardModel(QObject* parent = nullptr);
  explicit CampusCardModel(std::shared_ptr<CampusSink> sink, QObject* parent = nullptr);

  bool enabled() const { return enabled_; }
  QString line() const { return line_; }
  QString lineKey() const { return campusLineKey(line_); }
  QStringList lines() const { return campusLines(); }

  // The switch: turns the mode on or off and says how it went; the shown state is
  // the mode's own afterwards, whatever the outcome.
  Q_INVOKABLE void setEnabled(bool on);
  // Stores the line; while the mode is on its hosts are laid over again.
  Q_INVOKABLE void chooseLine(const QString& line);
  // The label key of any line, for the choice's rows.
  Q_INVOKABLE QString keyOf(const QString& line) const { return campusLineKey(line); }

 signals:
  void changed();

 private:
  void load();
  QCoro::Task<> turn(view::Alive alive, bool on);
  void tell(const QString& text, bool error) const;

  std::shared_ptr<CampusSink> sink_;
  bool enabled_ = false;
  QString line_ = QStringLiteral("auto");
};

}  // namespace qor::dashboard
