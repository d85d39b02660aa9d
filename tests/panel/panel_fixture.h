#pragma once
// Starts the local test panel as a real process and steers it; drives panel tasks
// to completion on the event loop, with a virtual clock where a test needs one.

#include <functional>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>

#include "base/async.h"
#include "base/clock.h"
#include "base/deployment.h"
#include "common/app_path.h"
#include "common/print.h"
#include "panel/api_service.h"
#include "panel/config_service.h"
#include "storage/preferences.h"

namespace qor::panel::testing {

// Runs the event loop until pred holds or realMs pass.
inline bool pumpUntil(const std::function<bool()>& pred, int realMs = 5000) {
  QElapsedTimer t;
  t.start();
  while (!pred()) {
    if (t.elapsed() > realMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

class TestPanelProcess {
 public:
  explicit TestPanelProcess(const QString& dialect = QStringLiteral("v2board")) {
    proc_.setProgram(qEnvironmentVariable("QOR_BIN_DIR", QStringLiteral(".")) + QStringLiteral("/qor_test_panel"));
    proc_.setArguments({QStringLiteral("--dialect"), dialect});
    proc_.start();
    QByteArray out;
    pumpUntil([&] {
      out += proc_.readAllStandardOutput();
      return out.contains('\n') || proc_.state() == QProcess::NotRunning;
    });
    port_ = out.mid(out.indexOf("on ") + 3).trimmed().toUShort();
  }
  ~TestPanelProcess() {
    proc_.kill();
    proc_.waitForFinished(2000);
  }
  // The panel goes away: what is sent to it from now on is refused.
  void stop() {
    proc_.kill();
    proc_.waitForFinished(2000);
  }
  quint16 port() const { return port_; }
  QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

  Json control(const QByteArray& method, const QString& path, const QByteArray& body = {}) {
    auto j = Json::parse(raw(method, path, body).body.toStdString(), nullptr, false);
    return j.is_discarded() ? Json() : j;
  }
  // A request as the panel answers it: the HTTP status and the body.
  struct Answer {
    int status = 0;
    QByteArray body;
    Json json() const {
      auto j = Json::parse(body.toStdString(), nullptr, false);
      return j.is_discarded() ? Json() : j;
    }
  };
  Answer raw(const QByteArray& method, const QString& path, const QByteArray& body = {},
             const QByteArray& authorization = {}) {
    QNetworkRequest r(QUrl(origin() + path));
    r.setRawHeader("content-type", "application/json");
    if (!authorization.isEmpty()) r.setRawHeader("authorization", authorization);
    QNetworkReply* reply = nam_.sendCustomRequest(r, method, body);
    pumpUntil([&] { return reply->isFinished(); });
    Answer a{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    reply->deleteLater();
    return a;
  }
  void fault(const Json& f) {
    control("POST", QStringLiteral("/_control/faults"), QByteArray::fromStdString(f.dump()));
  }
  void putObject(const QString& name, const Json& doc, const QString& form = QStringLiteral("plain")) {
    control("PUT", QStringLiteral("/_control/objects/%1?form=%2").arg(name, form),
            QByteArray::fromStdString(doc.dump()));
  }
  // The requests received whose path starts with prefix.
  Json requests(const QString& prefix = QString()) {
    Json out = Json::array();
    for (const auto& r : control("GET", QStringLiteral("/_control/requests")))
      if (toQString(r["path"].get<std::string>()).startsWith(prefix)) out.push_back(r);
    return out;
  }

 private:
  QProcess proc_;
  QNetworkAccessManager nam_;
  quint16 port_ = 0;
};

// One panel dialect of a parametrised test.
struct Dialect {
  const char* name;
  const char* prefix;  // of the panel's API paths
  // The panel's own texts, as its real server words them (where a test needs them).
  const char* badCodeText = nullptr;
  const char* wrongOldPasswordText = nullptr;
};

// A minimal valid remote configuration document.
inline Json remoteDocument(const std::vector<QString>& hosts, const QString& type = QStringLiteral("v2board")) {
  Json h = Json::array();
  for (const auto& e : hosts) h.push_back(toStd(e));
  return {{"host_source", "local"},
          {"Customer", ""},
          {"crisp", ""},
          {"InviteLink", ""},
          {"UpdateUrl", ""},
          {"Carousel", Json::array()},
          {"hosts", h},
          {"type", toStd(type)},
          {"SubscribeUa", "QorTest"}};
}

// A fresh home folder, preference store, configuration service and API service,
// with the deployment pointed at the given sources and resolver origin.
class PanelEnvironment {
 public:
  PanelEnvironment(const std::vector<QString>& sources, const QString& resolverOrigin) {
    AppPath::setHomeForTests(home_.path());
    Preferences::resetInstanceForTests();
    Json doc = deployment();
    Json s = Json::array();
    for (const auto& e : sources) s.push_back(toStd(e));
    doc["panel"]["configSources"] = s;
    doc["panel"]["dohResolvers"] = {
        {"aliDns", toStd(resolverOrigin)}, {"dohPub", toStd(resolverOrigin)}, {"cloudflare", toStd(resolverOrigin)}};
    setDeploymentForTests(doc);
    ConfigService::resetInstanceForTests();
    ApiService::resetInstanceForTests();
  }
  ~PanelEnvironment() {
    setDeploymentForTests(Json::object());
    AppPath::setHomeForTests(std::nullopt);
    Preferences::resetInstanceForTests();
  }

 private:
  QTemporaryDir home_;
};

// The warnings logged while it lives.
class WarningCapture {
 public:
  WarningCapture() {
    CommonPrint::setSink([this](LogLevel level, const QString& line) {
      if (level == LogLevel::warning) lines_ << line;
    });
  }
  ~WarningCapture() { CommonPrint::setSink({}); }
  // The warnings that contain part.
  QStringList containing(const QString& part) const { return lines_.filter(part); }

 private:
  QStringList lines_;
};

// Starts a task and gives a handle to its outcome.
template <class T>
struct Running {
  async::Shared<T> outcome;
  bool done() const { return outcome.isSettled(); }
  typename async::Shared<T>::Value value() const {
    EXPECT_TRUE(done() && outcome.peek().has_value());
    return outcome.peek().value_or(typename async::Shared<T>::Value{});
  }
  std::exception_ptr error() const {
    std::exception_ptr e;
    auto s = outcome;
    [](async::Shared<T> o, std::exception_ptr& out) -> QCoro::Task<> {
      try {
        co_await o;
      } catch (...) {
        out = std::current_exception();
      }
    }(s, e);
    return e;
  }
};
template <class T>
Running<T> start(QCoro::Task<T> task) {
  return Running<T>{async::share(std::move(task))};
}

// Runs a task to its end on real time (no virtual clock needed).
template <class T>
T await(QCoro::Task<T> task, int realMs = 10000) {
  auto r = start(std::move(task));
  EXPECT_TRUE(pumpUntil([&] { return r.done(); }, realMs));
  if (auto e = r.error()) std::rethrow_exception(e);
  if constexpr (!std::is_void_v<T>) return r.value();
}

inline QString failureMessage(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const PanelFailure& f) {
    return f.message;
  } catch (const HttpError& h) {
    return h.message;
  } catch (const std::exception& x) {
    return QString::fromUtf8(x.what());
  }
}

}  // namespace qor::panel::testing
