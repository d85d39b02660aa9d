// The public-IP check and the plain download of a text document by address.

#include "base/async.h"
#include "base/deployment.h"
#include "panel/panel_log.h"
#include "panel/request.h"

namespace qor::panel {

namespace {

using Reader = IpInfo (*)(const Json&);

// The answer shape of each service of the deployment's list, in its order.
constexpr Reader kReaders[] = {&IpInfo::fromCountryCodeJson, &IpInfo::fromCcJson,    &IpInfo::fromCountryCodeJson,
                               &IpInfo::fromCcJson,          &IpInfo::fromQueryJson, &IpInfo::fromCountryCodeJson,
                               &IpInfo::fromCountryJson};

struct IpService {
  QString url;
  Reader reader;
};

std::vector<IpService> ipServices() {
  const QStringList urls = deploymentTexts("panel.ipInfoServices");
  std::vector<IpService> out;
  for (int i = 0; i < urls.size() && i < int(std::size(kReaders)); ++i) out.push_back({urls[i], kReaders[i]});
  return out;
}

struct IpRace {
  async::Shared<Result<IpInfo>> outcome;
  int failures = 0;
  int services = 0;
};

QCoro::Task<> askIpService(HttpClient* client, IpService service, std::shared_ptr<CancelToken> cancel,
                           std::shared_ptr<IpRace> race) {
  std::optional<IpInfo> info;
  bool cancelled = false;
  try {
    HttpRequest r;
    r.path = service.url;
    r.cancelToken = cancel;
    auto answer = co_await async::withTimeout(client->send(std::move(r)), Request::kIpCheckLimitMs);
    if (!answer) {
      panelWarn(QStringLiteral("checkIp error time limit"));
    } else if (answer->status == 200 && !answer->raw.isEmpty()) {
      if (!answer->body.is_object()) throw std::runtime_error("invalid json");
      info = service.reader(answer->body);
    } else {
      panelLog(QStringLiteral("checkIp data empty"));
    }
  } catch (const HttpError& e) {
    cancelled = e.kind == HttpErrorKind::cancel;
    if (!cancelled) panelWarn(QStringLiteral("checkIp error ") + e.text());
  } catch (const std::exception& e) {
    panelWarn(QStringLiteral("checkIp error ") + QString::fromUtf8(e.what()));
  }
  if (race->outcome.isSettled()) co_return;
  if (info) {
    race->outcome.resolve(Result<IpInfo>::success(std::move(*info)));
    co_return;
  }
  ++race->failures;
  if (cancelled)
    race->outcome.resolve(Result<IpInfo>::error(QStringLiteral("cancelled")));
  else if (race->failures == race->services)
    race->outcome.resolve(Result<IpInfo>::success(std::nullopt));
}

}  // namespace

QCoro::Task<Result<IpInfo>> Request::checkIp(std::shared_ptr<CancelToken> cancel) {
  if (!cancel) cancel = std::make_shared<CancelToken>();
  const auto services = ipServices();
  if (services.empty()) co_return Result<IpInfo>::success(std::nullopt);
  auto race = std::make_shared<IpRace>();
  race->services = int(services.size());
  for (const auto& service : services) askIpService(general_.get(), service, cancel, race);
  const Result<IpInfo> outcome = co_await race->outcome;
  // The requests still running stop here; their late outcomes are ignored.
  cancel->cancel(QStringLiteral("cancelled"));
  co_return outcome;
}

QCoro::Task<HttpResponse> Request::getTextResponseForUrl(QString url) {
  HttpRequest r;
  r.path = url;
  r.setHeader("Accept", "text/plain, */*");
  HttpResponse resp = co_await proxied_->send(std::move(r));
  resp.body = resp.raw.isEmpty() ? Json() : Json(toStd(QString::fromUtf8(resp.raw)));
  co_return resp;
}

}  // namespace qor::panel
