// Which chat a customer-service value selects.

#include <gtest/gtest.h>

#include "actions/customer_service.h"

using namespace qor::actions;
using namespace Qt::Literals::StringLiterals;

// Each row is one configuration value with the full set of fields it must produce, so a field that
// ought to stay empty is checked as strictly as a filled one.
TEST(ChatLauncher, TheValueChoosesTheChat) {
  struct Case {
    std::optional<QString> value;
    ChatService service;
    QString message, baseUrl, token, url, websiteId;
  };
  const QString desc = u"onlineCustomerServiceDesc"_s;
  const Case cases[] = {
      {std::nullopt, ChatService::none, desc, {}, {}, {}, {}},
      {u""_s, ChatService::none, desc, {}, {}, {}, {}},
      {u"   "_s, ChatService::none, desc, {}, {}, {}, {}},
      {u"  site-42 "_s, ChatService::crisp, {}, {}, {}, {}, u"site-42"_s},
      {u"CHATWOOT://Chat.Example.COM/TokEN"_s,
       ChatService::chatwoot,
       {},
       u"https://Chat.Example.COM"_s,
       u"TokEN"_s,
       {},
       {}},
      {u"chatwoot://chat.example.com"_s, ChatService::none, u"chatwootConfigFormatError"_s, {}, {}, {}, {}},
      {u"chatwoot://chat.example.com/"_s, ChatService::chatwoot, {}, u"https://chat.example.com"_s, u""_s, {}, {}},
      {u"chatwoot://chat.example.com:8443/a/b"_s,
       ChatService::chatwoot,
       {},
       u"https://chat.example.com:8443"_s,
       u"a/b"_s,
       {},
       {}},
      {u"chatwoot://http://127.0.0.1:3000/tok"_s,
       ChatService::chatwoot,
       {},
       u"http://127.0.0.1:3000"_s,
       u"tok"_s,
       {},
       {}},
      {u"salesmartly://https://chat.example.com/w?id=1"_s,
       ChatService::salesmartly,
       {},
       {},
       {},
       u"https://chat.example.com/w?id=1"_s,
       {}},
      {u"SalesMartly:///x"_s, ChatService::salesmartly, {}, {}, {}, u"/x"_s, {}},
      {u"salesmartly://"_s, ChatService::none, u"salesmartlyConfigFormatError"_s, {}, {}, {}, {}},
  };
  for (const auto& k : cases) {
    const auto c = chooseChat(k.value);
    // Names the row in a failure message, since a null value has no text to print.
    const QString name = k.value.value_or(u"<none>"_s);
    EXPECT_EQ(c.service, k.service) << name.toStdString();
    EXPECT_EQ(c.messageKey, k.message) << name.toStdString();
    EXPECT_EQ(c.baseUrl, k.baseUrl) << name.toStdString();
    EXPECT_EQ(c.websiteToken, k.token) << name.toStdString();
    EXPECT_EQ(c.url, k.url) << name.toStdString();
    EXPECT_EQ(c.websiteId, k.websiteId) << name.toStdString();
  }
}
