#pragma once
// The proxies tab view: one tab per group of the current outbound mode, one grid of
// proxy cards per tab. The tabs are made again only when the list of group names
// changes; far tabs stay placeholders until visited; each grid keeps its scroll
// offset per profile and group for the life of the process. Each group's grid reads
// a list model of its own whose rows change in place as delays and choices arrive.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <QAbstractListModel>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "models/delay_map.h"
#include "models/runtime.h"
#include "models/setup_state.h"
#include "state/cell.h"
#include "view/page_model.h"

namespace qor::state {
class Container;
}
namespace qor::actions {
class ProxiesAction;
}

namespace qor::dashboard {

// ---- Rules -----------------------------------------------------------------

// Whether a new list of group names needs the tabs made again: only when the names
// differ (a change of the current name alone moves no tab).
bool tabsNeedRecreate(const std::vector<QString>& before, const std::vector<QString>& after);
// The tab a current group name selects: its index, the first when it is absent.
int tabIndexFor(const std::vector<QString>& names, const std::optional<QString>& current);
// Whether page `index` is built: the current, visited since the tabs were made, or next to
// the current once `neighbours` (the current page has been drawn).
bool pageBuilt(int index, int current, const std::set<int>& loaded, bool neighbours = true);
// The members a group's page shows: in global mode the GLOBAL group hides the members
// named exactly DIRECT and REJECT.
std::vector<Proxy> shownMembers(const Group& group, Mode mode);
// The height of every cell of a group grid for the card type and the body text's line height.
double sheetItemHeight(ProxyCardType type, double bodyLineHeight);
inline constexpr double kGridGap = 10;
inline constexpr double kGridTopPadding = 8;
// The scroll offset that brings the row of the member at `index` into view: whole rows
// of cells and gaps above it plus the top padding, within [0, maxOffset].
double scrollToSelectedOffset(int index, int columns, double cellHeight, double maxOffset);
// The key under which a group grid's scroll offset is kept.
QString pageStorageKey(const std::optional<qint64>& profileId, const QString& groupName);

// How a delay chip shows a stored value.
enum class ChipKind { Untested, Testing, Timeout, Fast, Slow };
ChipKind chipKind(const std::optional<int>& delay);
// The time-out word for a failure, "<n> ms" for a measured value, "" otherwise.
QString chipText(const std::optional<int>& delay);

// ---- One group's grid -------------------------------------------------------

class ProxyGroupModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by ProxiesTabModel")
  Q_PROPERTY(QString groupName READ groupName CONSTANT)
  // The group's name as shown (the name itself stays the key of its page).
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

 public:
  enum Role {
    NameRole = Qt::UserRole + 1,
    SelectedRole,
    CheckRole,      // the selected mark of a group that takes the user's choice
    FixedMarkRole,  // the member the user fixed in a group the engine chooses for
    ChipKindRole,
    ChipTextRole,
  };
  Q_ENUM(Role)
  enum Chip { Untested, Testing, Timeout, Fast, Slow };
  Q_ENUM(Chip)

  ProxyGroupModel(state::Container& c, actions::ProxiesAction* proxies, QString groupName, QObject* parent = nullptr);
  ~ProxyGroupModel() override;

  QString groupName() const { return groupName_; }
  QString title() const;
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // A press of a card: the member becomes the group's choice as the group allows.
  Q_INVOKABLE void press(int row);
  // A press of a card's chip: that member is tested.
  Q_INVOKABLE void testDelay(int row);
  // The row of the member the group shows as selected, -1 when none is shown.
  Q_INVOKABLE int selectedRow() const;
  std::vector<Proxy> shown() const;

  // For tests and benchmarks: how often rows were replaced wholesale.
  int resets() const { return resets_; }

 signals:
  void countChanged();

 private:
  struct Row {
    Proxy proxy;
    bool selected = false;
    bool check = false;
    bool fixed = false;
    std::optional<int> delay;
    // Whose delay the row shows: the node the member resolves to, for that test URL.
    QString delayName;
    QString delayUrl;
    bool operator==(const Row&) const = default;
  };
  // Members, choices and what each row's delay is read for; then the delays.
  void refresh();
  // Only the delays (a result arrived): the resolution of every row stands.
  void refreshDelays(const DelayMap& delays);
  void publish(std::vector<Row> next);
  // A row whose delay moved is told with the others of this turn of the event loop:
  // one change of the chip per run of rows, before the next frame draws them.
  void markDelayChanged(int row);
  void tellDelayChanges();

  state::Container& c_;
  QPointer<QObject> guard_;
  actions::ProxiesAction* proxies_;
  QString groupName_;
  std::optional<QString> testUrl_;
  std::vector<Row> rows_;
  // The first row that shows the node at `slot` of `url`'s delay table, -1 when none
  // does; a slot's rows are found by its node's name the first time it is written.
  int firstRowShowing(const QString& url, int slot, const QString& name);

  // The delays the rows show, and the rows by the node whose delay each shows.
  DelayMap seenDelays_;
  QHash<QString, std::vector<int>> rowsByDelayName_;
  // The same rows by the slot of their node in each URL's table, learnt from the writes
  // told since the map was last read whole: a result is then found without hashing its
  // node's name again. Each row links to the next that shows the same node and URL.
  struct SlotRows {
    QString url;
    std::vector<int> first;
  };
  std::vector<SlotRows> rowsBySlot_;
  std::vector<int> nextSameDelay_;
  // The rows whose delay moved since they were last told, and the span they lie in.
  std::vector<bool> delayMoved_;
  int movedFirst_ = -1;
  int movedLast_ = -1;
  std::vector<state::Subscription> watches_;
  int resets_ = 0;
};

