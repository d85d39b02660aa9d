#include <QQuickItem>

#include "pages.h"
#include "scene.h"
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
      {QStringLiteral("gift-card"), shell::PageId::Home, signedIn(),
       [](Scene& s) {
         if (!s.openPage(shell::PageId::GiftCard)) return false;
         const bool shown =
             Scene::waitUntil([&] { return s.find(QStringLiteral("giftCardHeader")) != nullptr; }, 10000);
         settle(300);
         return shown;
       }},
      {QStringLiteral("gift-card-open"), shell::PageId::Home, signedIn(),
       [](Scene& s) {
         if (!s.openPage(shell::PageId::GiftCard)) return false;
         if (!Scene::waitUntil([&] { return s.find(QStringLiteral("giftCardHeader")) != nullptr; }, 10000))
           return false;
         if (!s.press(QStringLiteral("giftCardHeader"))) return false;
         const bool open = Scene::waitUntil([&] { return s.find(QStringLiteral("giftCardRedeem")) != nullptr; }, 5000);
         settle(300);
         return open;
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
         const bool held = Scene::waitUntil([&] { return model->recordsHeld() && !model->recordsLoading(); }, 10000);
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
