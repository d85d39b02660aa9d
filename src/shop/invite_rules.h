#pragma once
// The invitation page's rules without a window: the invite link of a code, the text
// a copy puts on the clipboard, the statistics tiles, the name a saved QR picture is
// offered under, the click guards and the transfer amount check.

#include <QtGlobal>
#include <optional>
#include <vector>

#include <QString>

namespace qor::shop {

// What an invite link is built from: the remote configuration (when one is loaded)
// and the panel API base in use.
struct InviteLinkSource {
  bool hasConfig = false;
  bool ppanel = false;  // the configuration declares a ppanel panel
  QString inviteLink;   // the configuration's own link base; may be empty
  std::optional<QString> apiBaseUrl;
};

// The link that invites with `code`: the configuration's link base when it has one,
// else the API host's web address with the registration page; the bare code when
// neither is known.
QString inviteLinkFor(const QString& code, const InviteLinkSource& source);

// What copying a code puts on the clipboard: the link when the configuration has a
// link base, else the bare code; none without a configuration.
std::optional<QString> inviteCopyText(const QString& code, const InviteLinkSource& source);

// The four statistics tiles; a panel list shorter than four reads the missing
// entries as 0.
struct InviteStats {
  qint64 invited = 0;
  qint64 totalCents = 0;
  qint64 pendingCents = 0;
  qint64 ratePercent = 0;
};
InviteStats inviteStatsFrom(const std::vector<qint64>& stat);

// The file name a saved QR picture of `code` is offered under: "invite_code_", the
// code with every character outside [A-Za-z0-9_-] replaced by "_" (at most
// kMaxCodeInFileName of them), ".png". The code comes from the panel: it must not
// name a folder or a hidden file.
inline constexpr int kMaxCodeInFileName = 64;
QString inviteImageFileName(const QString& code);

// Accepts one action at most every `intervalMs` (monotonic time of qor::clock()):
// `tooSoon` asks, `record` marks an accepted one.
class ActionGuard {
 public:
  explicit ActionGuard(qint64 intervalMs) : intervalMs_(intervalMs) {}
  bool tooSoon() const;
  void record();

 private:
  qint64 intervalMs_;
  std::optional<qint64> lastMs_;
};
inline constexpr qint64 kCreateCodeIntervalMs = 3000;
inline constexpr qint64 kMoneyClickIntervalMs = 2000;
// Fewer codes than this: a new one may be created.
inline constexpr int kMaxInviteCodes = 10;

// A typed transfer amount checked against the commission balance (hundredths).
enum class TransferCheck { ok, noAmount, overBalance };
struct TransferAmount {
  TransferCheck check = TransferCheck::noAmount;
  qint64 cents = 0;  // rounded half away from zero; set when ok
};
TransferAmount checkTransferAmount(const QString& text, qint64 commissionCents);

}  // namespace qor::shop