// ---- The tab view -----------------------------------------------------------

class ProxiesTabModel : public qor::view::PageModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QStringList tabs READ tabs NOTIFY tabsChanged)
  // The tabs as the tab row and the group menu take them: {label, name} per group.
  Q_PROPERTY(QVariantList tabItems READ tabItems NOTIFY tabsChanged)
  Q_PROPERTY(int generation READ generation NOTIFY tabsChanged)
  Q_PROPERTY(bool hasTabs READ hasTabs NOTIFY tabsChanged)
  Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
  // The pages made (`pageBuilt`), for the view's pages to follow.
  Q_PROPERTY(QList<int> builtPages READ builtPages NOTIFY builtPagesChanged)
  // The window the view is shown in: the current page's neighbours are made after its
  // next frame, so that opening on a large group draws only the page it shows first.
  Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)
  Q_PROPERTY(int columns READ columns NOTIFY layoutChanged)
  Q_PROPERTY(double bodyLineHeight READ bodyLineHeight WRITE setBodyLineHeight NOTIFY layoutChanged)
  Q_PROPERTY(double cellHeight READ cellHeight NOTIFY layoutChanged)
  // Whether the tab row is wider than the view (the view tells it from the row's
  // scroll range); while it is, the row keeps room on its right for the more button.
  Q_PROPERTY(bool overflow READ overflow WRITE setOverflow NOTIFY overflowChanged)
  Q_PROPERTY(double tabRowEndPadding READ tabRowEndPadding NOTIFY overflowChanged)
  // The more button shows an arrow down in the mobile view, a chevron otherwise.
  Q_PROPERTY(bool mobileView READ mobileView NOTIFY mobileViewChanged)
  // The profile's current group name as the tab view last heard it: the group menu marks it.
  Q_PROPERTY(QString storedGroupName READ storedGroupName NOTIFY storedGroupChanged)

 public:
  explicit ProxiesTabModel(QObject* parent = nullptr);
  ProxiesTabModel(state::Container* c, actions::ProxiesAction* proxies, QObject* parent = nullptr);
  ~ProxiesTabModel() override;

  QStringList tabs() const;
  QVariantList tabItems() const;
  int generation() const { return generation_; }
  bool hasTabs() const { return !names_.empty(); }
  int currentIndex() const { return current_; }
  int columns() const;
  double bodyLineHeight() const { return bodyLineHeight_; }
  void setBodyLineHeight(double h);
  double cellHeight() const;
  bool overflow() const { return overflow_; }
  void setOverflow(bool overflow);
  double tabRowEndPadding() const { return overflow_ ? 32 : 16; }
  bool mobileView() const { return mobileView_; }
  QString storedGroupName() const;

  // The user chose a tab: it becomes current and its group the profile's current group.
  Q_INVOKABLE void selectTab(int index);
  // A group picked in the group menu: its tab becomes current and its name the profile's
  // current group. Its tab index, or -1 (and nothing changes) when it is no group now.
  Q_INVOKABLE int pickGroup(const QString& name);
  Q_INVOKABLE bool pageBuilt(int index) const;
  QList<int> builtPages() const;
  QQuickWindow* window() const { return window_; }
  void setWindow(QQuickWindow* window);
  // The model of a tab's grid, one per group name, kept while the name stays.
  Q_INVOKABLE qor::dashboard::ProxyGroupModel* groupModel(int index);
  // The current tab's group name, "" without tabs.
  Q_INVOKABLE QString currentGroupName() const;
  // The group of the current tab, none without tabs.
  std::optional<Group> currentGroup() const;

  // Scroll offsets kept per profile and group for the whole process.
  Q_INVOKABLE double savedOffset(const QString& groupName) const;
  Q_INVOKABLE void saveOffset(const QString& groupName, double offset);
  // The offset that shows the group's selected member, within [0, maxOffset].
  Q_INVOKABLE double selectedOffset(const QString& groupName, double maxOffset);
  // Asks the page of the profile's current group to show its selected member.
  Q_INVOKABLE void scrollToGroupSelected();

  // How often the tabs were made (for tests).
  int recreations() const { return generation_; }

 signals:
  void tabsChanged();
  void currentIndexChanged();
  void builtPagesChanged();
  void windowChanged();
  void layoutChanged();
  void overflowChanged();
  void mobileViewChanged();
  void storedGroupChanged();
  void scrollRequested(const QString& groupName);

 private:
  void onController(const std::vector<QString>& names, const std::optional<QString>& current);
  void makeTabs(const std::vector<QString>& names, int index);
  // The tab at index becomes current (and its page built); true when it moved.
  bool moveTo(int index);
  void storeGroupName(const QString& name);
  void syncModels();
  // The neighbours wait for the next frame of the window the view is in.
  void buildNeighboursAfterNextFrame();

  state::Container* c_ = nullptr;
  actions::ProxiesAction* proxies_ = nullptr;
  std::vector<QString> names_;
  std::optional<std::pair<std::vector<QString>, std::optional<QString>>> last_;
  int current_ = 0;
  int generation_ = 0;
  std::set<int> loaded_;
  bool neighbours_ = false;
  QPointer<QQuickWindow> window_;
  QMetaObject::Connection frameWatch_;
  double bodyLineHeight_ = 20;
  bool overflow_ = false;
  bool mobileView_ = false;
  std::map<QString, std::unique_ptr<ProxyGroupModel>> models_;
  std::vector<state::Subscription> watches_;
};

}  // namespace qor::dashboard
