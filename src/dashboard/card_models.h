#pragma once
// The view models of the dashboard's cards: the subscription card, the notice bar,
// the check-in dialog and the two network cards. Each reads the state cells of the
// view context (tests give their own container and sources) and keeps every rule in
// C++; the QML binds and calls.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "dashboard/card_rules.h"
#include "state/container.h"
#include "view/page_model.h"

namespace qor::dashboard {

// What the subscription card reaches outside its cells; each left empty is skipped.
struct SubscriptionCardSources {
  std::function<bool()> hasToken;
  // The panel refresh: forced and with the subscription for a visible load,
  // the ordinary throttled one with its failures dropped for a silent one.
  std::function<QCoro::Task<>(bool visible)> refresh;
  std::function<bool(const std::exception_ptr&)> isSessionEnded;
  std::function<QCoro::Task<>()> sessionEnded;
  // The next-period request and the question before it (true: go ahead).
  std::function<QCoro::Task<bool>()> confirmNextPeriod;
  std::function<QCoro::Task<>()> startNextPeriod;
  std::function<QCoro::Task<>()> refetchSubscription;
  std::function<void(const QString& text, bool error)> notice;
  // Where the renew-or-buy button leads: the plans tab, or a plan's detail fetched
  // first (within its limit) and opened from the card.
  std::function<void()> openPlans;
  std::function<void(QObject* from, qint64 planId)> openPlanDetail;
};
SubscriptionCardSources panelCardSources();

// The subscription block at the top of the floating card.
class SubscriptionCardModel : public qor::view::PageModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  // Non-empty: the load failed with nothing to show (the error view with Retry).
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY changed)
  Q_PROPERTY(QString expiryText READ expiryValue NOTIFY changed)
  Q_PROPERTY(bool expiryInError READ expiryInError NOTIFY changed)
  Q_PROPERTY(QString usedText READ usedText NOTIFY changed)
  Q_PROPERTY(double share READ share NOTIFY changed)
  Q_PROPERTY(QString percentText READ percentText NOTIFY changed)
  // "accent", "warning" or "error".
  Q_PROPERTY(QString progressTone READ progressTone NOTIFY changed)
  Q_PROPERTY(QString statusTone READ statusTone NOTIFY changed)
  // Empty: no reset-day line.
  Q_PROPERTY(QString resetDayText READ resetDayText NOTIFY changed)
  // {kind ("renewOrBuy", "resetTraffic", "nextPeriod"), label, icon, emphasize, busy}
  Q_PROPERTY(QVariantList buttons READ buttons NOTIFY changed)
  Q_PROPERTY(bool buttonsBoxed READ buttonsBoxed NOTIFY changed)
  Q_PROPERTY(bool buttonsStacked READ buttonsStacked NOTIFY changed)
  Q_PROPERTY(bool buttonsCompact READ buttonsCompact NOTIFY changed)
  Q_PROPERTY(bool nextPeriodBusy READ nextPeriodBusy NOTIFY changed)

 public:
  explicit SubscriptionCardModel(QObject* parent = nullptr);
  SubscriptionCardModel(state::Container* container, SubscriptionCardSources sources, QObject* parent = nullptr);

  bool loading() const { return loading_; }
  QString errorText() const { return error_; }
  double availableWidth() const { return width_; }
  void setAvailableWidth(double width);
  QString expiryValue() const;
  bool expiryInError() const { return facts().expiryInError; }
  QString usedText() const;
  double share() const { return facts().share; }
  QString percentText() const;
  QString progressTone() const;
  QString statusTone() const;
  QString resetDayText() const;
  QVariantList buttons() const;
  bool buttonsBoxed() const { return section().boxed; }
  bool buttonsStacked() const { return section().stacked; }
  bool buttonsCompact() const { return section().compact; }
  bool nextPeriodBusy() const { return nextPeriodBusy_; }

  SubscriptionFacts facts() const;
  ActionSection section() const;
  bool storeShown() const;

  // The card was first shown: the first load, then it follows the subscription.
  Q_INVOKABLE void start();
  // The Retry button of the error view.
  Q_INVOKABLE void retry();
  // A button of the action section; what it leads to outside the card goes out as
  // a signal for the view to open.
  Q_INVOKABLE void press(const QString& kind);

  // Awaitable forms for tests.
  QCoro::Task<> loadDataIfNeeded();
  QCoro::Task<> fetchData(bool silent);
  QCoro::Task<> runNextPeriod();

 signals:
  void changed();
  // The reset-traffic purchase, which the shop builds.
  void resetTrafficRequested(qint64 planId);

 private:
  std::optional<SubscribeInfo> info() const;
  void updateSubscriptionStatus();
  QCoro::Task<> fetchData(view::Alive alive, bool silent);
  QCoro::Task<> runNextPeriod(view::Alive alive);

  SubscriptionCardSources sources_;
  state::Subscription watch_;
  bool loading_ = true;
  QString error_;
  bool nextPeriodBusy_ = false;
  bool started_ = false;
  double width_ = 0;
};

