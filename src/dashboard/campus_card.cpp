#include "dashboard/campus_card.h"

#include "actions/app_actions_install.h"
#include "engine/campus.h"
#include "l10n/app_localizations.h"
#include "storage/preferences.h"
#include "view/view_context.h"

namespace qor::dashboard {

namespace {

struct LineEntry {
  const char* line;
  const char* key;
};
constexpr LineEntry kLines[] = {
    {"auto", "campusOperatorAuto"},
    {"telecom", "campusOperatorTelecom"},
    {"unicom", "campusOperatorUnicom"},
    {"mobile", "campusOperatorMobile"},
};

engine::CampusNetwork* appCampus() {
  actions::AppActions* actions = view::ViewContext::instance().appActions();
  return actions ? actions->campus() : nullptr;
}

// A call of the mode, looked up when it is made: the application may be gone.
template <class Call>
std::function<QCoro::Task<bool>()> campusCall(Call call) {
  return [call]() -> QCoro::Task<bool> {
    engine::CampusNetwork* campus = appCampus();
    if (!campus) co_return false;
    co_return co_await call(*campus);
  };
}

}  // namespace

QStringList campusLines() {
  QStringList out;
  for (const auto& e : kLines) out << QString::fromLatin1(e.line);
  return out;
}

QString campusLineKey(const QString& line) {
  for (const auto& e : kLines)
    if (line == QLatin1String(e.line)) return QString::fromLatin1(e.key);
  return QString::fromLatin1(kLines[0].key);
}

std::shared_ptr<CampusSink> appCampusSink() {
  auto sink = std::make_shared<CampusSink>();
  sink->isEnabled = campusCall([](engine::CampusNetwork& c) { return c.isEnabled(); });
  sink->enable = campusCall([](engine::CampusNetwork& c) { return c.enable(); });
  sink->disable = campusCall([](engine::CampusNetwork& c) { return c.disable(); });
  sink->refresh = campusCall([](engine::CampusNetwork& c) { return c.refreshHostsIfEnabled(); });
  sink->readLine = []() -> QCoro::Task<QString> {
    co_return (co_await Preferences::instance().getString(kCampusLineKey)).value_or(QString());
  };
  sink->writeLine = [](QString line) -> QCoro::Task<> {
    co_await Preferences::instance().setString(kCampusLineKey, line);
  };
  return sink;
}

CampusCardModel::CampusCardModel(QObject* parent) : view::PageModel(parent), sink_(appCampusSink()) { load(); }

CampusCardModel::CampusCardModel(std::shared_ptr<CampusSink> sink, QObject* parent)
    : view::PageModel(nullptr, nullptr, parent), sink_(std::move(sink)) {
  load();
}

void CampusCardModel::tell(const QString& text, bool error) const {
  if (sink_->notify)
    sink_->notify(text, error);
  else
    notify(text, error);
}

void CampusCardModel::load() {
  spawn([this](view::Alive alive) -> QCoro::Task<> {
    auto sink = sink_;
    bool on = false;
    QString line;
    try {
      if (sink->isEnabled) on = co_await sink->isEnabled();
      if (sink->readLine) line = co_await sink->readLine();
    } catch (...) {
      // Unreadable: the card shows the mode off on the automatic line.
    }
    // A switch pressed meanwhile tells the state itself.
    if (!alive || busy()) co_return;
    enabled_ = on;
    if (campusLines().contains(line)) line_ = line;
    emit changed();
  });
}

void CampusCardModel::setEnabled(bool on) {
  if (busy() || !sink_->enable || !sink_->disable || on == enabled_) return;
  run([this, on](view::Alive alive) { return turn(std::move(alive), on); });
}

QCoro::Task<> CampusCardModel::turn(view::Alive alive, bool on) {
  auto sink = sink_;
  bool ok = true;
  try {
    if (on)
      co_await sink->enable();
    else
      co_await sink->disable();
  } catch (...) {
    ok = false;
  }
  bool now = on == ok;  // what the mode should be in after the call
  try {
    if (sink->isEnabled) now = co_await sink->isEnabled();
  } catch (...) {
  }
  if (!alive) co_return;
  const auto& t = l10n();
  tell(ok ? (on ? t.campusNetworkEnabled() : t.campusNetworkDisabled())
          : (on ? t.campusNetworkEnableFailed() : t.campusNetworkDisableFailed()),
       !ok);
  enabled_ = now;
  emit changed();
}

void CampusCardModel::chooseLine(const QString& line) {
  if (!campusLines().contains(line) || line == line_) return;
  line_ = line;
  emit changed();
  const bool on = enabled_;
  spawn([line, on, sink = sink_](view::Alive) -> QCoro::Task<> {
    try {
      if (sink->writeLine) co_await sink->writeLine(line);
      if (on && sink->refresh) co_await sink->refresh();
    } catch (...) {
      // The choice stays shown; the mode keeps the hosts it had.
    }
  });
}

}  // namespace qor::dashboard
