#pragma once
// The account page's decisions without a window: what the user card shows for a
// user and a subscription, the support menu's entries for a remote configuration,
// the texts of failed loads, the change-password checks and where the site and group
// links lead.

#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "models/panel/remote_config.h"
#include "models/panel/user.h"

namespace qor::account {

// The local part cut to its first character and the first domain label to its last:
// "alice@mail.example.com" gives "a****l.example.com". A text without exactly one "@"
// stays as it is.
QString maskEmail(const QString& email);
// Bytes as gigabytes (2^30) with two decimals: "1.50 GB".
QString formatTrafficGb(qint64 bytes);
// Whole days from now to the expiry, truncated toward zero (12 h either side is 0);
// 0 without an expiry.
qint64 daysLeft(std::optional<qint64> expiredAt, qint64 nowMs);
// "Infinite" without an expiry, "Expired" once it passed, else the local date yyyy-MM-dd.
QString formatExpiredAt(std::optional<qint64> expiredAt, qint64 nowMs);
// Whether the subscription is offered a traffic reset: a known plan, an expiry still
// ahead and little or no traffic left.
bool resetTrafficDue(const SubscribeInfo* info, qint64 nowMs);

// Two catalogue words as one title: side by side in the languages written without
// spaces between words (Chinese, Japanese), a space between them in the others.
QString joinWords(const QString& first, const QString& second, const QString& locale);

// How the traffic figures are coloured: the primary colour, orange above 70 % and the
// error colour above 90 %.
enum class UsageTone { Primary, Warning, Error };
UsageTone usageTone(double ratio);

struct UserCard {
  QString email;         // unmasked
  QString shownEmail;    // masked while the address is hidden
  QString avatarLetter;  // the address's first character in upper case, "?" without one
  QString planName;
  bool hasPlan = false;  // a plan id other than 0
  QString expiryText;
  bool attention = false;  // expiring within 7 days or expired: the error colours
  std::optional<QString> balanceText;
  QString usedText;
  QString totalText;
  double ratio = 0;  // 0..1
  UsageTone tone = UsageTone::Primary;
  QString percentText;        // "72%"
  bool percentOnBar = false;  // above 85 %: white with a shadow over the bar
  bool devicesShown = false;
  QString devicesText;  // "2 / 3", "2 / Unlimited"
  bool resetDateShown = false;
  QString resetDateText;
  bool shopShown = false;  // the buttons row
  bool renewShown = false;
  QString renewText;
  bool resetShown = false;
  bool buyShown = false;
};

// The card for the records on show; storeShown: the remote configuration's shop is on.
UserCard userCard(const UserInfo& user, const SubscribeInfo& sub, bool emailVisible, bool storeShown, qint64 nowMs);

// The shop is on unless a loaded remote configuration turns `Store` off.
bool storeShown(const RemoteConfig* config);

// The support menu's entries, in order.
enum class SupportEntry {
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
  Tools,
};
std::vector<SupportEntry> supportEntries(const RemoteConfig* config, bool mobile);

// Where a link entry leads: its address, or the text of why it cannot be opened.
enum class LinkKind { Website, Group };
struct LinkTarget {
  QString url;
  QString failure;
};
LinkTarget linkTarget(const RemoteConfig* config, LinkKind kind);

// The change-password checks; none when the field is fine. They check what the panel
// client sends, the text without its outer white space (so six spaces are no
// password); lengths are counted in UTF-16 units. The confirmation must repeat the
// new password exactly as typed.
std::optional<QString> currentPasswordError(const QString& current);
std::optional<QString> newPasswordError(const QString& next);
std::optional<QString> confirmPasswordError(const QString& confirm, const QString& next);

}  // namespace qor::account
