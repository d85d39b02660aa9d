// The rules of the theme page, tools menu, connections, logs, resources, about and
// developer pages, without a window.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>
#include <set>
#include <variant>

#include "actions/view_cells.h"
#include "base/async.h"
#include "base/clock.h"
#include "common/theme_ext.h"
#include "l10n/app_localizations.h"
#include "state/cells/app_state_cells.h"
#include "state/cells/family_cells.h"
#include "state/cells/settings_cells.h"
#include "state/container.h"
#include "support/fake_presenter.h"
#include "views/connections_model.h"
#include "views/developer_gesture.h"
#include "views/developer_settings.h"
#include "views/geo_resources.h"
#include "views/logs_model.h"
#include "views/theme_settings.h"
#include "views/tools_menu.h"

using namespace qor;
using namespace qor::views;

namespace {

// Gives posted events a turn, so that work a preceding call left on the event loop has run before
// the next assertion looks at its effect.
void settle() { QCoreApplication::processEvents(); }

// Texts such as "Default" or "12 hours" come from the loaded language, so a test that compares
// them declares one of these before it asks for them. Nothing is restored when the object goes out
// of scope.
struct English {
  English() { AppLocalizations::load(u"en"); }
};

// The start time is taken from qor::clock(), so under a ScopedVirtualClock it is virtual time.
// Fields without a parameter, such as upload, download and uid, keep their defaults; a test that
// needs them sets them on the result.
TrackerInfo connection(QString id, QString network, QString host, QString ip, QString port, std::vector<QString> chains,
                       QString process = {}) {
  TrackerInfo t;
  t.id = std::move(id);
  t.metadata.network = std::move(network);
  t.metadata.host = std::move(host);
  t.metadata.destinationIP = std::move(ip);
  t.metadata.destinationPort = std::move(port);
  t.metadata.process = std::move(process);
  t.chains = std::move(chains);
  t.start = QDateTime::fromMSecsSinceEpoch(qor::clock().nowMillis());
  return t;
}

// A presenter whose confirmations wait until the test answers them.
struct WaitingPresenter : test::FakePresenter {
  // One reply serves every question put to this presenter. The test resolves it from outside, and
  // resolving resumes the coroutine suspended in message().
  async::Shared<std::optional<bool>> reply;
  QCoro::Task<std::optional<bool>> message(shell::MessageRequest r) override {
    // The request is recorded before the coroutine suspends, so a question can be seen while it is
    // still unanswered.
    messages.push_back(r);
    const auto answer = co_await reply;
    co_return answer;
  }
};

}  // namespace

// ---- connections

