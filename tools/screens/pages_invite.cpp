#include <QQuickItem>

#include "pages.h"
#include "actions/action_cells.h"
#include "actions/app_actions.h"
#include "scene.h"
#include "state/container.h"
#include "shop/invite_model.h"

namespace qor::screens {

namespace {

// The invitation page once its data is in.
shop::InviteModel* loadedInvite(Scene& s, const QString& pageName = QStringLiteral("invitePage")) {
  shop::InviteModel* model = nullptr;
  const bool loaded = Scene::waitUntil(
      [&] {
        QQuickItem* page = s.find(pageName);
        model = page ? page->findChild<shop::InviteModel*>() : nullptr;
        return model && !model->loading() && model->hasData() && model->hasUser();
      },
      15000);
  return loaded ? model : nullptr;
}

// The invitation page opened from the home page, as the account page opens it.
shop::InviteModel* openInvite(Scene& s) { return s.openPage(shell::PageId::Invite) ? loadedInvite(s) : nullptr; }

// Presses a control of the loaded invitation page and waits for what it opens.
OpenStep pressOnInvite(const char* control, const char* opens) {
  return [control, opens](Scene& s) {
    if (!openInvite(s)) return false;
    QQuickItem* button = nullptr;
    if (!Scene::waitUntil([&] { return (button = s.find(QLatin1String(control))) && button->isEnabled(); }, 10000))
      return false;
    if (!Scene::press(button)) return false;
    const bool shown = Scene::waitUntil([&] { return s.find(QLatin1String(opens)) != nullptr; }, 10000);
    settle(300);
    return shown;
  };
}

}  // namespace

std::vector<Page> invitePages() {
  return {
      // The account page whose remote configuration offers gift cards: the card inline
      // in the support menu.
      {QStringLiteral("account-gift-card"),
       shell::PageId::Home,
       signedIn(),
       {},
       [](state::Container& c) {
         auto config = std::make_shared<RemoteConfig>();
         if (const auto current = c.read(actions::remoteConfigProvider)) *config = *current;
         config->exchange = 1;
         c.set(actions::remoteConfigProvider, std::shared_ptr<const RemoteConfig>(config));
         actions::NavigationAction::toPage(c, PageLabel::profile);
       }},
      {QStringLiteral("invite"), shell::PageId::Home, signedIn(),
       [](Scene& s) {
         const bool loaded = openInvite(s) != nullptr;
         settle(300);
         return loaded;
       }},
      // The commission page: the invitation page opened on its records tab.
      {QStringLiteral("invite-records"), shell::PageId::Home, signedIn(),
       [](Scene& s) {
         shop::InviteModel* model =
             s.openPage(shell::PageId::Commission) ? loadedInvite(s, QStringLiteral("commissionPage")) : nullptr;
         if (!model) return false;
         model->setCurrentTab(1);
         const bool held =
             Scene::waitUntil([&] { return model->recordsHeld() && !model->records()->loading(); }, 10000);
         settle(300);
         return held;
       }},
      {QStringLiteral("invite-qr"), shell::PageId::Home, signedIn(),
       pressOnInvite("inviteQr_QORDEMO1", "inviteQrDialog")},
      {QStringLiteral("invite-withdraw"), shell::PageId::Home, signedIn(),
       pressOnInvite("inviteWithdraw", "withdrawDialog")},
      {QStringLiteral("invite-transfer"), shell::PageId::Home, signedIn(),
       pressOnInvite("inviteTransfer", "transferDialog")},
  };
}

}  // namespace qor::screens