// The notice bar: the newest notice as one line scrolling right to left while the
// dashboard is in front. The view measures the text and reports its width.
class NoticeBarModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString text READ text NOTIFY textChanged)
  Q_PROPERTY(bool shown READ shown NOTIFY textChanged)
  Q_PROPERTY(double gap READ gap CONSTANT)
  Q_PROPERTY(double textWidth READ textWidth WRITE setTextWidth NOTIFY cycleChanged)
  Q_PROPERTY(double cycleWidth READ cycleWidth NOTIFY cycleChanged)
  Q_PROPERTY(int cycleMs READ cycleMs NOTIFY cycleChanged)
  // The line moves: the dashboard is in front and there is a text.
  Q_PROPERTY(bool moving READ moving NOTIFY movingChanged)
  // Counts the texts shown: a new value tells the view to start the line again.
  Q_PROPERTY(int generation READ generation NOTIFY textChanged)

 public:
  explicit NoticeBarModel(QObject* parent = nullptr);
  explicit NoticeBarModel(state::Container* container, QObject* parent = nullptr);

  QString text() const { return text_; }
  bool shown() const { return !firstLoad_ && !text_.isEmpty(); }
  double gap() const { return kMarqueeGap; }
  double textWidth() const { return textWidth_; }
  void setTextWidth(double width);
  double cycleWidth() const { return textWidth_ + kMarqueeGap; }
  int cycleMs() const { return int(marqueeCycleMs(cycleWidth())); }
  bool moving() const { return moving_; }
  int generation() const { return generation_; }

 signals:
  void textChanged();
  void cycleChanged();
  void movingChanged();

 private:
  void applyNotices();
  void syncMoving();

  state::Container* container_ = nullptr;
  std::vector<state::Subscription> watches_;
  QString text_;
  bool firstLoad_ = true;
  bool moving_ = false;
  double textWidth_ = 0;
  int generation_ = 0;
};

// What the check-in dialog reaches: the panel's check-in and the preference write.
struct CheckinSources {
  std::function<QCoro::Task<QString>()> checkIn;
  std::function<QCoro::Task<bool>(QString key, QString value)> writePreference;
  std::function<bool(const std::exception_ptr&)> isSessionEnded;
  std::function<QCoro::Task<>()> sessionEnded;
};
CheckinSources panelCheckinSources();

// The daily check-in dialog: ready, busy, failed, done.
class CheckinModel : public qor::view::PageModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString key READ key WRITE setKey NOTIFY changed)
  // "ready", "busy", "failed" or "done".
  Q_PROPERTY(QString phase READ phaseName NOTIFY changed)
  Q_PROPERTY(QString message READ message NOTIFY changed)
  Q_PROPERTY(bool showsDescription READ showsDescription NOTIFY changed)
  Q_PROPERTY(bool showsMessage READ showsMessage NOTIFY changed)
  Q_PROPERTY(bool messageIsSuccess READ messageIsSuccess NOTIFY changed)
  Q_PROPERTY(bool showsCheckInButton READ showsCheckInButton NOTIFY changed)
  Q_PROPERTY(bool buttonsEnabled READ buttonsEnabled NOTIFY changed)
  Q_PROPERTY(QString closeKey READ closeKey NOTIFY changed)

 public:
  explicit CheckinModel(QObject* parent = nullptr);
  CheckinModel(CheckinSources sources, QObject* parent = nullptr);

  QString key() const { return key_; }
  void setKey(const QString& key);
  CheckinPhase phase() const { return phase_; }
  QString phaseName() const;
  QString message() const { return message_; }
  bool showsDescription() const { return view().showsDescription; }
  bool showsMessage() const { return view().showsMessage; }
  bool messageIsSuccess() const { return view().messageIsSuccess; }
  bool showsCheckInButton() const { return view().showsCheckInButton; }
  bool buttonsEnabled() const { return view().buttonsEnabled; }
  QString closeKey() const { return view().closeKey; }

  // Check In Now: nothing while busy or after success.
  Q_INVOKABLE void checkIn();
  // Awaitable form for tests.
  QCoro::Task<> attempt();

 signals:
  void changed();

 private:
  CheckinView view() const { return checkinView(phase_, !message_.isEmpty()); }
  QCoro::Task<> attempt(view::Alive alive);

  CheckinSources sources_;
  QString key_;
  CheckinPhase phase_ = CheckinPhase::ready;
  QString message_;
};

// The network detection and intranet address cards of the Feature sheet.
class NetworkCardsModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hasIp READ hasIp NOTIFY changed)
  Q_PROPERTY(QString ip READ ip NOTIFY changed)
  // The flag of the exit address's country, empty for none.
  Q_PROPERTY(QString flag READ flag NOTIFY changed)
  // "ip", "loading" or "timeout".
  Q_PROPERTY(QString detection READ detection NOTIFY changed)
  // What the card says when no service answered: the same word in every language.
  Q_PROPERTY(QString timeoutText READ timeoutText CONSTANT)
  // "loading" (not known yet), "none" (no network) or "address".
  Q_PROPERTY(QString localState READ localState NOTIFY changed)
  Q_PROPERTY(QString localIp READ localIp NOTIFY changed)

 public:
  explicit NetworkCardsModel(QObject* parent = nullptr);
  explicit NetworkCardsModel(state::Container* container, QObject* parent = nullptr);
  static QString timeoutText() { return QStringLiteral("Timeout"); }

  bool hasIp() const;
  QString ip() const;
  QString flag() const;
  QString detection() const;
  QString localState() const;
  QString localIp() const;

  // The small button of the detection card: where the address comes from.
  Q_INVOKABLE void showTip();

 signals:
  void changed();

 private:
  state::Container* container_ = nullptr;
  std::vector<state::Subscription> watches_;
};

}  // namespace qor::dashboard