TEST(ConnectionsFilter, KeywordsAndQuery) {
  // The rows below rest on these values: the chains joined without a separator give "ProxyHK 01",
  // which is why the query "proxyhk" finds it although neither chain holds that text alone.
  const auto a = connection("a", "tcp", "api.example.com", "8.8.8.8", "443", {"Proxy", "HK 01"}, "curl");
  // Keywords and query are two separate conditions that must both hold. Each keyword has to equal
  // a chain or the process, while the query needs just one field that contains it.
  struct Case {
    QStringList keywords;
    QString query;
    bool kept;
  } cases[] = {
      {{}, "", true},
      {{"Proxy", "HK 01"}, "", true},   // both keywords are chains
      {{"Proxy", "curl"}, "", true},    // a chain and the process
      {{"Proxy", "JP 02"}, "", false},  // one keyword missing hides it whatever the query
      {{"prox"}, "", false},            // keywords compare exactly
      {{}, "EXAMPLE", true},            // host, any case
      {{}, "  tcp ", true},             // trimmed for network, host, process, chains
      {{}, "proxyhk", true},            // chains joined without separator
      {{}, "8.8", true},                // destination address
      {{}, "   ", true},                // only spaces: an empty query for the other fields
      {{}, "udp", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(connections::matches(a, c.keywords, c.query), c.kept)
        << c.keywords.join(u',').toStdString() << " / '" << c.query.toStdString() << "'";
  // Spaces only reach the destination untrimmed: a destination without them is no match there.
  const auto noHost = connection("b", "", "", "1.2.3.4", "", {});
  EXPECT_FALSE(connections::matches(noHost, {}, QStringLiteral(" 1.2")));
}

TEST(ConnectionsRow, TargetIsMasked) {
  struct Case {
    TrackerInfo info;
    QString shown;
  } cases[] = {
      {connection("1", "tcp", "", "", "", {}), "tcp://"},
      {connection("2", "udp", "", "", "53", {}), "udp://:53"},
      {connection("3", "tcp", "", "192.168.1.20", "80", {}), "tcp://192.168.1.20:80"},
      {connection("4", "tcp", "", "10.0.0.7", "", {}), "tcp://10.0.0.7"},
  };
  for (const auto& c : cases) EXPECT_EQ(connections::targetDescription(c.info), c.shown);
  // A public address keeps its first octet and last character only; a host its last labels.
  const QString shown =
      connections::targetDescription(connection("5", "tcp", "a.b.example.com", "93.184.216.34", "443", {}));
  // The exact masked form is not fixed here: the full address and the full host must be missing,
  // while the scheme and the port have to survive the masking.
  EXPECT_FALSE(shown.contains(u"93.184.216.34"));
  EXPECT_FALSE(shown.contains(u"a.b.example"));
  EXPECT_TRUE(shown.startsWith(u"tcp://")) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(u":443")) << shown.toStdString();
  // Every row of the record masks the remote side the same way.
  auto info = connection("6", "tcp", "a.b.example.com", "93.184.216.34", "443", {"DIRECT"});
  // The remote destination is a metadata field of its own, apart from destinationIP. It gets the
  // same address, so the loop below also catches a detail row that prints this field unmasked.
  info.metadata.remoteDestination = QStringLiteral("93.184.216.34");
  for (const QVariant& row : connections::detailRows(info)) {
    const QString value = row.toMap().value(QStringLiteral("value")).toString();
    EXPECT_FALSE(value.contains(u"93.184.216.34")) << value.toStdString();
    EXPECT_FALSE(value.contains(u"a.b.example")) << value.toStdString();
  }
}

TEST(ConnectionsRow, SourceTextAndDetailRows) {
  auto info = connection("1", "tcp", "", "1.1.1.1", "443", {"Proxy"}, "curl");
  info.metadata.uid = 1000;
  info.upload = 1536;
  info.download = 300;
  // Sizes step at 1024: 1536 / 1024 gives 1.5KB, while 300 stays in bytes. The process comes first
  // with the uid in brackets, then a dot that separates it from the traffic.
  EXPECT_EQ(connections::sourceText(info), QStringLiteral("curl(1000) · 1.5KB ↑ 300B ↓"));
  // With neither process nor uid the whole first part goes, its separating dot included, so the
  // text starts directly with the upload.
  info.metadata.process.clear();
  info.metadata.uid = 0;
  EXPECT_EQ(connections::sourceText(info), QStringLiteral("1.5KB ↑ 300B ↓"));
  QStringList labels;
  for (const QVariant& row : connections::detailRows(info))
    labels << row.toMap().value(QStringLiteral("label")).toString();
  // No process, host or source: those rows are left out; the chains close the record.
  EXPECT_EQ(labels,
            (QStringList{"creationTime", "networkType", "rule", "destination", "upload", "download", "proxyChains"}));
}

namespace {
// An engine whose answers the test gives one by one.
struct FakeEngine {
  // Counts reads as they start, not as they are answered, so a read still waiting for its answer
  // is already included.
  int reads = 0;
  int closes = 0;
  int closeAlls = 0;
  bool failClose = false;
  // One handle for each read, in the order the reads began: answers[i] belongs to read i + 1. The
  // copy in the vector and the one the coroutine awaits share one state, so resolving either wakes
  // the read.
  std::vector<async::Shared<std::vector<TrackerInfo>>> answers;
  // The three functions capture this engine by pointer, so it has to outlive the model that calls
  // them. The tests declare the engine before the model, which destroys them in the right order.
  ConnectionsModel::Source source() {
    ConnectionsModel::Source s;
    s.read = [this](std::shared_ptr<const engine::ConnectionsData>) -> QCoro::Task<std::vector<TrackerInfo>> {
      ++reads;
      async::Shared<std::vector<TrackerInfo>> answer;
      // The handle is stored before the coroutine suspends, otherwise answer() would have nothing
      // to resolve. After the wait the coroutine uses its own local handle and none of the
      // captures, which matters when the model and its Source are destroyed while a read is still
      // open.
      answers.push_back(answer);
      co_return co_await answer;
    };
    s.close = [this](QString) -> QCoro::Task<bool> {
      ++closes;
      // The call is counted first and fails afterwards, so a test can tell a close that was
      // attempted from one that was not. The exception travels through the task and is thrown
      // again where the model awaits it.
      if (failClose) throw std::runtime_error("engine gone");
      co_return true;
    };
    s.closeAll = [this]() -> QCoro::Task<bool> {
      ++closeAlls;
      co_return true;
    };
    return s;
  }
  // Answers read i, counted from 0, and lets the model take the result before returning, so rows
  // can be checked right after the call. An index whose read has not started makes at() throw,
  // which fails the test.
  void answer(std::size_t i, std::vector<TrackerInfo> list) {
    answers.at(i).resolve(std::move(list));
    settle();
  }
};
}  // namespace

TEST(ConnectionsPolling, NextReadOneSecondAfterTheLastAnswer) {
  // The virtual clock comes before the container and the model: their timers must be scheduled on
  // it, and being declared first it is destroyed last.
  ScopedVirtualClock clock;
  state::Container c;
  // Polling needs the window focused as well as the page active. Without this line the model would
  // not read and the counts below would stay at 0.
  c.set(actions::windowFocusedProvider, true);
  FakeEngine engine;
  ConnectionsModel model(&c, engine.source());
  // The first read is started by the clock and not by the constructor's caller, so one millisecond
  // has to pass before it can be counted.
  clock->advance(1);
  EXPECT_EQ(engine.reads, 1);
  clock->advance(3000);  // unanswered: no second read overlaps it
  EXPECT_EQ(engine.reads, 1);
  engine.answer(0, {connection("a", "tcp", "", "1.1.1.1", "", {})});
  EXPECT_EQ(model.rows()->rowCount(), 1);
  // The second is counted from the answer, not from the start of the read. The read began at 1 ms
  // and was answered at 3001 ms, so 999 ms later there is still none, and the next one comes at
  // 4001 ms.
  clock->advance(999);
  EXPECT_EQ(engine.reads, 1);
  clock->advance(1);
  EXPECT_EQ(engine.reads, 2);
}

TEST(ConnectionsPolling, StopsWhilePageOrWindowIsInactiveAndDropsTheStaleAnswer) {
  ScopedVirtualClock clock;
  state::Container c;
  c.set(actions::windowFocusedProvider, true);
  FakeEngine engine;
  ConnectionsModel model(&c, engine.source());
  clock->advance(1);
  ASSERT_EQ(engine.reads, 1);
  // The first read is still open at this moment. Stopping does not cancel the engine's work, so
  // its answer still arrives and the model has to recognise it as belonging to a stopped poll.
  model.setPageActive(false);
  engine.answer(0, {connection("a", "tcp", "", "1.1.1.1", "", {})});
  EXPECT_EQ(model.rows()->rowCount(), 0);  // the answer of a stopped poll is dropped
  clock->advance(10000);
  EXPECT_EQ(engine.reads, 1);
  model.setPageActive(true);  // back: a read at once, not after the rest of the second
  EXPECT_EQ(engine.reads, 2);
  // Answering the read leaves the model with its next poll due in a second. Losing the focus must
  // stop that one too, so ten seconds pass without a read.
  engine.answer(1, {});
  c.set(actions::windowFocusedProvider, false);
  clock->advance(10000);
  EXPECT_EQ(engine.reads, 2);
  c.set(actions::windowFocusedProvider, true);
  // No clock advance comes before this check: regaining the focus reads within the set() call
  // itself, just as reactivating the page does above.
  EXPECT_EQ(engine.reads, 3);
}

TEST(ConnectionsModel, RowsKeyedByIdFollowTheEngineWithoutReset) {
  ScopedVirtualClock clock;
  state::Container c;
  c.set(actions::windowFocusedProvider, true);
  FakeEngine engine;
  ConnectionsModel model(&c, engine.source());
  clock->advance(1);
  engine.answer(0, {connection("a", "tcp", "", "1.1.1.1", "", {}), connection("b", "tcp", "", "1.1.1.2", "", {})});
  // The spies are created after the first answer, so the insertion of a and b is not counted and
  // the figures below describe the second poll alone.
  QSignalSpy resets(model.rows(), &QAbstractItemModel::modelReset);
  QSignalSpy removed(model.rows(), &QAbstractItemModel::rowsRemoved);
  QSignalSpy inserted(model.rows(), &QAbstractItemModel::rowsInserted);
  QSignalSpy changed(model.rows(), &QAbstractItemModel::dataChanged);
  clock->advance(1000);
  // The second answer combines three changes: a is missing, b keeps its id but has 4096 bytes
  // down, and c is new. That is one removal, one changed row and one insertion, and b must keep
  // its row instead of being removed and inserted again.
  auto grown = connection("b", "tcp", "", "1.1.1.2", "", {});
  grown.download = 4096;
  engine.answer(1, {grown, connection("c", "tcp", "", "1.1.1.3", "", {})});
  EXPECT_EQ(resets.count(), 0);
  EXPECT_EQ(removed.count(), 1);
  EXPECT_EQ(inserted.count(), 1);
  EXPECT_EQ(changed.count(), 1);
  ASSERT_EQ(model.rows()->rowCount(), 2);
  EXPECT_EQ(model.rows()->data(model.rows()->index(0, 0), ConnectionsModel::IdRole).toString(), QStringLiteral("b"));
  EXPECT_EQ(model.rows()->data(model.rows()->index(1, 0), ConnectionsModel::IdRole).toString(), QStringLiteral("c"));
}

// A view's copy of the rows, kept only from what the model tells: at the end of
// every poll it must hold the engine's list, row for row, with the changed values.
struct RowMirror {
  // Each row is copied as its id and its source text. The source text contains the traffic
  // figures, so a changed download that was not announced by dataChanged leaves an outdated copy
  // and the comparison fails.
  explicit RowMirror(ConnectionsModel& page)
      : RowMirror(*page.rows(), [m = page.rows()](int row) {
          const QModelIndex i = m->index(row, 0);
          return m->data(i, ConnectionsModel::IdRole).toString() + u'=' +
                 m->data(i, ConnectionsModel::SourceRole).toString();
        }) {}
  // The rows present now are read directly and everything later comes through signals. The
  // connections capture this without a context object, so the model must not emit once the mirror
  // is destroyed; declaring the mirror after its model keeps to that.
  RowMirror(QAbstractItemModel& m, std::function<QString(int)> valueOf) : model(m), value(std::move(valueOf)) {
    read();
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this](const QModelIndex&, int first, int last) {
      // Rows are inserted in ascending order, so position i exists by the time it is reached. The
      // value is fetched during the signal, which requires the model to hold the new rows already
      // when it emits rowsInserted.
      for (int i = first; i <= last; ++i) rows.insert(rows.begin() + i, value(i));
    });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [this](const QModelIndex&, int first, int last) {
      // Qt gives the last removed row inclusively, while erase() wants the position after it,
      // hence the + 1: first 1 and last 2 remove two rows.
      rows.erase(rows.begin() + first, rows.begin() + last + 1);
    });
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [this](const QModelIndex& from, const QModelIndex& to) {
      for (int i = from.row(); i <= to.row(); ++i) rows[std::size_t(i)] = value(i);
    });
    QObject::connect(&model, &QAbstractItemModel::modelReset, [this] {
      // A reset makes the mirror correct again whatever was announced before, so it could hide
      // wrong signals. Counting resets lets the tests demand that ordinary changes come without
      // one.
      ++resets;
      read();
    });
  }
  void read() { rows = current(); }
  // The model's rows as they are now.
  std::vector<QString> current() const {
    // Reads the model directly and leaves the mirrored rows alone. Comparing the two shows whether
    // the signals told the whole story.
    std::vector<QString> out;
    for (int i = 0; i < model.rowCount(); ++i) out.push_back(value(i));
    return out;
  }
  QAbstractItemModel& model;
  std::function<QString(int)> value;
  std::vector<QString> rows;
  int resets = 0;
};

