#pragma once
// The dashboard's node row and the node-selection sheet it opens. The row names the
// node in use in the main group with its delay; a press opens the sheet, or, with
// nothing to connect to, tells the user and offers the plans. The sheet runs its two
// header actions one at a time and shows their progress in its message bar.

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "models/delay_map.h"
#include "models/runtime.h"
#include "state/cell.h"
#include "view/page_model.h"

namespace qor::state {
class Container;
}
namespace qor::actions {
class ProxiesAction;
}
namespace qor::dashboard {

class ProxiesTabModel;

// ---- Rules -----------------------------------------------------------------

// The group the row follows: the first named GLOBAL or whose upper case contains it,
// else the first; none for no groups.
std::optional<QString> selectorGroupName(const std::vector<QString>& names);

// What the row shows of its group.
struct SelectorSelection {
  std::optional<QString> selectedName;
  std::optional<QString> resolvedName;
  QString groupTestUrl;
  QString resolvedTestUrl;
  bool nested = false;
  bool operator==(const SelectorSelection&) const = default;
};
// The fixed name when not empty, else the current one when not empty, else none.
std::optional<QString> preferFixedThenNow(const std::optional<QString>& fixed, const std::optional<QString>& now);
SelectorSelection selectorSelection(bool hasProxies, const std::optional<QString>& groupName,
                                    const std::vector<Group>& groups, const OrderedMap<QString>& selections);
// The row's text.
QString selectorDisplayText(bool hasProxies, bool active, const QString& statusMessage, const SelectorSelection& s);

// The delay pill: nothing for no value, 0 or less; else by its value.
enum class DelayTone { None, Green, Orange, Red };
DelayTone delayTone(const std::optional<int>& delay);
// Narrow below 400 wide.
bool isNarrow(double windowWidth);

// ---- The row ----------------------------------------------------------------

class ProxySelectorModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(double windowWidth READ windowWidth WRITE setWindowWidth NOTIFY changed)
  Q_PROPERTY(bool narrow READ narrow NOTIFY changed)
  Q_PROPERTY(bool active READ active NOTIFY changed)
  Q_PROPERTY(bool hasProxies READ hasProxies NOTIFY changed)
  Q_PROPERTY(QString groupName READ groupName NOTIFY changed)
  Q_PROPERTY(QString displayText READ displayText NOTIFY changed)
  Q_PROPERTY(QString delayText READ delayText NOTIFY changed)
  Q_PROPERTY(int delayTone READ delayToneValue NOTIFY changed)

 public:
  enum Tone { None, Green, Orange, Red };
  Q_ENUM(Tone)

  explicit ProxySelectorModel(QObject* parent = nullptr);
  explicit ProxySelectorModel(state::Container* c, QObject* parent = nullptr);
  ~ProxySelectorModel() override;

  double windowWidth() const { return windowWidth_; }
  void setWindowWidth(double w);
  bool narrow() const { return isNarrow(windowWidth_); }
  bool active() const { return active_; }
  bool hasProxies() const { return hasProxies_; }
  QString groupName() const { return groupName_.value_or(QString()); }
  QString displayText() const { return displayText_; }
  QString delayText() const;
  int delayToneValue() const { return int(delayTone(delay_)); }
  std::optional<int> delay() const { return delay_; }

  // A press of the row: true when the sheet is to open; otherwise the subscription
  // notice is shown, whose action leads to the plans while the shop is offered.
  Q_INVOKABLE bool press();

 signals:
  void changed();

 private:
  void refresh();
  // A delay result: only the node's delay is read again, and told when it moved.
  void refreshDelay(const DelayMap& delays);
  void showSubscriptionAlert();

  state::Container* c_ = nullptr;
  std::vector<state::Subscription> watches_;
  double windowWidth_ = 1000;
  bool active_ = false;
  bool hasProxies_ = false;
  std::optional<QString> groupName_;
  QString statusMessage_;
  QString displayText_;
  std::optional<int> delay_;
  // Whose delay the row shows: the test URL and the node its group resolves to.
  std::optional<std::pair<QString, QString>> delayOf_;
};

// ---- The sheet --------------------------------------------------------------

// The page-model base holds the busy flag (one header action at a time) and the
// liveness of the running action; a closed sheet drops what its action reports later.
class NodeSheetModel : public qor::view::PageModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool actionsEnabled READ actionsEnabled NOTIFY busyChanged)
  Q_PROPERTY(QString messageText READ messageText NOTIFY messageChanged)
  Q_PROPERTY(int messageKind READ messageKind NOTIFY messageChanged)
  Q_PROPERTY(bool hasMessage READ hasMessage NOTIFY messageChanged)
  // The tab view the sheet shows (a ProxiesTabModel); the sheet owns it.
  Q_PROPERTY(QObject* tabModel READ tabModelObject CONSTANT)

 public:
  // The kinds of a message: success, error, in progress; any other reads as information.
  enum Kind { NoMessage = 0, Success = 1, Error = 2, Progress = 3, Information = 4 };
  Q_ENUM(Kind)

  explicit NodeSheetModel(QObject* parent = nullptr);
  NodeSheetModel(state::Container* c, actions::ProxiesAction* proxies, QObject* parent = nullptr);
  ~NodeSheetModel() override;

  bool actionsEnabled() const { return !busy() && !closed_; }
  QString messageText() const { return messageText_; }
  int messageKind() const { return messageKind_; }
  bool hasMessage() const { return messageKind_ != NoMessage; }
  QObject* tabModelObject() const;
  ProxiesTabModel* tabModel() const { return tab_.get(); }

  // The two header actions; a press while one runs does nothing.
  Q_INVOKABLE void updateNodes();
  Q_INVOKABLE void latencyTest();
  // The tab view exists: it shows the selected node of the current group, once per sheet.
  Q_INVOKABLE void tabReady();
  // The sheet closes: what its running action reports afterwards is dropped.
  Q_INVOKABLE void close();

  // How many delay tests the sheet started (for tests).
  int latencyRuns() const { return latencyRuns_; }

 signals:
  void messageChanged();

 private:
  void setMessage(const QString& text, int kind);
  void clearMessage();
  QCoro::Task<> runLatencyTest(view::Alive alive);
  QCoro::Task<> runUpdateNodes(view::Alive alive);

  state::Container* c_ = nullptr;
  actions::ProxiesAction* proxies_ = nullptr;
  std::unique_ptr<ProxiesTabModel> tab_;
  bool closed_ = false;
  QString messageText_;
  int messageKind_ = NoMessage;
  bool scrolled_ = false;
  int latencyRuns_ = 0;
};

}  // namespace qor::dashboard
