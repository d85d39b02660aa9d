#pragma once
// The checks and value rules of the settings rows and dialogs: what an input dialog
// refuses (and with which message), the guard interval's limits, the port form's
// rules, the masks of the hosts page and the editing of the excluded Wi-Fi list.
// Each check answers the message to show, or an empty text when the input passes.
// `SettingRules` hands them to the rows in QML.

#include <optional>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace qor::views::rules {

// The dialogs' length limits, in characters.
inline constexpr int kDnsListenMaxLength = 255;
inline constexpr int kFakeIpRangeMaxLength = 64;
inline constexpr int kGeoipCodeMaxLength = 16;
inline constexpr int kBypassEntryMaxLength = 512;
inline constexpr int kSsidMaxLength = 32;
inline constexpr int kGuardIntervalMin = 5;
inline constexpr int kGuardIntervalMax = 600;
inline constexpr int kPortMin = 1024;
inline constexpr int kPortMax = 49151;
inline constexpr int kDefaultMixedPort = 7892;

// A decimal whole number, optionally signed, blanks at both ends allowed; none for
// anything else (also for one outside the range of int).
std::optional<int> parseWholeNumber(const QString& text);

// Refuses only an empty text (blanks pass).
QString checkRequired(const QString& text, const QString& label);
// Empty, then not a whole number. Zero and negative numbers pass.
QString checkWholeNumber(const QString& text, const QString& label);
// Empty, then not a whole number, then outside 5..600 (both bounds pass).
QString checkGuardInterval(const QString& text);
// Empty, then not starting with "http://", "https://" or "ftp://" (case matters).
QString checkTestUrl(const QString& text);

// The port form's five fields in order: mixed, port, SOCKS, redirect, transparent.
inline constexpr int kPortFieldCount = 5;
QString portLabel(int index);
// The field's message: empty, not a number, outside 1024..49151, or equal (both
// trimmed) to the text of any of the other four fields, shown or not.
QString checkPort(const QStringList& texts, int index);

// The hosts page's masks.
QString maskDomain(const QString& domain);
QString maskIp(const QString& address);

// The Wi-Fi name dialog: `editing` is the name being edited, or none when adding.
// Refuses a name that is empty or longer than 32 characters once trimmed, and one
// already in the list other than the one being edited.
QString checkSsid(const QString& text, const std::vector<QString>& list, const std::optional<QString>& editing);
// The list after the dialog gave `text` back: its distinct entries in order, without
// the edited name, and the new name at the end. None when nothing changes (the name
// edited to itself).
std::optional<std::vector<QString>> addOrUpdateSsid(const std::vector<QString>& list, const QString& text,
                                                    const std::optional<QString>& editing);
// The entry at `from` taken out and put in at `to`, counted with it removed.
std::vector<QString> reorder(std::vector<QString> list, int from, int to);

}  // namespace qor::views::rules

namespace qor::views {

class SettingRules : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(int dnsListenMaxLength READ dnsListenMaxLength CONSTANT)
  Q_PROPERTY(int fakeIpRangeMaxLength READ fakeIpRangeMaxLength CONSTANT)
  Q_PROPERTY(int geoipCodeMaxLength READ geoipCodeMaxLength CONSTANT)
  Q_PROPERTY(int bypassEntryMaxLength READ bypassEntryMaxLength CONSTANT)
  Q_PROPERTY(int ssidMaxLength READ ssidMaxLength CONSTANT)

 public:
  static SettingRules* create(QQmlEngine*, QJSEngine*);

  int dnsListenMaxLength() const { return rules::kDnsListenMaxLength; }
  int fakeIpRangeMaxLength() const { return rules::kFakeIpRangeMaxLength; }
  int geoipCodeMaxLength() const { return rules::kGeoipCodeMaxLength; }
  int bypassEntryMaxLength() const { return rules::kBypassEntryMaxLength; }
  int ssidMaxLength() const { return rules::kSsidMaxLength; }

  Q_INVOKABLE QString checkRequired(const QString& text, const QString& label) const {
    return rules::checkRequired(text, label);
  }
  Q_INVOKABLE QString checkKeepAlive(const QString& text) const;
  Q_INVOKABLE QString checkGuardInterval(const QString& text) const { return rules::checkGuardInterval(text); }
  Q_INVOKABLE QString checkTestUrl(const QString& text) const { return rules::checkTestUrl(text); }
  Q_INVOKABLE QString maskDomain(const QString& domain) const { return rules::maskDomain(domain); }
  Q_INVOKABLE QString maskIp(const QString& address) const { return rules::maskIp(address); }

 private:
  explicit SettingRules(QObject* parent = nullptr) : QObject(parent) {}
};

}  // namespace qor::views
