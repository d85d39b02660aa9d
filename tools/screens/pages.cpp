#include "pages.h"

#include "panel/panel_cells.h"
#include "state/cells/app_state_cells.h"

namespace qor::screens {

namespace {
// The dashboard signed in and started, with a valid subscription or without one,
// and with the engine running or not.
std::function<void(state::Container&)> dashboardState(bool valid, bool running) {
  return [valid, running](state::Container& c) {
    c.set(state::initProvider, true);
    c.set(state::coreStatusProvider, CoreStatus::connected);
    c.set(panel::subscriptionStatusProvider, panel::SubscriptionStatus{valid, QString()});
    c.set(state::runTimeProvider, running ? std::optional<qint64>(3723000) : std::nullopt);
    auto traffic = std::make_shared<FixedList<Traffic>>(AppState::kTrafficsCapacity);
    if (running) traffic->add(Traffic{24576, 1572864});
    c.set(state::trafficsProvider, traffic);
  };
}
}  // namespace

const std::vector<Page>& pages() {
  static const std::vector<Page> all = {
      {QStringLiteral("kit-gallery"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Kit/gallery/KitGallery.qml"))},
      {QStringLiteral("rich-notice"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Screens/RichNoticePage.qml"))},
      {QStringLiteral("kit-dialog"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Kit/gallery/FrameDialogGallery.qml"))},
      {QStringLiteral("kit-sheet"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Kit/gallery/FrameSheetGallery.qml"))},
      {QStringLiteral("kit-menu"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Kit/gallery/FrameMenuGallery.qml"))},
      {QStringLiteral("kit-display"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Kit/gallery/DisplayGallery.qml"))},
      {QStringLiteral("kit-controls"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Kit/gallery/ControlsGallery.qml"))},
      {QStringLiteral("kit-list-input"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Kit/gallery/ListInputGallery.qml"))},
      {QStringLiteral("login"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Account/qml/LoginPage.qml")), QStringLiteral("v2board")},
      {QStringLiteral("register-v2board"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Account/qml/RegisterPage.qml")), QStringLiteral("v2board")},
      {QStringLiteral("register-ppanel"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Account/qml/RegisterPage.qml")), QStringLiteral("ppanel")},
      {QStringLiteral("reset-password"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Account/qml/ResetPasswordPage.qml")), QStringLiteral("v2board")},
      {QStringLiteral("home"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Home/qml/HomePage.qml"))},
      {QStringLiteral("dashboard-unavailable"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Dashboard/qml/DashboardPage.qml")), {}, dashboardState(false, false)},
      {QStringLiteral("dashboard-ready"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Dashboard/qml/DashboardPage.qml")), {}, dashboardState(true, false)},
      {QStringLiteral("dashboard-running"), QUrl(QStringLiteral("qrc:/qt/qml/Qor/Dashboard/qml/DashboardPage.qml")), {}, dashboardState(true, true)},
  };
  return all;
}

}  // namespace qor::screens
