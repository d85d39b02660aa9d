#pragma once
// Support tickets, invitations, commissions, knowledge-base articles and the
// per-day traffic log of the panel. Tickets and invite codes are read strictly;
// the knowledge and traffic readers are lenient.

#include <optional>
#include <vector>

#include <QString>

#include "base/ordered_map.h"
#include "base/record.h"
#include "models/panel/lenient.h"

namespace qor {

struct TicketMessage {
  QOR_RECORD(TicketMessage)
  qint64 id = 0;
  qint64 userId = 0;
  qint64 ticketId = 0;
  QString message;
  qint64 createdAt = 0;
  qint64 updatedAt = 0;
  bool isMe = false;  // written by the signed-in user

  static constexpr auto fields() {
    using I = Int64Field;
    return std::tuple{QOR_FIELD(id, "id").with<I>(),
                      QOR_FIELD(userId, "user_id").with<I>(),
                      QOR_FIELD(ticketId, "ticket_id").with<I>(),
                      QOR_FIELD(message, "message"),
                      QOR_FIELD(createdAt, "created_at").with<I>(),
                      QOR_FIELD(updatedAt, "updated_at").with<I>(),
                      QOR_FIELD(isMe, "is_me")};
  }
  static TicketMessage fromJson(const Json& j) { return qor::fromJson<TicketMessage>(j); }
  Json toJson() const { return qor::toJson(*this); }
};

struct Ticket {
  QOR_RECORD(Ticket)
  qint64 id = 0;
  qint64 userId = 0;
  QString subject;
  qint64 level = 0;        // 0 low, 1 medium, 2 high
  qint64 status = 0;       // 0 pending, 1 closed, 2 processed
  qint64 replyStatus = 0;  // 1 on a pending ticket: a reply the user has not read
  qint64 createdAt = 0;
  qint64 updatedAt = 0;
  std::optional<std::vector<TicketMessage>> messages;  // none when the answer carries none

  static constexpr auto fields() {
    using I = Int64Field;
    return std::tuple{QOR_FIELD(id, "id").with<I>(),
                      QOR_FIELD(userId, "user_id").with<I>(),
                      QOR_FIELD(subject, "subject"),
                      QOR_FIELD(level, "level").with<I>(),
                      QOR_FIELD(status, "status").with<I>(),
                      QOR_FIELD(replyStatus, "reply_status").with<I>(),
                      QOR_FIELD(createdAt, "created_at").with<I>(),
                      QOR_FIELD(updatedAt, "updated_at").with<I>(),
                      QOR_FIELD(messages, "message")};
  }
  // Throws JsonReadError for any value of the wrong JSON kind.
  static Ticket fromJson(const Json& j) { return qor::fromJson<Ticket>(j); }
  Json toJson() const { return qor::toJson(*this); }
  QString statusText() const;
  QString levelText() const;
};

struct InviteCode {
  QOR_RECORD(InviteCode)
  qint64 id = 0;
  qint64 userId = 0;
  QString code;
  qint64 status = 0;
  qint64 pv = 0;  // view count
  qint64 createdAt = 0;
  qint64 updatedAt = 0;

  static constexpr auto fields() {
    using I = Int64Field;
    return std::tuple{QOR_FIELD(id, "id").with<I>(),
                      QOR_FIELD(userId, "user_id").with<I>(),
                      QOR_FIELD(code, "code"),
                      QOR_FIELD(status, "status").with<BoolToIntConverter>(),
                      QOR_FIELD(pv, "pv").with<I>(),
                      QOR_FIELD(createdAt, "created_at").with<I>(),
                      QOR_FIELD(updatedAt, "updated_at").with<I>()};
  }
  static InviteCode fromJson(const Json& j) { return qor::fromJson<InviteCode>(j); }
  Json toJson() const { return qor::toJson(*this); }
};

struct InviteCodeResponse {
  QOR_RECORD(InviteCodeResponse)
  std::vector<InviteCode> codes;
  // 0 invited users, 1 total commission, 2 pending commission, 3 commission rate in percent.
  std::vector<qint64> stat;

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(codes, "codes").defaultsTo(&requiredKey<std::vector<InviteCode>>),
                      QOR_FIELD(stat, "stat").with<ListOf<Int64Field>>().defaultsTo(&requiredKey<std::vector<qint64>>)};
  }
  // Throws unless `codes` is a list of invite codes and `stat` a list of numbers.
  static InviteCodeResponse fromJson(const Json& j) { return qor::fromJson<InviteCodeResponse>(j); }
  Json toJson() const { return qor::toJson(*this); }
};

struct CommissionRecord {
  QOR_RECORD(CommissionRecord)
  qint64 id = 0;
  QString tradeNo;
  qint64 orderAmount = 0;
  qint64 getAmount = 0;  // the commission earned
  qint64 createdAt = 0;

  static constexpr auto fields() {
    using I = BoolToIntConverter;
    return std::tuple{QOR_FIELD(id, "id").with<I>(), QOR_FIELD(tradeNo, "trade_no"),
                      QOR_FIELD(orderAmount, "order_amount").with<I>(), QOR_FIELD(getAmount, "get_amount").with<I>(),
                      QOR_FIELD(createdAt, "created_at").with<I>()};
  }
  static CommissionRecord fromJson(const Json& j) { return qor::fromJson<CommissionRecord>(j); }
  Json toJson() const { return qor::toJson(*this); }
};

