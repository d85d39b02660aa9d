/*
 * Parses the customer-service value into a ChatChoice. chooseChat() strips a known prefix and
 * fills the matching service's fields, and a value it cannot use becomes a choice with service
 * none and a message key.
 */
#include "actions/customer_service.h"

#include <QStringList>

namespace qor::actions {

namespace {
using namespace Qt::Literals::StringLiterals;

ChatChoice told(const char* key) {
  ChatChoice c;
  c.messageKey = QString::fromLatin1(key);
  return c;
}

ChatChoice chatwootChoice(const QString& rest) {
  QStringList parts = rest.split(u'/');
  // A value that names its own scheme ("chatwoot://https://host/token") keeps it:
  // the split leaves the scheme and an empty part in front of the host.
  QString scheme = u"https://"_s;
  if (parts.size() >= 3 && (parts[0] == u"https:"_s || parts[0] == u"http:"_s) && parts[1].isEmpty()) {
    scheme = parts[0] + u"//"_s;
    parts = parts.mid(2);
  }
  if (parts.size() < 2 || parts[0].isEmpty()) return told("chatwootConfigFormatError");
  ChatChoice c;
  c.service = ChatService::chatwoot;
  c.baseUrl = scheme + parts[0];
  c.websiteToken = parts.mid(1).join(u'/');
  return c;
}

}  // namespace

ChatChoice chooseChat(const std::optional<QString>& value) {
  static const QString kChatwoot = u"chatwoot://"_s;
  static const QString kSalesmartly = u"salesmartly://"_s;
  if (!value || value->isEmpty()) return told("onlineCustomerServiceDesc");
  const QString& v = *value;
  if (v.startsWith(kChatwoot, Qt::CaseInsensitive)) return chatwootChoice(v.mid(kChatwoot.size()));
  if (v.startsWith(kSalesmartly, Qt::CaseInsensitive)) {
    const QString url = v.mid(kSalesmartly.size());
    if (url.isEmpty()) return told("salesmartlyConfigFormatError");
    ChatChoice c;
    c.service = ChatService::salesmartly;
    c.url = url;
    return c;
  }
  const QString id = v.trimmed();
  // A value made of blanks passes the empty test above and is caught here after trimming.
  if (id.isEmpty()) return told("onlineCustomerServiceDesc");
  ChatChoice c;
  c.service = ChatService::crisp;
  c.websiteId = id;
  return c;
}

}  // namespace qor::actions
