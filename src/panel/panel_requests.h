#pragma once
// Small pieces the endpoint files of the panel client share: form bodies, the
// v2board `message` and `data` readers, and running an operation under the error
// mapping with its fallback text.

#include <initializer_list>
#include <optional>
#include <utility>

#include <QUrl>

#include "models/panel/lenient.h"
#include "panel/api_service.h"

namespace qor::panel::requests {

inline QByteArray formOf(std::initializer_list<std::pair<const char*, QString>> fields) {
  QByteArray out;
  for (const auto& [k, v] : fields) {
    if (!out.isEmpty()) out += '&';
    out += QByteArray(k) + '=' + QUrl::toPercentEncoding(v);
  }
  return out;
}

// A form POST whose every status is an answer.
inline HttpRequest formPost(QString path, QByteArray form) {
  HttpRequest r;
  r.method = "POST";
  r.path = std::move(path);
  r.setHeader("Content-Type", "application/x-www-form-urlencoded");
  r.body = std::move(form);
  r.acceptAnyStatus = true;
  return r;
}

// A v2board refusal's own text: `message` only.
inline std::optional<QString> messageMember(const Json& body) {
  if (!body.is_object()) return std::nullopt;
  auto it = body.find("message");
  if (it == body.end() || it->is_null()) return std::nullopt;
  return textForm(*it);
}

inline bool hasData(const Json& body) {
  if (!body.is_object()) return false;
  auto it = body.find("data");
  return it != body.end() && !it->is_null();
}

// Statuses of 500 and above are failures of the request; anything below is an answer.
inline void failOnServerStatus(const HttpResponse& resp) {
  if (resp.status >= 500)
    throw HttpError(HttpErrorKind::badResponse,
                    QStringLiteral("The request returned an invalid status code of %1.").arg(resp.status), resp);
}

// Records the fetch as the pending one of its kind and clears it when done, if it
// still is the pending one.
template <class T, class Start>
QCoro::Task<T> runAsPending(std::shared_ptr<async::Shared<T>>& slot, Start start) {
  auto mine = std::make_shared<async::Shared<T>>();
  slot = mine;
  try {
    mine->resolve(co_await start());
  } catch (...) {
    mine->reject(std::current_exception());
  }
  if (slot == mine) slot.reset();
  co_return co_await *mine;
}

// Runs an operation and maps what it throws with the operation's fallback.
template <class T, class Op>
QCoro::Task<T> mapped(const ApiService& api, QString fallback, Op op) {
  std::exception_ptr failure;
  std::optional<async::detail::Stored<T>> value;
  try {
    if constexpr (std::is_void_v<T>) {
      co_await op();
      value.emplace();
    } else {
      value = co_await op();
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) std::rethrow_exception(api.handleError(failure, fallback));
  if constexpr (!std::is_void_v<T>) co_return std::move(*value);
}

}  // namespace qor::panel::requests
