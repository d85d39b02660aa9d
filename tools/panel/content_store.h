#pragma once
// What the test panel keeps for the support and content routes: tickets with their
// messages, knowledge articles in two languages, notices, the unpaid-order count and
// the operator's update and More-link documents. Tickets keep the v2board status
// (0 pending, 1 closed, 2 processed); the ppanel routes show their own numbers.

#include <utility>
#include <vector>

#include <QString>

#include "base/record.h"

namespace qor::testpanel {

struct StoredMessage {
  qint64 id = 0;
  bool fromUser = true;
  QString text;
  qint64 createdAt = 0;
};

struct StoredTicket {
  qint64 id = 0;
  QString email;  // the owner
  QString subject;
  int level = 0;
  int status = 0;
  qint64 createdAt = 0;
  qint64 updatedAt = 0;
  std::vector<StoredMessage> messages;
};

struct ContentStore {
  std::vector<StoredTicket> tickets;
  qint64 nextTicketId = 1;
  qint64 nextMessageId = 1;
  // Rows with id, language, category, title, body, show, sort, created_at, updated_at and
  // tags, in the order the panel lists them.
  Json articles = Json::array();
  // Rows with id, title, content, show, img_url, tags, pinned, popup, created_at, updated_at.
  Json notices = Json::array();
  int unpaidOrders = 1;
  int invitedUsers = 0;

  // Seeded content dated relative to now (Unix seconds).
  void reset(qint64 now);
  StoredTicket* ticket(qint64 id, const QString& owner);
  void addMessage(StoredTicket& t, bool fromUser, const QString& text, qint64 now);
};

// The update document and the More-link document that the seeded state publishes
// in object storage, by object path.
std::vector<std::pair<QString, Json>> seededDocuments(const QString& origin);

}  // namespace qor::testpanel
