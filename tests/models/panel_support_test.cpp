/*
 * Feeds small JSON texts to the readers of the ticket, invite, commission, knowledge and
 * traffic-log records and checks what each gives back or refuses. Most tests walk a table of
 * texts: parse turns a row into Json, a fromJson call reads it, and the result is compared with
 * the row or, through fails, with an expected JsonReadError. The readers differ in strictness from
 * record to record and even from field to field, so a value refused by one may be converted by
 * another. Several tests also write a record with toJson and read it again, which ties both
 * directions together.
 */
#include <gtest/gtest.h>

#include <ctime>

#include <QByteArray>

#include "models/panel/support.h"
#include "models/panel_test_support.h"
#include "support/local_zone.h"

namespace qor {
namespace {

using paneltest::fails;
using paneltest::parse;

// A missing key passes, and so does null for reply_status, message and is_me, but a value of the
// wrong kind fails the whole ticket. Number texts are not converted here: "1" for level throws.
// The check reaches into the list, where one bad message is enough.
TEST(PanelTicket, StrictKinds) {
  const struct {
    const char* json;
    bool fails;
  } cases[] = {
      {R"({"id":1,"subject":"Help","level":2,"status":0,"reply_status":null,"created_at":1.9})", false},
      {R"({"message":[{"id":1,"message":"hi","is_me":true},{"is_me":null}]})", false},
      {R"({"message":null})", false},
      {R"({"level":"1"})", true},
      {R"({"id":true})", true},
      {R"({"subject":5})", true},
      {R"({"message":[1]})", true},
      {R"({"message":"hi"})", true},
      {R"({"message":[{"is_me":1}]})", true},
      {R"({"message":[{"ticket_id":"3"}]})", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    // fails catches JsonReadError alone, so a row with malformed JSON or another exception breaks
    // the test instead of counting as a refused read.
    EXPECT_EQ(fails([&] { Ticket::fromJson(parse(c.json)); }), c.fails);
  }
}

TEST(PanelTicket, MessagesNoneOrInOrderAndReadBackEqual) {
  EXPECT_EQ(Ticket::fromJson(parse(R"({"id":1})")).messages, std::nullopt);
  // An empty list must stay distinct from the nullopt that a missing list gives.
  EXPECT_EQ(Ticket::fromJson(parse(R"({"message":[]})")).messages, std::vector<TicketMessage>{});
  const Ticket t = Ticket::fromJson(parse(
      R"({"id":9,"user_id":2,"subject":"Help","level":1,"status":2,"reply_status":1,"created_at":1.9,"updated_at":5,
          "message":[{"id":1,"ticket_id":9,"message":"first","is_me":true},{"id":2,"message":"second"}]})"));
  // Both checks stop the test here, because the lines below dereference the optional and index two
  // messages.
  ASSERT_TRUE(t.messages);
  ASSERT_EQ(t.messages->size(), 2u);
  EXPECT_EQ((*t.messages)[0].message, "first");
  EXPECT_TRUE((*t.messages)[0].isMe);
  EXPECT_FALSE((*t.messages)[1].isMe);
  EXPECT_EQ(t.createdAt, 1);
  const Json written = t.toJson();
  EXPECT_TRUE(written.contains("message"));
  // created_at was cut from 1.9 to 1 by the first read, so the written form already holds whole
  // numbers and the second read can match exactly.
  EXPECT_EQ(Ticket::fromJson(written), t);
}

TEST(PanelTicket, StatusAndLevelTexts) {
  const struct {
    qint64 value;
    const char* status;
    const char* level;
  } cases[] = {{0, "Pending", "Low"},
               {1, "Closed", "Medium"},
               {2, "Processed", "High"},
               {5, "Unknown", "Unknown"},
               {-1, "Unknown", "Unknown"}};
  for (const auto& c : cases) {
    Ticket t;
    // One code drives both lookups, and the codes outside 0 to 2, on either side, must give the
    // fallback text.
    t.status = c.value;
    t.level = c.value;
    EXPECT_EQ(t.statusText(), c.status) << c.value;
    EXPECT_EQ(t.levelText(), c.level) << c.value;
  }
}

// Only status is converted: true gives 1 and "3" gives 3, while 2.5 gives 0 rather than 2. The id,
// pv and code fields refuse a wrong kind, so "1" for id throws.
TEST(PanelInvite, CodesAndStatistics) {
  const struct {
    const char* json;
    qint64 status;
    bool fails;
  } cases[] = {
      {R"({"status":true})", 1, false},
      {R"({"status":"3"})", 3, false},
      {R"({"status":2.5})", 0, false},
      {R"({"status":null})", 0, false},
      {R"({})", 0, false},
      {R"({"id":"1"})", 0, true},
      {R"({"pv":false})", 0, true},
      {R"({"code":7})", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    if (c.fails) {
      EXPECT_TRUE(fails([&] { InviteCode::fromJson(parse(c.json)); }));
      // The status column of a failing row is a filler and must not be compared.
      continue;
    }
    EXPECT_EQ(InviteCode::fromJson(parse(c.json)).status, c.status);
  }
}

// Neither list may be missing, though both may be empty. Entries of codes must be objects and
// entries of stat must be numbers, so "1" fails while 1250.7 is cut to 1250.
TEST(PanelInvite, ResponseNeedsBothLists) {
  const struct {
    const char* json;
    bool fails;
  } cases[] = {
      {R"({"codes":[{"code":"A"}],"stat":[3,1250.7,0,20,99]})", false},
      {R"({"codes":[]})", true},
      {R"({"stat":[]})", true},
      {R"({"codes":[],"stat":["1"]})", true},
      {R"({"codes":["A"],"stat":[]})", true},
      {R"({"codes":{},"stat":[]})", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(fails([&] { InviteCodeResponse::fromJson(parse(c.json)); }), c.fails);
  }
  // Relies on the first row being the valid, filled one; keep it first when adding rows.
  const InviteCodeResponse r = InviteCodeResponse::fromJson(parse(cases[0].json));
  EXPECT_EQ(r.stat, (std::vector<qint64>{3, 1250, 0, 20, 99}));
  EXPECT_EQ(r.codes.at(0).code, "A");
  EXPECT_EQ(InviteCodeResponse::fromJson(r.toJson()), r);
}

// A fractional amount becomes 0 here, not its whole part: 12.5 gives 0, unlike the stat list of
// the invite response. Text "1250" converts, and null or a list gives 0.
TEST(PanelCommission, AmountsThroughTheIntegerConverter) {
  const struct {
    const char* json;
    qint64 amount;
  } cases[] = {
      {R"({"order_amount":12.5})", 0}, {R"({"order_amount":"1250"})", 1250}, {R"({"order_amount":true})", 1},
      {R"({"order_amount":null})", 0}, {R"({"order_amount":[]})", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(CommissionRecord::fromJson(parse(c.json)).orderAmount, c.amount);
  }
  // trade_no accepts null as empty text but refuses a number, so the leniency covers the amounts
  // and not this text.
  EXPECT_TRUE(fails([] { CommissionRecord::fromJson(parse(R"({"trade_no":5})")); }));
  EXPECT_EQ(CommissionRecord::fromJson(parse(R"({"trade_no":null})")).tradeNo, "");
}

TEST(PanelCommission, ResponseNeedsAListOfObjects) {
  const CommissionRecordsResponse r =
      CommissionRecordsResponse::fromJson(parse(R"({"data":[{"id":1,"get_amount":"30"}],"total":"12"})"));
  EXPECT_EQ(r.total, 12);
  EXPECT_EQ(r.data.at(0).getAmount, 30);
  EXPECT_EQ(CommissionRecordsResponse::fromJson(r.toJson()), r);
  for (const char* json : {R"({"total":1})", R"({"data":[1]})", R"({"data":{}})"}) {
    SCOPED_TRACE(json);
    EXPECT_TRUE(fails([&] { CommissionRecordsResponse::fromJson(parse(json)); }));
  }
}

// Billing holds an object instead of a list, so the category is dropped without failing the read.
// Items inside a category keep their order too: id 3 stays before id 1.
TEST(PanelKnowledge, CategoriesKeepDocumentOrder) {
  const KnowledgeListResponse r = KnowledgeListResponse::fromJson(parse(
      R"({"data":{"Setup":[{"id":3,"title":"b"},{"id":1,"title":"a"}],"Billing":{"id":9},"Apps":[{"id":"2"}]}})"));
  ASSERT_EQ(r.data.keys(), (std::vector<QString>{"Setup", "Apps"}));
  const auto& setup = *r.data.get("Setup");
  ASSERT_EQ(setup.size(), 2u);
  EXPECT_EQ(setup[0].id, 3);
  EXPECT_EQ(setup[1].title, "a");
  EXPECT_EQ(r.data.get("Apps")->at(0).id, 2);

  const Json written = r.toJson();
  // Sorted keys would put Apps first, so this also holds the Json type to insertion order.
  EXPECT_EQ(written.at("data").begin().key(), "Setup");
  EXPECT_EQ(KnowledgeListResponse::fromJson(written).toJson(), written);
}

TEST(PanelKnowledge, ListShapes) {
  for (const char* json : {R"({})", R"({"data":null})", R"({"data":[]})", R"({"data":"x"})"}) {
    SCOPED_TRACE(json);
    EXPECT_TRUE(KnowledgeListResponse::fromJson(parse(json)).data.empty());
  }
  // Leniency ends inside a category: an entry that is not an object fails the read.
  EXPECT_TRUE(fails([] { KnowledgeListResponse::fromJson(parse(R"({"data":{"A":[{"id":1},2]}})")); }));
}

// A boolean is not taken as a number: it gives id 0 but leaves updated_at unset. Fractions are
// cut, 2.9 to 2 and 1.5 to 1, and a numeric category becomes its text.
TEST(PanelKnowledge, ItemsAndDetailsReadLeniently) {
  const struct {
    const char* json;
    const char* category;
    qint64 id;
    std::optional<qint64> updatedAt;
  } cases[] = {
      {R"({"category":null,"id":"4","updated_at":"17"})", "", 4, 17},
      {R"({"category":7,"id":true,"updated_at":true})", "7", 0, std::nullopt},
      {R"({"category":"Apps","id":2.9,"updated_at":1.5})", "Apps", 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const KnowledgeItem item = KnowledgeItem::fromJson(parse(c.json));
    EXPECT_EQ(item.category, c.category);
    EXPECT_EQ(item.id, c.id);
    EXPECT_EQ(item.updatedAt, c.updatedAt);
  }
  const KnowledgeDetail d =
      KnowledgeDetail::fromJson(parse(R"({"id":"5","body":"<p>x</p>","title":null,"show":true,"sort":"2"})"));
  EXPECT_EQ(d.id, 5);
  EXPECT_EQ(d.body, "<p>x</p>");
  EXPECT_EQ(d.title, "");
  EXPECT_EQ(d.show, std::nullopt);
  EXPECT_EQ(d.sort, 2);
}

// The same data values that give an empty knowledge list are refused here, since a single detail
// has no empty form to fall back on.
TEST(PanelKnowledge, DetailEnvelopeNeedsAnObject) {
  for (const char* json : {R"({})", R"({"data":null})", R"({"data":[]})", R"({"data":"x"})"}) {
    SCOPED_TRACE(json);
    EXPECT_TRUE(fails([&] { KnowledgeDetailResponse::fromJson(parse(json)); }));
  }
  EXPECT_EQ(KnowledgeDetailResponse::fromJson(parse(R"({"data":{"id":3}})")).data.id, 3);
}

using test::LocalZone;

TEST(PanelTrafficLog, ReadsBothPanelsKeys) {
  // The date fallback takes midnight in the local zone and ignores the Z in the text, so the
  // expected values hold only for Tokyo.
  LocalZone zone("Asia/Tokyo");
  // Midnight UTC is 1717200000 seconds; nine hours less gives 1717167600, and the date path yields
  // that in milliseconds.
  const qint64 june1Tokyo = 1717167600000;  // 2024-06-01T00:00:00+09:00
  const struct {
    const char* json;
    // A null under the first key lets the second key supply the value. A record_at of 0 counts as
    // missing and gives way to date, while 5 wins over it. Dates that are malformed or impossible,
    // such as 30 February, leave 0. The rate is kept as text, with "1.0" when absent.
    TrafficLog log;
  } cases[] = {
      {R"({"record_at":1717200000,"u":10,"d":20,"server_rate":"1.5"})", {10, 20, 1717200000, "1.5"}},
      {R"({"timestamp":1717200000,"upload":10,"download":20,"traffic_ratio":1.5})", {10, 20, 1717200000, "1.5"}},
      {R"({"record_at":null,"timestamp":"1717200000","u":null,"upload":"10","traffic_ratio":2})",
       {10, 0, 1717200000, "2"}},
      {R"({"record_at":"x","u":1.9,"d":true,"server_rate":1.0})", {1, 0, 0, "1.0"}},
      {R"({"date":"2024-06-01T00:00:00Z"})", {0, 0, june1Tokyo, "1.0"}},
      {R"({"record_at":0,"date":"2024-06-01"})", {0, 0, june1Tokyo, "1.0"}},
      {R"({"record_at":5,"date":"2024-06-01"})", {0, 0, 5, "1.0"}},
      {R"({"date":"2024-6"})", {0, 0, 0, "1.0"}},
      {R"({"date":"2024-xx-01T00:00:00Z"})", {0, 0, 0, "1.0"}},
      {R"({"date":"2024-06-01-02"})", {0, 0, 0, "1.0"}},
      {R"({"date":"2024-02-30T00:00"})", {0, 0, 0, "1.0"}},
      {R"({"date":20240601123})", {0, 0, 0, "1.0"}},
      {R"({})", {0, 0, 0, "1.0"}},
      {R"([1])", {0, 0, 0, "1.0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(TrafficLog::fromJson(parse(c.json)), c.log);
  }
}

TEST(PanelTrafficLog, ListsReadEachEntryLeniently) {
  const auto logs = JsonCodec<std::vector<TrafficLog>>::read(parse(R"([{"u":"1"},{"upload":2}])"));
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_EQ(logs[0].u, 1);
  EXPECT_EQ(logs[1].u, 2);
  EXPECT_EQ(textOf(logs[0]), "TrafficLog(u: 1, d: 0, recordAt: 0, serverRate: 1.0)");
}

}  // namespace
}  // namespace qor