struct CommissionRecordsResponse {
  QOR_RECORD(CommissionRecordsResponse)
  std::vector<CommissionRecord> data;
  qint64 total = 0;  // records on the panel, not only those in `data`

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(data, "data").defaultsTo(&requiredKey<std::vector<CommissionRecord>>),
                      QOR_FIELD(total, "total").with<BoolToIntConverter>()};
  }
  static CommissionRecordsResponse fromJson(const Json& j) { return qor::fromJson<CommissionRecordsResponse>(j); }
  Json toJson() const { return qor::toJson(*this); }
};

struct KnowledgeItem {
  QOR_RECORD_NOEQ(KnowledgeItem)
  qint64 id = 0;
  QString category;
  QString title;
  std::optional<qint64> updatedAt;

  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(id, "id").with<panel::LenientIntOrZero>(),
                      QOR_FIELD(category, "category").with<panel::TextOrTextForm>(),
                      QOR_FIELD(title, "title").with<panel::TextOrTextForm>(),
                      QOR_FIELD(updatedAt, "updated_at").with<panel::LenientInt>()};
  }
  static KnowledgeItem fromJson(const Json& j) { return qor::fromJson<KnowledgeItem>(j); }
  Json toJson() const { return qor::toJson(*this); }
};

using KnowledgeCategories = OrderedMap<std::vector<KnowledgeItem>>;

namespace panel {
// The entries of an object whose values are lists, in document order; other
// entries are skipped and anything but an object gives no categories.
struct KnowledgeCategoryMap {
  static KnowledgeCategories read(const Json& j);
  static Json write(const KnowledgeCategories& v) { return JsonCodec<KnowledgeCategories>::write(v); }
};
}  // namespace panel

struct KnowledgeListResponse {
  QOR_RECORD_NOEQ(KnowledgeListResponse)
  KnowledgeCategories data;  // category name to its articles, both in the panel's order

  static constexpr auto fields() { return std::tuple{QOR_FIELD(data, "data").with<panel::KnowledgeCategoryMap>()}; }
  // Throws JsonReadError when a category list holds an element that is not an object.
  static KnowledgeListResponse fromJson(const Json& j) { return qor::fromJson<KnowledgeListResponse>(j); }
  Json toJson() const { return qor::toJson(*this); }
};

struct KnowledgeDetail {
  QOR_RECORD_NOEQ(KnowledgeDetail)
  qint64 id = 0;
  QString language;
  QString category;
  QString title;
  QString body;  // HTML
  std::optional<qint64> sort;
  std::optional<qint64> show;
  std::optional<qint64> createdAt;
  std::optional<qint64> updatedAt;

  static constexpr auto fields() {
    using T = panel::TextOrTextForm;
    using O = panel::LenientInt;
    return std::tuple{QOR_FIELD(id, "id").with<panel::LenientIntOrZero>(),
                      QOR_FIELD(language, "language").with<T>(),
                      QOR_FIELD(category, "category").with<T>(),
                      QOR_FIELD(title, "title").with<T>(),
                      QOR_FIELD(body, "body").with<T>(),
                      QOR_FIELD(sort, "sort").with<O>(),
                      QOR_FIELD(show, "show").with<O>(),
                      QOR_FIELD(createdAt, "created_at").with<O>(),
                      QOR_FIELD(updatedAt, "updated_at").with<O>()};
  }
  static KnowledgeDetail fromJson(const Json& j) { return qor::fromJson<KnowledgeDetail>(j); }
  Json toJson() const { return qor::toJson(*this); }
};

struct KnowledgeDetailResponse {
  QOR_RECORD_NOEQ(KnowledgeDetailResponse)
  KnowledgeDetail data;
  static constexpr auto fields() {
    return std::tuple{QOR_FIELD(data, "data").defaultsTo(&requiredKey<KnowledgeDetail>)};
  }
  // Throws unless `data` is an object.
  static KnowledgeDetailResponse fromJson(const Json& j) { return qor::fromJson<KnowledgeDetailResponse>(j); }
  Json toJson() const { return qor::toJson(*this); }
};

// The traffic of one day, from either panel's key names.
struct TrafficLog {
  QOR_RECORD(TrafficLog)
  qint64 u = 0;
  qint64 d = 0;
  // Unix seconds as the panel gives it, milliseconds when taken from a date
  // (a magnitude of 100,000,000,000 or more is milliseconds); 0 when unknown.
  qint64 recordAt = 0;
  QString serverRate = QStringLiteral("1.0");  // shown followed by "x"

  static constexpr auto fields() {
    using I = panel::LenientIntOrZero;
    return std::tuple{QOR_FIELD(u, "u").with<I>(), QOR_FIELD(d, "d").with<I>(),
                      QOR_FIELD(recordAt, "record_at").with<I>(),
                      QOR_FIELD(serverRate, "server_rate").with<panel::TextOrTextForm>()};
  }
  // Never fails; a time that cannot be read leaves `recordAt` 0.
  static TrafficLog fromJson(const Json& j);
};

template <>
struct JsonCodec<TrafficLog> {
  static TrafficLog read(const Json& j) { return TrafficLog::fromJson(j); }
  static Json write(const TrafficLog& v) { return toJson(v); }
};

}  // namespace qor
