#pragma once
// Which customer-service chat the remote configuration selects, for every button
// that opens one (the account page's support menu, the sign-in toolbar).

#include <optional>

#include <QString>

namespace qor::actions {

enum class ChatService { none, crisp, chatwoot, salesmartly };

// What the launcher does for a customer-service value.
struct ChatChoice {
  ChatService service = ChatService::none;
  // none: the message key to tell instead ("onlineCustomerServiceDesc",
  // "chatwootConfigFormatError" or "salesmartlyConfigFormatError").
  QString messageKey;
  QString baseUrl;       // chatwoot
  QString websiteToken;  // chatwoot
  QString url;           // salesmartly: the chat page as configured
  QString websiteId;     // crisp: the value trimmed
};

// Chooses by the value's prefix ("chatwoot://", "salesmartly://", compared without
// regard to case; anything else not blank is a crisp website id). The parts keep
// the case they were written in. None (no configuration held) counts as empty.
ChatChoice chooseChat(const std::optional<QString>& value);

}  // namespace qor::actions
