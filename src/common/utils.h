#pragma once
// Text helpers shared by services and views.

#include <optional>
#include <stdexcept>

#include <QString>

#include "l10n/locale.h"

namespace qor {

namespace StringExtension {
// True when the text starts with "http://", "https://" or "ftp://" (letter case counts).
bool isUrl(const QString& text);
// True when the text ends with ".svg" (letter case counts).
bool isSvg(const QString& text);
}  // namespace StringExtension

namespace PlatformFileExt {
// The text after the last "." of a file name; empty when there is none, when the only
// "." starts the name, or when the name ends with ".".
QString extension(const QString& fileName);
}  // namespace PlatformFileExt

// A compared version part that is not a decimal integer.
class VersionFormatError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

namespace Utils {

// A key unique within the run: the clock's microseconds and 8 random letters a-z.
QString id();

// -1, 0 or 1. Each version is cut at its first "+"; the first three "."-parts are
// compared as integers in order (a missing part counts 0), then the number after "+"
// (0 when none); the first difference decides. Throws VersionFormatError when a part
// the comparison reaches is not a decimal integer: "1.5.0-rc1" is newer than "1.4.9"
// but cannot be compared with "1.5.0".
int compareVersions(const QString& a, const QString& b);

// "en" -> language; "zh_CN" -> language and country; "zh_Hant_TW" -> language,
// script and country; none or any other shape -> none. The parts are kept as written.
std::optional<lang::LocaleId> getLocaleForString(const std::optional<QString>& text);

// The file name a content-disposition header names: the percent-decoded part after
// "''" of filename*, else filename, else none.
std::optional<QString> getFileNameForDisposition(const std::optional<QString>& header);

// "name" -> "name(1)"; "name(41)" -> "name(42)", for counters of any length.
QString getOverwriteLabel(const QString& label);

// 20 to 200 characters, each an ASCII letter or digit or a CJK ideograph at even odds.
QString generateRandomString();

// The export file name of the logs: "qor.apps_<yyyy-MM-dd>.log" of today.
QString logFile();

// The effective delay-test URL: the user's when it is a URL, else the remote one
// when it is, else the build default (the deployment's default test URL unless given).
QString resolveTestUrl(const std::optional<QString>& remoteTestUrl, const std::optional<QString>& userTestUrl,
                       const std::optional<QString>& buildDefault = std::nullopt);

}  // namespace Utils

// True when the error's text names a plan that no longer exists, in Chinese or in the
// current language.
bool isSubscriptionPlanNotExistError(const QString& errorText);
bool isSubscriptionPlanNotExistError(const std::exception& error);

// A plan's transfer allowance: zeroText for 0; "<n> GB" when the panel counts
// gigabytes; the traffic format of a byte count on a ppanel panel.
QString formatPlanTransferEnable(double transferEnable, bool isPpanel, const QString& zeroText);

}  // namespace qor