TEST(ConnectionsModel, EveryPollIsToldAsTheRowsThatWentCameAndChanged) {
  // Ids with their download: "a5" is connection a with 5 bytes down.
  const auto list = [](const std::vector<std::string>& rows) {
    // The first character is the id and the rest is the number of bytes, so ids in the table have
    // to be one character long.
    std::vector<TrackerInfo> out;
    for (const auto& row : rows) {
      auto t = connection(QString::fromStdString(row.substr(0, 1)), "tcp", "", "1.1.1.1", "", {});
      t.download = std::stoll(row.substr(1));
      out.push_back(t);
    }
    return out;
  };
  // A reset is expected only where rows that stay change their order. From a, b, c to c, a, b all
  // three stay but c now precedes a, which removals and insertions around fixed rows cannot
  // express. In the case with x1, b2, y1, z1, row b stays while a and c go and the others come
  // around it.
  const struct {
    std::vector<std::string> before, after;
    bool reset;
  } cases[] = {
      {{"a1", "b1", "c1"}, {"a1", "b1", "c1"}, false},                    // nothing moved
      {{"a1", "b1", "c1"}, {"a2", "b2", "c2"}, false},                    // every row changed
      {{"a1", "b1", "c1", "d1"}, {"a1", "d1"}, false},                    // a run went from the middle
      {{"a1", "b1", "c1", "d1"}, {"b1"}, false},                          // both ends went
      {{"c1", "d1"}, {"a1", "b1", "c1", "x1", "d1", "e1", "f1"}, false},  // runs came at the front, middle and end
      {{"a1", "b1", "c1"}, {"x1", "b2", "y1", "z1"}, false},              // went, came and changed at once
      {{}, {"a1", "b1"}, false},                                          // from none
      {{"a1", "b1"}, {}, false},                                          // to none
      {{"a1", "b1", "c1"}, {"c1", "a1", "b1"}, true},                     // the engine reordered what it kept
  };
  // Everything is built anew for each case, so the first poll is answer 0, the second is answer 1,
  // and no rows or resets carry over.
  for (const auto& c : cases) {
    ScopedVirtualClock clock;
    state::Container container;
    container.set(actions::windowFocusedProvider, true);
    FakeEngine engine;
    ConnectionsModel model(&container, engine.source());
    clock->advance(1);
    engine.answer(0, list(c.before));
    // The mirror starts once the first answer is in, so the "before" rows are its starting state
    // and the step to "after" reaches it through signals alone.
    RowMirror mirror(model);
    clock->advance(1000);
    engine.answer(1, list(c.after));
    std::vector<QString> expected;
    // The expected text is built from the answered list itself in the same form the mirror uses.
    // For "b2" it begins with "b=" and ends with "2B ↓", so order, ids and traffic are checked in
    // one comparison.
    for (const auto& t : list(c.after)) expected.push_back(t.id + u'=' + connections::sourceText(t));
    const std::string label = testing::PrintToString(c.before) + " -> " + testing::PrintToString(c.after);
    EXPECT_EQ(mirror.rows, expected) << label;
    EXPECT_EQ(mirror.resets, c.reset ? 1 : 0) << label;
    EXPECT_EQ(model.rows()->rowCount(), int(expected.size())) << label;
  }
}

TEST(ConnectionsModel, CloseAllReadsAgainAtOnceAndAFailedCloseSkipsTheReread) {
  ScopedVirtualClock clock;
  state::Container c;
  c.set(actions::windowFocusedProvider, true);
  FakeEngine engine;
  ConnectionsModel model(&c, engine.source());
  clock->advance(1);
  engine.answer(0, {connection("a", "tcp", "", "1.1.1.1", "", {})});
  // The clock stands still from here to the end of the test, so the second read cannot be the
  // regular poll; it follows from the successful close.
  model.closeAll();
  settle();
  EXPECT_EQ(engine.closeAlls, 1);
  EXPECT_EQ(engine.reads, 2);
  engine.answer(1, {});
  EXPECT_EQ(model.rows()->rowCount(), 0);
  engine.failClose = true;
  // Row a has already left the list, yet the request still reaches the engine, where it throws.
  // The exception must end inside the model: it neither reaches this test nor starts another read.
  model.closeConnection(QStringLiteral("a"));
  settle();
  EXPECT_EQ(engine.closes, 1);
  EXPECT_EQ(engine.reads, 2);  // no re-read: the next poll corrects the list
}

