#include <QQuickItem>

#include "pages.h"
#include "scene.h"
#include "shop/invite_model.h"

namespace qor::screens {

namespace {

// The invitation page once its data is in.
shop::InviteModel* loadedInvite(Scene& s) {
  shop::InviteModel* model = nullptr;
  const bool loaded = Scene::waitUntil(
      [&] {
        QQuickItem* page = s.find(QStringLiteral("invitePage"));
        model = page ? page->findChild<shop::InviteModel*>() : nullptr;
        return model && !model->loading() && model->hasData() && model->hasUser();
      },
      15000);
  return loaded ? model : nullptr;
}

// Presses a control of the loaded invitation page and waits for what it opens.
OpenStep pressOnInvite(const char* control, const char* opens) {
  return [control, opens](Scene& s) {
    if (!loadedInvite(s)) return false;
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
      {QStringLiteral("gift-card"), shell::PageId::GiftCard, signedIn()},
      {QStringLiteral("gift-card-open"), shell::PageId::GiftCard, signedIn(),
       [](Scene& s) {
         if (!Scene::waitUntil([&] { return s.find(QStringLiteral("giftCardHeader")) != nullptr; }, 10000)) return false;
         if (!s.press(QStringLiteral("giftCardHeader"))) return false;
         const bool open = Scene::waitUntil([&] { return s.find(QStringLiteral("giftCardRedeem")) != nullptr; }, 5000);
         settle(200);
         return open;
       }},
      {QStringLiteral("invite"), shell::PageId::Invite, signedIn(),
       [](Scene& s) {
         const bool loaded = loadedInvite(s) != nullptr;
         settle(200);
         return loaded;
       }},
      {QStringLiteral("invite-records"), shell::PageId::Invite, signedIn(),
       [](Scene& s) {
         shop::InviteModel* model = loadedInvite(s);
         if (!model) return false;
         model->setCurrentTab(1);
         const bool held = Scene::waitUntil([&] { return model->recordsHeld() && !model->recordsLoading(); }, 10000);
         settle(200);
         return held;
       }},
      {QStringLiteral("invite-qr"), shell::PageId::Invite, signedIn(), pressOnInvite("inviteQr_QORDEMO1", "inviteQrDialog")},
      {QStringLiteral("invite-withdraw"), shell::PageId::Invite, signedIn(), pressOnInvite("inviteWithdraw", "withdrawDialog")},
      {QStringLiteral("invite-transfer"), shell::PageId::Invite, signedIn(), pressOnInvite("inviteTransfer", "transferDialog")},
  };
}

}  // namespace qor::screens
