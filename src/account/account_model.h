#pragma once
// The account ("My") page's view model: the user and subscription records on show,
// kept from the state cells; the loading, error and empty states; the user card's
// values; the support menu with its badges; and what each press does. The page's
// QML only lays these out.

#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include "account/account_rules.h"
#include "account/gift_card.h"
#include "state/cell.h"
#include "state/container.h"
#include "view/page_model.h"

namespace qor::account {

class AccountModel : public qor::view::PageModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int phase READ phase NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  Q_PROPERTY(bool emailVisible READ emailVisible NOTIFY changed)
  // The user card.
  Q_PROPERTY(QString shownEmail READ shownEmail NOTIFY changed)
  Q_PROPERTY(QString avatarLetter READ avatarLetter NOTIFY changed)
  Q_PROPERTY(QString planName READ planName NOTIFY changed)
  Q_PROPERTY(QString expiryText READ expiryText NOTIFY changed)
  Q_PROPERTY(bool attention READ attention NOTIFY changed)
  Q_PROPERTY(bool balanceShown READ balanceShown NOTIFY changed)
  Q_PROPERTY(QString balanceText READ balanceText NOTIFY changed)
  Q_PROPERTY(QString trafficText READ trafficText NOTIFY changed)
  Q_PROPERTY(double usageRatio READ usageRatio NOTIFY changed)
  Q_PROPERTY(int usageTone READ usageTone NOTIFY changed)
  Q_PROPERTY(QString percentText READ percentText NOTIFY changed)
  Q_PROPERTY(bool percentOnBar READ percentOnBar NOTIFY changed)
  Q_PROPERTY(bool devicesShown READ devicesShown NOTIFY changed)
  Q_PROPERTY(QString devicesText READ devicesText NOTIFY changed)
  Q_PROPERTY(bool resetDateShown READ resetDateShown NOTIFY changed)
  Q_PROPERTY(QString resetDateText READ resetDateText NOTIFY changed)
  Q_PROPERTY(bool shopShown READ shopShown NOTIFY changed)
  Q_PROPERTY(bool renewShown READ renewShown NOTIFY changed)
  Q_PROPERTY(QString renewText READ renewText NOTIFY changed)
  Q_PROPERTY(bool resetShown READ resetShown NOTIFY changed)
  Q_PROPERTY(bool buyShown READ buyShown NOTIFY changed)
  // The support menu: {entry, icon, title, badgeCount, badgeDot, trailingText, card}; `card`
  // marks the gift card, which the menu shows inline. Told only when a row changes, so
  // that the rows on show (the card's field among them) stay as they are otherwise.
  Q_PROPERTY(QVariantList supportEntries READ supportEntryRows NOTIFY supportEntriesChanged)
  Q_PROPERTY(qor::account::GiftCardModel* giftCard READ giftCard CONSTANT)

 public:
  enum Phase { Loading, Failed, NoMessage, Content };
  Q_ENUM(Phase)
  enum Tone { PrimaryTone, WarningTone, ErrorTone };
  Q_ENUM(Tone)
  enum Entry {
    Orders,
    TrafficDetail,
    Tickets,
    CustomerService,
    Website,
    Group,
    Invite,
    Knowledge,
    GiftCard,
    ChangePassword,
    Tools
  };
  Q_ENUM(Entry)

  explicit AccountModel(QObject* parent = nullptr);
  // Tests give their own container.
  explicit AccountModel(state::Container* container, QObject* parent = nullptr);
  ~AccountModel() override;

  int phase() const;
  QString errorText() const { return error_.value_or(QString()); }
  bool loading() const { return loading_; }
  bool emailVisible() const { return emailVisible_; }
  QString shownEmail() const { return card().shownEmail; }
  QString avatarLetter() const { return card().avatarLetter; }
  QString planName() const { return card().planName; }
  QString expiryText() const { return card().expiryText; }
  bool attention() const { return card().attention; }
  bool balanceShown() const { return card().balanceText.has_value(); }
  QString balanceText() const { return card().balanceText.value_or(QString()); }
  QString trafficText() const;
  double usageRatio() const { return card().ratio; }
  int usageTone() const { return int(card().tone); }
  QString percentText() const { return card().percentText; }
  bool percentOnBar() const { return card().percentOnBar; }
  bool devicesShown() const { return card().devicesShown; }
  QString devicesText() const { return card().devicesText; }
  bool resetDateShown() const { return card().resetDateShown; }
  QString resetDateText() const { return card().resetDateText; }
  bool shopShown() const { return card().shopShown; }
  bool renewShown() const { return card().renewShown; }
  QString renewText() const { return card().renewText; }
  bool resetShown() const { return card().resetShown; }
  bool buyShown() const { return card().buyShown; }
  QVariantList supportEntryRows() const { return entryRows_; }
  GiftCardModel* giftCard() { return &giftCard_; }
  std::vector<SupportEntry> entries() const;
  const std::optional<UserInfo>& user() const { return user_; }
  const std::optional<SubscribeInfo>& subscription() const { return sub_; }

  // The refresh button, pull to refresh and Retry: a forced load with the loading state.
  Q_INVOKABLE void refresh();
  Q_INVOKABLE void toggleEmail();
  // The error view's Logout: the session-expiry road, without a question.
  Q_INVOKABLE void leaveExpired();
  // The logout card: asks, then ends the session and leaves only the sign-in page.
  Q_INVOKABLE void logout();
  // A support entry was pressed on the page `from` lies in.
  Q_INVOKABLE void activate(int entry, QObject* from);
  // The card's shop buttons; each does nothing while the shop is off.
  Q_INVOKABLE void renew(QObject* from);
  Q_INVOKABLE void resetTraffic(QObject* from);
  Q_INVOKABLE void buy();
  // The top-up page closed with this result: a payment brings the new records in.
  Q_INVOKABLE void topUpClosed(const QVariant& result);

  QCoro::Task<> fetchData(bool immediate, bool silent);
  QCoro::Task<> runLogout();
  QCoro::Task<bool> runLink(LinkKind kind);

 signals:
  void changed();
  void supportEntriesChanged();

 private:
  UserCard card() const;
  // The remote configuration the page reads now; none while none is loaded.
  std::shared_ptr<const RemoteConfig> remote() const;
  void loadDataIfNeeded();
  void updateSubscriptionStatus();
  void setLoading(bool loading, std::optional<QString> error);
  QVariantList entryRows() const;
  void updateEntryRows();

  std::vector<state::Subscription> watches_;
  std::optional<UserInfo> user_;
  std::optional<SubscribeInfo> sub_;
  bool loading_ = true;
  std::optional<QString> error_;
  bool emailVisible_ = true;
  QVariantList entryRows_;
  GiftCardModel giftCard_;
};

}  // namespace qor::account
