#pragma once
// Conversions of the ppanel support and content rows into the v2board shapes the
// rest of the client reads: tickets with their messages, knowledge articles grouped
// by category, announcements as notices, and traffic statistics as traffic logs.

#include <optional>

#include "base/record.h"

namespace qor::panel::PpanelAdapters {

// --- Tickets --------------------------------------------------------------------
// ppanel status to the legacy one: 0-2 kept, 3 processed (2), 4 and above closed (1), below 0 pending.
qint64 mapTicketStatus(qint64 status);
bool followIsFromUser(const Json& follow);
// 1 when the last message of a pending ticket came from the service, else 0.
qint64 inferTicketReplyStatus(const Json& row);
Json followRowToLegacyMessage(const Json& follow, qint64 ticketId, qint64 userId);
Json ticketRowToLegacyJson(const Json& row);

// --- Knowledge articles ---------------------------------------------------------
inline constexpr const char* kDefaultDocumentCategory = "默认";
QString documentCategory(const Json& row);
Json documentRowToLegacyKnowledgeItem(const Json& row);
Json documentToLegacyKnowledgeDetail(const Json& row, const QString& language);
// Category name to its shown entries, categories in first-use order, entries newest first.
Json documentsEnvelopeToLegacyKnowledgeData(const Json& body);

// --- Notices --------------------------------------------------------------------
inline constexpr const char* kClientNoticeTag = "Orvex";
Json announcementRowToLegacyNoticeJson(const Json& row);
std::vector<Json> announcementRowsFromEnvelope(const Json& body);

// --- Traffic --------------------------------------------------------------------
Json trafficLogMapFromRow(const Json& row);
std::vector<Json> trafficLogMapsFromTrafficStatsResponse(const Json& body);

}  // namespace qor::panel::PpanelAdapters
