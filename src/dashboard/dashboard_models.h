#pragma once
// The dashboard's view models: the page (top bar, widths, the daily offers), the
// connect button, the outbound mode strip and the quick-option cards. Each reads the
// state cells of the view context and calls the actions; the QML only lays out.

#include <map>
#include <memory>

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "base/async.h"
#include "dashboard/connect_control.h"
#include "dashboard/dashboard_rules.h"
#include "dashboard/session_offers.h"
#include "state/cell.h"
#include "view/page_model.h"
#include "view/setting_field.h"

namespace qor::dashboard {

// The page: the status and connection pills, the working width, the mode section's
// state, the Feature sheet's cards and the daily offers.
class DashboardModel : public qor::view::PageModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(double windowWidth READ windowWidth WRITE setWindowWidth NOTIFY changed)
  Q_PROPERTY(double workingWidth READ workingWidth NOTIFY changed)
  Q_PROPERTY(bool wide READ wide NOTIFY changed)
  Q_PROPERTY(bool uiActive READ uiActive NOTIFY changed)
  // The status pill.
  Q_PROPERTY(QString statusIcon READ statusIcon NOTIFY changed)
  Q_PROPERTY(QString statusTextKey READ statusTextKey NOTIFY changed)
  Q_PROPERTY(QString statusTone READ statusTone NOTIFY changed)
  Q_PROPERTY(bool statusSpinning READ statusSpinning NOTIFY changed)
  Q_PROPERTY(QString versionText READ versionText CONSTANT)
  // The connection pill: shown only while the engine runs.
  Q_PROPERTY(bool running READ running NOTIFY changed)
  Q_PROPERTY(QString runTimeText READ runTimeText NOTIFY changed)
  Q_PROPERTY(QString downRateText READ downRateText NOTIFY changed)
  Q_PROPERTY(QString upRateText READ upRateText NOTIFY changed)
  // The floating card: its accent is "tertiary" while running and allowed, else "primary".
  Q_PROPERTY(QString accentRole READ accentRole NOTIFY changed)
  // The mode section: shown while connecting is allowed, usable once started.
  Q_PROPERTY(bool modeSectionShown READ canConnect NOTIFY changed)
  Q_PROPERTY(bool modeSectionEnabled READ initialised NOTIFY changed)
  // { widget, titleKey, fixedTitle, icon, toggle } per card of the Feature sheet.
  Q_PROPERTY(QVariantList featureCards READ featureCards CONSTANT)

 public:
  explicit DashboardModel(QObject* parent = nullptr);
  // Tests give their container and sink.
  DashboardModel(state::Container* container, std::shared_ptr<ActionSink> sink, QObject* parent = nullptr);
  ~DashboardModel() override;

  double windowWidth() const { return windowWidth_; }
  void setWindowWidth(double width);
  double workingWidth() const;
  bool wide() const { return isWide(workingWidth()); }
  bool uiActive() const;
  QString statusIcon() const { return pill().icon; }
  QString statusTextKey() const { return pill().textKey; }
  QString statusTone() const { return pill().tone; }
  bool statusSpinning() const { return pill().spinning; }
  QString versionText() const;
  bool running() const;
  QString runTimeText() const;
  QString downRateText() const;
  QString upRateText() const;
  QString accentRole() const;
  bool canConnect() const;
  bool initialised() const;
  QVariantList featureCards() const;

  // The status pill was pressed: the restart question, then maybe the restart.
  Q_INVOKABLE void pressStatus();
  // After the page's first frame: the daily offers, once per page.
  Q_INVOKABLE void firstFrame();
  // The page is gone from view for good (the offers stop, a due check-in is dropped).
  Q_INVOKABLE void pageClosed();
  // The notice offered under id was closed.
  Q_INVOKABLE void noticeClosed(int id);

  SessionOffers* offers() { return offers_.get(); }

 signals:
  void changed();
  void noticeOffered(int id, const QString& title, const QString& content);
  void checkinOffered(const QString& key);

 private:
  StatusPill pill() const;
  Traffic rates() const;

  std::shared_ptr<ActionSink> sink_;
  std::vector<state::Subscription> watches_;
  std::unique_ptr<SessionOffers> offers_;
  std::map<int, async::Shared<void>> openNotices_;
  int nextNotice_ = 1;
  double windowWidth_ = 0;
  bool started_ = false;
};

