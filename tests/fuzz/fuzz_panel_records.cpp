// Panel answers read as the records of both dialects, and the ppanel envelopes.

#include "fuzz_support.h"
#include "models/panel/remote_config.h"
#include "models/panel/shop.h"
#include "models/panel/support.h"
#include "models/panel/user.h"
#include "panel/ppanel_adapters.h"

using namespace qor;

namespace {

// The fold over the comma operator calls tryFromJson once per type, left to right, and drops each
// result: readAll<Plan, Order>(j) reads j as a Plan, then as an Order.
template <typename... R>
void readAll(const Json& j) {
  ((void)tryFromJson<R>(j), ...);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto j = fuzz::json(data, size);
  // Input that does not parse, such as a lone {, gives none instead of an exception and ends the
  // run here.
  if (!j) return 0;
  // The same document is tried as each type whatever its shape; no result is compared, so a fault
  // shows as a crash or an escaping exception.
  readAll<UserInfo, UserInfoResponse, SubscribeInfo, SubscribeResponse, Plan, PlanResponse, PlanDetail, Order,
          OrderResponse, OrderDetail, PaymentMethod, Ticket, TicketMessage, InviteCode, InviteCodeResponse,
          CommissionRecord, CommissionRecordsResponse, KnowledgeItem, KnowledgeListResponse, KnowledgeDetail,
          TrafficLog, RemoteConfig>(*j);
  (void)panel::PpanelAdapters::failureMessage(*j);
  (void)panel::PpanelAdapters::listFromEnvelope(*j);
  (void)panel::PpanelAdapters::mapFromEnvelope(*j);
  (void)panel::PpanelAdapters::siteConfigDataToLegacyCommConfig(*j);
  (void)panel::PpanelAdapters::parseEmailWhitelistSuffix(*j, nullptr);
  (void)panel::PpanelAdapters::decodeCaptchaImage(*j);
  (void)panel::PpanelAdapters::subscribeEnvelopeFromRow(*j, QStringLiteral("http://127.0.0.1:1/api/"), std::nullopt);
  (void)panel::PpanelAdapters::resolveSubscribeUrl(QStringLiteral("http://127.0.0.1:1/api/"), *j, *j);
  (void)panel::PpanelAdapters::optionalUrl(*j);
  return 0;
}