// The page closes while the engine still owes it an answer: the answer comes to a
// page that is gone and writes nothing, and no read follows it.
TEST(ConnectionsModel, AnAnswerAfterThePageWentWritesNothing) {
  using Ask = std::function<void(ConnectionsModel&)>;
  const struct {
    const char* name;
    Ask ask;
    // Index of the answer still open when the page goes. For a poll it is the first read, 0; for
    // the two close cases read 0 is answered beforehand and the re-read, 1, is open.
    std::size_t owed;
  } cases[] = {
      {"a poll", [](ConnectionsModel&) {}, 0},
      {"the read after a close", [](ConnectionsModel& m) { m.closeConnection(QStringLiteral("a")); }, 1},
      {"the read after closing all", [](ConnectionsModel& m) { m.closeAll(); }, 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    ScopedVirtualClock clock;
    state::Container c;
    c.set(actions::windowFocusedProvider, true);
    FakeEngine engine;
    auto model = std::make_unique<ConnectionsModel>(&c, engine.source());
    clock->advance(1);
    if (k.owed > 0) engine.answer(0, {connection("a", "tcp", "", "1.1.1.1", "", {})});
    k.ask(*model);
    settle();
    // Makes sure the expected read has really begun and is unanswered. Without it the case could
    // pass although nothing was open when the page went.
    ASSERT_EQ(engine.answers.size(), k.owed + 1);
    // This is the reset of the unique_ptr and destroys the model; it has nothing to do with a
    // model reset. The engine and the container stay alive for the late answer.
    model.reset();
    engine.answer(k.owed, {connection("b", "tcp", "", "1.1.1.2", "", {})});
    // Five seconds are enough for several polls, so a timer that outlived the model would show up
    // as an additional entry in answers.
    clock->advance(5000);
    EXPECT_EQ(engine.answers.size(), k.owed + 1);
  }
}

TEST(ConnectionsModel, KeywordsAreAddedOnce) {
  state::Container c;
  FakeEngine engine;
  ConnectionsModel model(&c, engine.source());
  // The return value tells whether the keyword was new, and a repeated one leaves the list as it
  // was.
  EXPECT_TRUE(model.addKeyword(QStringLiteral("Proxy")));
  EXPECT_FALSE(model.addKeyword(QStringLiteral("Proxy")));
  EXPECT_EQ(model.keywords(), QStringList{QStringLiteral("Proxy")});
}

// ---- logs

namespace {
// Every entry carries the same date and time, so rows cannot be told apart by time and the model
// has to give them keys of its own.
Log logOf(LogLevel level, QString payload) {
  Log l;
  l.logLevel = level;
  l.payload = std::move(payload);
  l.dateTime = QStringLiteral("2025-01-01 00:00:00");
  return l;
}
// The list is copied, changed and stored under a new pointer; the old list, which others may still
// hold, stays as it was. One call is one change of the store however many logs it brings, so tests
// that want a flood call it once for each log.
void addLogs(state::Container& c, const std::vector<Log>& logs) {
  c.update(state::logsProvider, [&](const std::shared_ptr<FixedList<Log>>& old) {
    auto next = std::make_shared<FixedList<Log>>(old->copyWith());
    for (const auto& l : logs) next->add(l);
    return next;
  });
}
}  // namespace

TEST(LogsFilter, LevelKeywordsAndQuery) {
  // Keywords are compared with the level name and must all match. A log has one level, so two
  // different levels can never both match. Unlike the connections filter, this query is not
  // trimmed: " b" finds "a b" but not "ab".
  struct Case {
    Log log;
    QStringList keywords;
    QString query;
    bool kept;
  } cases[] = {
      {logOf(LogLevel::warning, "x"), {}, "warn", true},           // the level name contains the query
      {logOf(LogLevel::info, "Warning ahead"), {}, "warn", true},  // the payload, any case
      {logOf(LogLevel::info, "nothing"), {}, "warn", false},
      {logOf(LogLevel::info, "a b"), {}, " b", true},  // not trimmed
      {logOf(LogLevel::info, "ab"), {}, " b", false},
      {logOf(LogLevel::error, "x"), {"error"}, "", true},
      {logOf(LogLevel::error, "x"), {"error", "info"}, "", false},  // two levels hide everything
  };
  for (const auto& c : cases)
    EXPECT_EQ(logs::matches(c.log, c.keywords, c.query), c.kept)
        << c.log.payload.toStdString() << " / " << c.query.toStdString();
}

TEST(LogsModel, AFloodGivesOneUpdatePerWindowAppendedWithoutReset) {
  ScopedVirtualClock clock;
  state::Container c;
  std::vector<Log> earlier;
  for (int i = 0; i < 500; ++i) earlier.push_back(logOf(LogLevel::info, QStringLiteral("old %1").arg(i)));
  addLogs(c, earlier);
  // The model is created after the 500 earlier logs, which are therefore its first rows and do not
  // count as an update.
  LogsModel model(&c);
  ASSERT_EQ(model.rows()->rowCount(), 500);
  QSignalSpy resets(model.rows(), &QAbstractItemModel::modelReset);
  QSignalSpy inserted(model.rows(), &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(model.rows(), &QAbstractItemModel::rowsRemoved);
  // These are 600 separate changes of the store within one window. At 299 ms none has reached the
  // rows yet, and at 300 ms all of them arrive together as a single update.
  for (int i = 0; i < 600; ++i) addLogs(c, {logOf(LogLevel::info, QStringLiteral("[%1]").arg(i))});
  clock->advance(299);
  settle();
  EXPECT_EQ(model.updates(), 0);
  clock->advance(1);
  settle();
  EXPECT_EQ(model.updates(), 1);
  EXPECT_EQ(resets.count(), 0);
  EXPECT_EQ(model.rows()->rowCount(), 1000);  // the store keeps 1000: the oldest 100 went at the front
  // 500 + 600 makes 1100 entries for a store of 1000, so "old 0" to "old 99" leave. That is one
  // removal of 100 rows at the front and one insertion of 600 at the end.
  EXPECT_EQ(removed.count(), 1);
  EXPECT_EQ(inserted.count(), 1);
  EXPECT_EQ(model.rows()->data(model.rows()->index(0, 0), LogsModel::PayloadRole).toString(),
            QStringLiteral("old 100"));
  EXPECT_EQ(model.rows()->data(model.rows()->index(999, 0), LogsModel::PayloadRole).toString(),
            QStringLiteral("[599]"));
  // Rows of one second keep keys of their own.
  QSet<qulonglong> keys;
  for (int i = 0; i < model.rows()->rowCount(); ++i)
    keys.insert(model.rows()->data(model.rows()->index(i, 0), LogsModel::SeqRole).toULongLong());
  EXPECT_EQ(keys.size(), 1000);
  // A second burst: the next window, once.
  for (int i = 0; i < 10; ++i) addLogs(c, {logOf(LogLevel::error, QStringLiteral("e%1").arg(i))});
  clock->advance(300);
  settle();
  EXPECT_EQ(model.updates(), 2);
  EXPECT_EQ(model.rows()->data(model.rows()->index(999, 0), LogsModel::PayloadRole).toString(), QStringLiteral("e9"));
}

// Histories of a small store (a bound of 4) followed by the page, one window a step:
// after every step a view that keeps its rows only from the model's signals holds the
// model's rows, row for row with their keys; the rows are the store's entries the
// chips and query keep; keys never repeat. Payloads starting with '!' are errors.
TEST(LogsModel, EveryFollowIsToldAsTheRowsThatWentAndCame) {
  const auto logsOf = [](const std::vector<const char*>& payloads) {
    std::vector<Log> out;
    for (const char* p : payloads)
      out.push_back(logOf(p[0] == '!' ? LogLevel::error : LogLevel::info, QString::fromUtf8(p)));
    return out;
  };
  using Step = std::function<void(state::Container&, LogsModel&)>;
  // The payloads are copied into the step, because it runs long after add() has returned. Each one
  // is stored by a call of its own, so a step with several of them also tests that one window
  // gathers several changes.
  const auto add = [&](std::vector<const char*> payloads) {
    return Step([=](state::Container& c, LogsModel&) {
      for (const Log& l : logsOf(payloads)) addLogs(c, {l});
    });
  };
  const Step clear = [](state::Container& c, LogsModel&) {
    c.update(state::logsProvider, [](const std::shared_ptr<FixedList<Log>>& old) {
      auto next = std::make_shared<FixedList<Log>>(old->copyWith());
      next->clear();
      return next;
    });
  };
  const auto chips = [](QStringList keywords) {
    return Step([=](state::Container&, LogsModel& m) { m.setKeywords(keywords); });
  };
  const auto query = [](QString q) { return Step([=](state::Container&, LogsModel& m) { m.setQuery(q); }); };
  const struct {
    const char* name;
    std::vector<Log> before;
    std::vector<Step> steps;
    // Rows dropped by the bound and rows appended cost no reset. Each change of chips or query
    // costs one, and so does clearing or replacing the store. "Cleared while narrowed" therefore
    // has 2: one for the chips and one for the clearing.
    int resets;
  } cases[] = {
      {"below the bound", {}, {add({"a", "b"}), add({"c"})}, 0},
      {"past the bound the oldest go at the front", logsOf({"a", "b", "c"}), {add({"d", "e"}), add({"f"})}, 0},
      {"more than the bound in one window", logsOf({"a", "b"}), {add({"c", "d", "e", "f", "g", "h"}), add({"i"})}, 0},
      {"narrowed while the oldest go",
       logsOf({"!a", "b", "!c"}),
       {chips({"error"}), add({"d", "!e"}), add({"f", "g", "!h"})},
       1},
      {"every narrowed row goes, then one comes",
       logsOf({"!a", "b"}),
       {chips({"error"}), add({"c", "d", "e", "f"}), add({"!g"})},
       1},
      {"narrowed by a query, then widened",
       logsOf({"ab", "b"}),
       {query("a"), add({"ca", "d"}), query(""), add({"e"})},
       2},
      {"cleared, then refilled", logsOf({"a", "b"}), {clear, add({"c"}), add({"d"})}, 1},
      {"cleared while narrowed", logsOf({"!a", "b"}), {chips({"error"}), clear, add({"!c", "d"})}, 2},
      {"replaced whole",
       logsOf({"a", "b"}),
       {[&](state::Container& c, LogsModel&) {
          // The new list shares no entry with the old one, so the model has nothing to continue
          // from and starts over with a single reset. The z that follows is appended in the usual
          // way.
          c.set(state::logsProvider, std::make_shared<FixedList<Log>>(4, logsOf({"x", "y"})));
        },
        add({"z"})},
       1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    ScopedVirtualClock clock;
    // The override replaces the default store with one of 4 entries, so a few logs are enough to
    // push the oldest out. With a, b and then c to h in one window it ends at e, f, g, h; c and d
    // come and go without being shown.
    state::Container c{{state::logsProvider.overrideWith(std::make_shared<FixedList<Log>>(4, k.before))}};
    LogsModel model(&c);
    // The key is part of the mirrored value, so a row that keeps its payload but silently gets
    // another key counts as a difference too.
    RowMirror mirror(*model.rows(), [m = model.rows()](int row) {
      const QModelIndex i = m->index(row, 0);
      return m->data(i, LogsModel::SeqRole).toString() + u' ' + m->data(i, LogsModel::PayloadRole).toString();
    });
    std::set<QString> keys;
    for (std::size_t s = 0; s < k.steps.size(); ++s) {
      k.steps[s](c, model);
      // One full window passes in each step, so the changes of this step are followed before the
      // checks and do not mix with those of the next.
      clock->advance(logs::kThrottleMs);
      settle();
      EXPECT_EQ(mirror.rows, mirror.current()) << "after step " << s;
      // The expected rows come straight from the store through the same filter. The raw payload
      // can be compared with the shown one because these short texts contain nothing that gets
      // masked.
      QStringList expected, shown;
      for (const Log& l : c.read(state::logsProvider)->entries())
        if (logs::matches(l, model.keywords(), model.query())) expected << l.payload;
      for (int i = 0; i < model.rows()->rowCount(); ++i) {
        shown << model.rows()->data(model.rows()->index(i, 0), LogsModel::PayloadRole).toString();
        keys.insert(model.rows()->data(model.rows()->index(i, 0), LogsModel::SeqRole).toString() + u' ' + shown.back());
      }
      EXPECT_EQ(shown, expected) << "after step " << s;
    }
    // A key stands for one entry: one key for each entry ever shown.
    std::set<QString> keyNumbers, payloads;
    // Each element is a key, a space and the payload. The part before the first space is the key
    // and all that follows is the payload, so payloads containing spaces would survive the split.
    for (const QString& key : keys) {
      keyNumbers.insert(key.section(u' ', 0, 0));
      payloads.insert(key.section(u' ', 1));
    }
    // A key used for two entries would make the first count smaller, and an entry that was given
    // two keys would make the second smaller. The second check relies on the payloads within a
    // case all being different.
    EXPECT_EQ(keyNumbers.size(), keys.size());
    EXPECT_EQ(payloads.size(), keys.size());
    EXPECT_EQ(mirror.resets, k.resets);
  }
}

TEST(LogsModel, PayloadsAreMaskedAndLevelsFilter) {
  ScopedVirtualClock clock;
  state::Container c;
  // One payload holds a host name, a token in the query string and a public address, so the three
  // kinds of masking are checked on the same row.
  addLogs(c, {logOf(LogLevel::info, "GET https://panel.example.com/api?token=abc123 from 93.184.216.34"),
              logOf(LogLevel::error, "boom")});
  LogsModel model(&c);
  const QString shown = model.rows()->data(model.rows()->index(0, 0), LogsModel::PayloadRole).toString();
  EXPECT_FALSE(shown.contains(u"abc123")) << shown.toStdString();
  EXPECT_FALSE(shown.contains(u"93.184.216.34")) << shown.toStdString();
  EXPECT_FALSE(shown.contains(u"panel.example.com")) << shown.toStdString();
  // A keyword filters immediately and does not wait for the throttle window: the clock is not
  // advanced, yet the next check already finds a single row.
  EXPECT_TRUE(model.addKeyword(QStringLiteral("error")));
  EXPECT_FALSE(model.addKeyword(QStringLiteral("error")));
  ASSERT_EQ(model.rows()->rowCount(), 1);
  EXPECT_EQ(model.rows()->data(model.rows()->index(0, 0), LogsModel::LevelRole).toString(), QStringLiteral("error"));
}

// ---- tools menu

TEST(ToolsMenu, LocaleOptionMarkedAndShown) {
  English en;
  struct Case {
    std::optional<QString> stored;
    // Position in the list of options: 0 is the default entry, 1 to 7 are the languages, and -1
    // means that nothing is marked.
    int marked;
    QString label;
  } cases[] = {
      {std::nullopt, 0, "Default"},    {"en", 1, "English"}, {"zh_CN", 6, "中文简体"}, {"zh_TW", 7, "中文繁体"},
      {"zh_Hant_TW", 7, "zh_Hant_TW"},  // language, script, country
      {"en_US", -1, "en_US"},           // not one of the seven: shown as it is, nothing marked
      {"a_b_c_d", 0, "a_b_c_d"},
  };
  // Marking and label are separate rules and can disagree. "zh_Hant_TW" marks the same option as
  // "zh_TW" but is shown as stored, and a text of four parts marks the default entry while still
  // showing itself.
  for (const auto& c : cases) {
    EXPECT_EQ(tools::markedLocaleOption(c.stored), c.marked) << c.stored.value_or("none").toStdString();
    EXPECT_EQ(tools::localeLabel(c.stored), c.label) << c.stored.value_or("none").toStdString();
  }
}

TEST(ToolsMenu, ChoosingALanguageStoresItAndDefaultClearsIt) {
  English en;
  state::Container c;
  ToolsMenu menu(&c);
  QSignalSpy settings(&menu, &ToolsMenu::settingsChanged);
  menu.chooseLocale(3);
  EXPECT_EQ(c.read(state::appSettingProvider).locale, std::optional<QString>("ko"));
  EXPECT_EQ(menu.localeIndex(), 3);
  menu.chooseLocale(42);  // nothing chosen: nothing changes
  EXPECT_EQ(c.read(state::appSettingProvider).locale, std::optional<QString>("ko"));
  menu.chooseLocale(0);
  EXPECT_EQ(c.read(state::appSettingProvider).locale, std::nullopt);
  // Choosing 3 and choosing 0 each give one signal. Index 42 is outside the list and must neither
  // change the setting nor announce a change.
  EXPECT_EQ(settings.count(), 2);
  EXPECT_EQ(menu.optionLabel(0), QStringLiteral("Default"));
}

TEST(ToolsMenu, MoreRowsFollowTheLayoutAndTheLogSwitch) {
  state::Container c;
  ToolsMenu menu(&c);
  // Asks the menu again on every call, so each check sees the rows for the settings made just
  // before it.
  auto pages = [&] {
    QStringList out;
    for (const QVariant& v : menu.moreItems()) out << v.toMap().value(QStringLiteral("page")).toString();
    return out;
  };
  c.set(state::viewSizeProvider, QSizeF(1000, 700));
  EXPECT_EQ(pages(), (QStringList{"connections", "resources"}));
  EXPECT_EQ(menu.moreItems().at(0).toMap().value(QStringLiteral("description")).toString(),
            QStringLiteral("connectionsDesc"));
  c.update(state::appSettingProvider, [](AppSettingProps p) {
    p.openLogs = true;
    return p;
  });
  EXPECT_EQ(pages(), (QStringList{"connections", "resources"}));  // logs is a desktop destination then
  // The logs row needs both the switch and a narrow view: at width 1000 it was absent even with
  // logs on, and at 400 it appears after the others.
  c.set(state::viewSizeProvider, QSizeF(400, 800));
  EXPECT_EQ(pages(), (QStringList{"connections", "resources", "logs"}));
}

// ---- theme

TEST(ThemeRules, ColumnsAndTileSide) {
  // The widths agree with one column for each 96 begun and a minimum of 3: 288 is exactly 3 × 96,
  // 289 begins a fourth, and 100 would give 2 but is raised to 3.
  struct Case {
    double width;
    int columns;
  } cases[] = {{100, 3}, {288, 3}, {289, 4}, {400, 5}, {960, 10}};
  for (const auto& c : cases) EXPECT_EQ(theme::columns(c.width), c.columns) << c.width;
  // Width 400 has 5 columns and thus 4 gaps, which together take 64. The remaining 336 divided by
  // 5 gives tiles of 67.2.
  EXPECT_DOUBLE_EQ(theme::tileSide(400), (400 - 64) / 5.0);
  EXPECT_EQ(theme::percent(0.8), QStringLiteral("80%"));
  EXPECT_EQ(theme::percent(1.0), QStringLiteral("100%"));
  EXPECT_EQ(theme::percent(1.4), QStringLiteral("140%"));
}

TEST(ThemeRules, DeletingTheCurrentColourFallsBack) {
  ThemeProps p;
  // The colour deleted here is both in the palette and the current one, so the palette loses an
  // entry, going from 7 to 6, and a replacement has to be chosen.
  p.primaryColor = 0xFF795548;
  auto after = theme::withoutColor(p, 0xFF795548);
  EXPECT_EQ(after.primaryColor, std::optional<Argb>(kFactoryPrimaryColor));  // the factory colour is still there
  EXPECT_EQ(after.primaryColors.size(), 6u);
  // The fallback cannot be the factory colour when that is the one being deleted, so the choice
  // becomes empty instead of naming a colour the palette no longer has.
  p.primaryColor = kFactoryPrimaryColor;
  after = theme::withoutColor(p, kFactoryPrimaryColor);
  EXPECT_EQ(after.primaryColor, std::nullopt);  // the system colour
  p.primaryColors = {0xFF112233, 0xFF112233};
  // This current colour is not in the palette at all. Deleting a different colour must leave it
  // alone and not treat it as lost.
  p.primaryColor = 0xFF445566;
  after = theme::withoutColor(p, 0xFF112233);
  EXPECT_EQ(after.primaryColors, (std::vector<Argb>{0xFF112233}));  // the first occurrence only
  EXPECT_EQ(after.primaryColor, std::optional<Argb>(0xFF445566));
}

TEST(ThemeSettings, ResetAddAndSelection) {
  English en;
  state::Container c;
  ThemeSettings theme(&c);
  EXPECT_TRUE(theme.factory());
  EXPECT_EQ(theme.currentIndex(), 5);  // the factory colour's tile
  theme.setThemeMode(QStringLiteral("dark"));
  theme.setPureBlack(true);
  theme.chooseColor(0);
  EXPECT_FALSE(theme.factory());
  EXPECT_EQ(theme.currentIndex(), 0);
  // The wheel's colour is stored opaque, appended, and does not become the seed.
  EXPECT_TRUE(theme.addColor(QColor::fromRgba(0x00123456)));
  EXPECT_EQ(c.read(state::themeSettingProvider).primaryColors.back(), 0xFF123456u);
  EXPECT_EQ(theme.currentIndex(), 0);
  // The first colour was passed with alpha 0 and stored as 0xFF123456. The same colour with full
  // alpha is now a duplicate, so the palette stays at 8 entries: the 7 it began with and one
  // added.
  EXPECT_FALSE(theme.addColor(QColor::fromRgba(0xFF123456)));  // already there
  EXPECT_EQ(c.read(state::themeSettingProvider).primaryColors.size(), 8u);
  theme.setSchemeVariant(QStringLiteral("rainbow"));
  EXPECT_EQ(theme.schemeVariantKey(), QStringLiteral("rainbowScheme"));
  // The reset runs without a question. It restores what isFactoryTheme() looks at, while the dark
  // mode and pure black set above are kept as choices apart from the colours.
  theme.resetNow();
  const auto props = c.read(state::themeSettingProvider);
  EXPECT_TRUE(isFactoryTheme(props));
  EXPECT_EQ(props.themeMode, ThemeMode::dark);
  EXPECT_TRUE(props.pureBlack);
  // With none chosen and a non-factory palette the system tile is the current one.
  theme.addColor(QColor(0x11, 0x22, 0x33));
  theme.chooseColor(-1);
  EXPECT_EQ(theme.currentIndex(), -1);
}

TEST(ThemeSettings, RemovalModeAndTextScale) {
  state::Container c;
  ThemeSettings theme(&c);
  theme.mark(-1);  // the system tile marks nothing
  EXPECT_EQ(theme.markedIndex(), -1);
  theme.mark(2);
  EXPECT_EQ(theme.markedIndex(), 2);
  theme.chooseColor(1);  // a tap ends removal mode
  EXPECT_EQ(theme.markedIndex(), -1);
  theme.mark(1);
  theme.deleteMarked();
  EXPECT_EQ(theme.markedIndex(), -1);
  EXPECT_EQ(c.read(state::themeSettingProvider).primaryColors.size(), 6u);
  // A new scale is dropped while scaling is off, not remembered for later. The opposite direction
  // differs: switching scaling off keeps the value already set.
  theme.setTextScale(1.2);  // scaling off: the slider does not move
  EXPECT_DOUBLE_EQ(theme.textScale(), 1.0);
  theme.setTextScaleEnabled(true);
  theme.setTextScale(1.2);
  EXPECT_DOUBLE_EQ(theme.textScale(), 1.2);
  theme.setTextScaleEnabled(false);
  EXPECT_DOUBLE_EQ(theme.textScale(), 1.2);  // kept while off
}

TEST(ThemeSettings, ResetAndDeleteRunOnlyOnAConfirmationWhileThePageStands) {
  English en;
  struct Case {
    const char* name;
    // Three outcomes are possible: true confirms, false declines, and an empty value means the
    // question was dismissed. The last two must have the same effect.
    std::optional<bool> answer;
    bool done;
  } cases[] = {{"confirmed", true, true}, {"declined", false, false}, {"dismissed", std::nullopt, false}};
  for (const auto& k : cases) {
    state::Container c;
    test::FakePresenter presenter;
    presenter.answer = k.answer;
    ThemeSettings theme(&c, &presenter);
    // A fresh theme already is the factory one, so a colour is chosen first; otherwise a reset
    // that did nothing would look the same as one that worked.
    theme.chooseColor(0);
    theme.requestReset();
    EXPECT_EQ(theme.factory(), k.done) << k.name;
    theme.mark(1);
    theme.requestDelete();
    // The palette has 7 colours at this point in every case, since a confirmed reset brings it
    // back to the factory set. A confirmed deletion leaves 6.
    EXPECT_EQ(c.read(state::themeSettingProvider).primaryColors.size(), k.done ? 6u : 7u) << k.name;
    EXPECT_EQ(theme.markedIndex(), k.done ? -1 : 1) << k.name << ": declining keeps removal mode";
    ASSERT_EQ(presenter.messages.size(), 2u) << k.name;
  }
  // An answer that comes after the page went changes nothing.
  state::Container c;
  WaitingPresenter presenter;
  auto theme = std::make_unique<ThemeSettings>(&c, &presenter);
  theme->chooseColor(0);
  theme->requestReset();
  // Destroys the page while its question is still open. The container and the presenter stay, so
  // the confirmation given next finds a place to arrive but no page to act for.
  theme.reset();
  presenter.reply.resolve(true);
  EXPECT_FALSE(isFactoryTheme(c.read(state::themeSettingProvider)));
}

TEST(ThemeSettings, AColourThePaletteHoldsIsRefusedWithANotice) {
  English en;
  state::Container c;
  test::FakePresenter presenter;
  ThemeSettings theme(&c, &presenter);
  // The front colour of the stored palette is certain to be a duplicate, whatever the factory
  // colours are.
  EXPECT_FALSE(theme.addColor(QColor::fromRgba(c.read(state::themeSettingProvider).primaryColors.front())));
  EXPECT_EQ(presenter.notices, (std::vector<QString>{l10n().existsTip(l10n().colorSchemes())}));
}

// ---- resources

TEST(GeoResources, IntervalAndUrlHints) {
  English en;
  struct Case {
    // The limits are those of a signed 32-bit integer, 2147483647 being the largest accepted
    // value. A plain cut to 32 bits would turn -3000000000 into 1294967296 and let it pass, so the
    // sign is judged on the full value and the negative hint is given.
    QString text;
    QString hint;
  } intervals[] = {{"", "Interval cannot be empty"},
                   {"abc", "Interval must be a number"},
                   {"0", "Auto update interval must be greater than 0"},
                   {"-3", "Auto update interval must be greater than 0"},
                   {"-3000000000", "Auto update interval must be greater than 0"},
                   {"2147483647", ""},
                   {"2147483648", "Interval must be a number"},
                   {"3000000000", "Interval must be a number"},
                   {"99999999999999999999", "Interval must be a number"},
                   {"12", ""}};
  for (const auto& c : intervals) EXPECT_EQ(geo::intervalError(c.text), c.hint) << c.text.toStdString();
  struct UrlCase {
    QString text;
    bool ok;
  } urls[] = {{"", false},
              {"HTTPS://x/geo.dat", false},
              {"file:///etc/passwd", false},
              {"https://x/geo.dat", true},
              {"ftp://x/geo.dat", true}};
  for (const auto& c : urls) EXPECT_EQ(geo::urlError(c.text).isEmpty(), c.ok) << c.text.toStdString();
  EXPECT_EQ(geo::urlError(QString()), QStringLiteral("cannot be empty"));
  EXPECT_EQ(geo::urlError(QStringLiteral("x")), QStringLiteral("must be a url"));
}

TEST(GeoResources, OnlyAPositiveIntervalIsStored) {
  English en;
  state::Container c;
  GeoResources geo(&c);
  EXPECT_FALSE(geo.submitInterval(QStringLiteral("0")));
  EXPECT_FALSE(geo.submitInterval(QStringLiteral("x")));
  // Too large for the setting: refused, never stored as 0 or cut down.
  EXPECT_FALSE(geo.submitInterval(QStringLiteral("3000000000")));
  EXPECT_FALSE(geo.submitInterval(QStringLiteral("2147483648")));
  // After four refused inputs the default of 24 is still in place, so a refusal writes nothing,
  // not even for a moment that would leave a 0 behind.
  EXPECT_EQ(geo.interval(), 24);
  EXPECT_TRUE(geo.submitInterval(QStringLiteral("12")));
  EXPECT_EQ(geo.interval(), 12);
  EXPECT_EQ(geo.intervalLabel(), QStringLiteral("12 hours"));
}

TEST(GeoResources, RowsFollowLinksAndTheUpdatingFlag) {
  state::Container c;
  GeoResources geo(&c);
  QSignalSpy rows(&geo, &GeoResources::resourcesChanged);
  QStringList names;
  for (const QVariant& v : geo.resources()) names << v.toMap().value(QStringLiteral("name")).toString();
  EXPECT_EQ(names, (QStringList{"MMDB", "ASN", "GEOIP", "GEOSITE"}));
  // The updating flag is a family of cells with one for each resource, found by its key. Setting
  // the one for GEOIP must announce the rows once and show up in row 2, its place in the list of
  // names above.
  c.cell(state::isUpdatingProvider, GeoResourceExt::updatingKey(GeoResource::GEOIP)).set(true);
  EXPECT_EQ(rows.count(), 1);
  EXPECT_TRUE(geo.resources().at(2).toMap().value(QStringLiteral("updating")).toBool());
  EXPECT_TRUE(geo.resources().at(2).toMap().value(QStringLiteral("fileLine")).toString().isEmpty());  // no file yet
}

TEST(GeoResources, ALinkThatCannotBeStoredIsToldInAMessageTitledWithItsResource) {
  English en;
  state::Container c;
  test::FakePresenter presenter;
  GeoResources geo(&c, &presenter);
  const QVariantMap first = geo.resources().at(0).toMap();
  const QString name = first.value(QStringLiteral("name")).toString();
  // An unchanged link and a failed store both return false. Only the message tells them apart: an
  // unchanged link is no error, so the user hears nothing.
  EXPECT_FALSE(geo.updateUrl(name, first.value(QStringLiteral("url")).toString()));  // the same link
  EXPECT_TRUE(presenter.messages.empty());
  // Without the application's actions the link cannot be stored.
  EXPECT_FALSE(geo.updateUrl(name, QStringLiteral("https://example.com/other.dat")));
  ASSERT_EQ(presenter.messages.size(), 1u);
  EXPECT_EQ(presenter.messages[0].title, name);
  EXPECT_EQ(presenter.messages[0].text, l10n().urlTip(l10n().url()));
}

TEST(GeoResources, FileLineShowsSizeAndAge) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("GEOIP.dat"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(2048, 'x'));
  // Closing writes the buffered bytes to disk. Read before that, the size of the file could still
  // be smaller than the 2048 bytes that make up the expected 2KB.
  f.close();
  // Only the size and the separator are compared, because the text after them depends on the age
  // of the file.
  EXPECT_TRUE(geo::fileLine(path).startsWith(QStringLiteral("2KB  ·  "))) << geo::fileLine(path).toStdString();
  EXPECT_TRUE(geo::fileLine(dir.filePath(QStringLiteral("missing"))).isEmpty());
}

// ---- about and developer

TEST(DeveloperGesture, TimingTable) {
  // L: long press, T: a tap, a number: milliseconds pass.
  struct Case {
    const char* name;
    // Steps run in order. A char is a gesture and an int moves the clock, which is why the pauses
    // are written as plain numbers between the taps.
    std::vector<std::variant<char, int>> steps;
    int completed;
  } cases[] = {
      {"six taps without a long press", {'T', 'T', 'T', 'T', 'T', 'T'}, 0},
      {"long press then six quick taps", {'L', 'T', 'T', 'T', 'T', 'T', 'T'}, 1},
      {"a seventh tap does nothing", {'L', 'T', 'T', 'T', 'T', 'T', 'T', 'T'}, 1},
      {"a pause of 1.3 s resets", {'L', 'T', 'T', 'T', 'T', 'T', 1300, 'T'}, 0},
      {"taps just under 1.3 s apart", {'L', 'T', 600, 'T', 600, 'T', 600, 'T', 600, 'T', 600, 'T'}, 1},
      {"six taps 1 s apart run past the 4 s", {'L', 'T', 1000, 'T', 1000, 'T', 1000, 'T', 1000, 'T', 1000, 'T'}, 0},
      {"a second long press starts again", {'L', 'T', 'T', 'T', 'L', 'T', 'T', 'T', 'T', 'T'}, 0},
      {"a second long press gets a new 4 s",
       {'L', 3000, 'L', 'T', 500, 'T', 500, 'T', 500, 'T', 500, 'T', 500, 'T'},
       1},
  };
  // Two limits apply, one between taps and one from the long press. Taps 600 ms apart end at 3000
  // ms and count, while taps 1000 ms apart keep every pause short but end at 5000 ms, past the 4
  // s. A new long press restarts both the count and the 4 s: with 3000 ms gone before it, the
  // sixth tap comes 2500 ms after the second press.
  for (const auto& c : cases) {
    ScopedVirtualClock clock;
    DeveloperGesture gesture;
    int completed = 0;
    QObject::connect(&gesture, &DeveloperGesture::completed, [&] { ++completed; });
    for (const auto& step : c.steps) {
      if (std::holds_alternative<int>(step)) {
        clock->advance(std::get<int>(step));
      } else if (std::get<char>(step) == 'L') {
        gesture.longPress();
      } else {
        gesture.tap();
      }
    }
    EXPECT_EQ(completed, c.completed) << c.name;
  }
}

TEST(DeveloperSettings, FloodSwitchesAndLevel) {
  state::Container c;
  DeveloperSettings dev(&c);
  // Puts one entry in the store before the flood, so the checks on the first and last payload also
  // show that it was pushed out.
  addLogs(c, {logOf(LogLevel::error, "old")});
  dev.logsTest();
  const auto logs = c.read(state::logsProvider)->list();
  ASSERT_EQ(logs.size(), 1000u);  // the store's bound: the flood replaces it whole
  EXPECT_TRUE(logs.front().payload.startsWith(u"[0]"));
  EXPECT_TRUE(logs.back().payload.startsWith(u"[999]"));
  dev.setOpenLogs(true);
  EXPECT_TRUE(c.read(state::appSettingProvider).openLogs);
  dev.setLogLevel(QStringLiteral("debug"));
  EXPECT_EQ(c.read(state::patchClashConfigProvider).logLevel, LogLevel::debug);
  // A name that is no log level is ignored, so the level set before stays instead of falling back
  // to a default.
  dev.setLogLevel(QStringLiteral("loud"));
  EXPECT_EQ(c.read(state::patchClashConfigProvider).logLevel, LogLevel::debug);
  EXPECT_FALSE(dev.preRelease());  // release builds offer no crash test
  EXPECT_EQ(developer::versionText(QStringLiteral("1.2.3")), QStringLiteral("V1.2.3"));
}