// The connect button: its face in each state and its press.
class ConnectButtonModel : public qor::view::PageModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool wide READ wide WRITE setWide NOTIFY changed)
  Q_PROPERTY(bool available READ available NOTIFY changed)
  Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
  Q_PROPERTY(bool shownRunning READ shownRunning NOTIFY changed)
  Q_PROPERTY(bool animating READ animating NOTIFY changed)
  Q_PROPERTY(double diskOpacity READ diskOpacity NOTIFY changed)
  Q_PROPERTY(QString labelKey READ labelKey NOTIFY changed)
  Q_PROPERTY(QString accessibleKey READ accessibleKey NOTIFY changed)
  Q_PROPERTY(QString icon READ icon NOTIFY changed)
  // "running", "ready" or "unavailable".
  Q_PROPERTY(QString look READ look NOTIFY changed)
  Q_PROPERTY(int periodMs READ periodMs NOTIFY changed)
  Q_PROPERTY(bool showReason READ showReason NOTIFY changed)
  // The subscription's status message; empty when it has none (the view then says
  // there is no valid plan).
  Q_PROPERTY(QString reasonText READ reasonText NOTIFY changed)
  Q_PROPERTY(double diameter READ diameter NOTIFY changed)
  Q_PROPERTY(double side READ side NOTIFY changed)

 public:
  explicit ConnectButtonModel(QObject* parent = nullptr);
  ConnectButtonModel(state::Container* container, std::shared_ptr<ActionSink> sink, QObject* parent = nullptr);

  bool wide() const { return wide_; }
  void setWide(bool wide);
  ConnectFace face() const;
  bool available() const { return face().available; }
  bool enabled() const { return face().enabled; }
  bool shownRunning() const { return face().shownRunning; }
  bool animating() const { return face().animating; }
  double diskOpacity() const { return face().opacity; }
  QString labelKey() const { return face().labelKey; }
  QString accessibleKey() const { return face().accessibleKey; }
  QString icon() const { return face().icon; }
  QString look() const;
  int periodMs() const { return int(face().periodMs); }
  bool showReason() const { return face().showReason; }
  QString reasonText() const;
  double diameter() const { return diskDiameter(wide_); }
  double side() const { return buttonSide(wide_); }

  // A press (pointer, keyboard or assistive technology): only an enabled button acts.
  Q_INVOKABLE void press();

 signals:
  void changed();

 private:
  std::shared_ptr<ActionSink> sink_;
  std::vector<state::Subscription> watches_;
  bool wide_ = false;
};

// The Smart/Global strip.
class ModeStripModel : public qor::view::PageModel {
  Q_OBJECT
  QML_ELEMENT
  // "rule", "global" or "direct".
  Q_PROPERTY(QString mode READ mode NOTIFY changed)
  Q_PROPERTY(bool smartSelected READ smartSelected NOTIFY changed)
  Q_PROPERTY(bool globalSelected READ globalSelected NOTIFY changed)
  // The thumb stands under Smart only in rule mode.
  Q_PROPERTY(bool thumbAtStart READ smartSelected NOTIFY changed)

 public:
  explicit ModeStripModel(QObject* parent = nullptr);
  ModeStripModel(state::Container* container, std::shared_ptr<ActionSink> sink, QObject* parent = nullptr);

  QString mode() const;
  bool smartSelected() const;
  bool globalSelected() const;
  // A segment was pressed: the mode changes only when it differs.
  Q_INVOKABLE void choose(const QString& mode);

 signals:
  void changed();

 private:
  std::shared_ptr<ActionSink> sink_;
  state::Subscription watch_;
};

// The switch cards of the Feature sheet: each follows its one setting wherever it
// is changed, and writes only that field.
class QuickOptionsModel : public qor::view::PageModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool tun READ tun NOTIFY changed)
  Q_PROPERTY(bool systemProxy READ systemProxy NOTIFY changed)
  Q_PROPERTY(bool vpn READ vpn NOTIFY changed)
  // Each switch card's value by its widget name.
  Q_PROPERTY(QVariantMap values READ values NOTIFY changed)

 public:
  explicit QuickOptionsModel(QObject* parent = nullptr);
  explicit QuickOptionsModel(state::Container* container, QObject* parent = nullptr);

  bool tun() const;
  bool systemProxy() const;
  bool vpn() const;
  QVariantMap values() const;
  // The card's switch of a widget ("tunButton", "systemProxyButton", "vpnButton").
  Q_INVOKABLE bool valueOf(const QString& widget) const;
  Q_INVOKABLE void setValue(const QString& widget, bool on);
  // The page a card opens (a page id of the directory), -1 for none.
  Q_INVOKABLE int pageOf(const QString& widget) const;

 signals:
  void changed();

 private:
  // The switches are the network settings rows' own fields.
  view::SettingField tun_;
  view::SettingField systemProxy_;
  view::SettingField vpn_;
};

}  // namespace qor::dashboard
