/*
 * Pairs each enumeration with a QOR_ENUM table, from which the templates in base/enum.h derive
 * text, JSON reading and indexes. An entry of two parts uses its identifier as JSON name too; a
 * third part gives a JSON name of its own. The compiler does not check that a table is complete,
 * so a new enumerator needs its entry as well: without one, enumIndex gives -1 and the name
 * functions an empty text. Two inline helpers turn table names into engine texts, and the platform
 * query stands apart from the tables.
 */
#pragma once
// The closed value sets that settings, engine configuration, runtime records,
// rules, actions and views share. Declaration order matters where a list is
// built by walking the values or an index selects one.

#include <optional>

#include <QString>

#include "base/enum.h"

namespace qor {

// --- Engine settings and engine data -------------------------------------

enum class Mode { rule, global, direct };
// With no third part, enumJsonName gives "rule", the same as enumName, while enumText gives
// "Mode.rule".
QOR_ENUM(Mode, {Mode::rule, "rule"}, {Mode::global, "global"}, {Mode::direct, "direct"});

enum class LogLevel { debug, info, warning, error, silent };
// Runs from the most detailed level to none, so enumIndex gives debug 0 and silent 4.
QOR_ENUM(LogLevel, {LogLevel::debug, "debug"}, {LogLevel::info, "info"}, {LogLevel::warning, "warning"},
         {LogLevel::error, "error"}, {LogLevel::silent, "silent"});

enum class TunStack { gvisor, system, mixed };
QOR_ENUM(TunStack, {TunStack::gvisor, "gvisor"}, {TunStack::system, "system"}, {TunStack::mixed, "mixed"});

enum class FindProcessMode { always, off };
// always is 0, so a value-initialised FindProcessMode means always, not off.
QOR_ENUM(FindProcessMode, {FindProcessMode::always, "always"}, {FindProcessMode::off, "off"});

enum class DnsMode { normal, fakeIp, redirHost, hosts };
// The identifier and the JSON name differ for two values: enumFromJson takes "fake-ip" and throws
// on "fakeIp", which enumFromName finds instead.
QOR_ENUM(DnsMode, {DnsMode::normal, "normal", "normal"}, {DnsMode::fakeIp, "fakeIp", "fake-ip"},
         {DnsMode::redirHost, "redirHost", "redir-host"}, {DnsMode::hosts, "hosts", "hosts"});

// The JSON name is also the engine's text for the controller address.
enum class ExternalControllerStatus { close, open };
// A read must pass the very text that externalControllerValue gives out: enumFromJson throws on
// "open", because that is the identifier and not the JSON name. Changing the JSON name therefore
// also changes which saved texts can be read back.
QOR_ENUM(ExternalControllerStatus, {ExternalControllerStatus::close, "close", ""},
         {ExternalControllerStatus::open, "open", "127.0.0.1:9090"});
inline QString externalControllerValue(ExternalControllerStatus s) {
  const auto v = enumJsonName(s);
  // The length is passed along because a string_view does not promise a terminating zero.
  return QString::fromUtf8(v.data(), qsizetype(v.size()));
}

enum class GeodataLoader { standard, memconservative };
QOR_ENUM(GeodataLoader, {GeodataLoader::standard, "standard"}, {GeodataLoader::memconservative, "memconservative"});

// Index selects the key in the engine's geo-data URL map ("mmdb", "asn", "geoip", "geosite").
enum class GeoResource { MMDB, ASN, GEOIP, GEOSITE };
// enumIndex returns the position in this table, not the enumerator's number, so the table must
// keep the order of the enumeration: ASN is second in both and gives 1. The names are upper case
// and the map's keys lower case, so enumJsonName does not give the key.
QOR_ENUM(GeoResource, {GeoResource::MMDB, "MMDB"}, {GeoResource::ASN, "ASN"}, {GeoResource::GEOIP, "GEOIP"},
         {GeoResource::GEOSITE, "GEOSITE"});

// The JSON name is also the group kind's configuration text.
enum class GroupType { Selector, URLTest, Fallback, LoadBalance, Relay };
// The configuration text cannot be worked out from the identifier by changing case: Selector pairs
// with "select" and URLTest with "url-test".
QOR_ENUM(GroupType, {GroupType::Selector, "Selector", "select"}, {GroupType::URLTest, "URLTest", "url-test"},
         {GroupType::Fallback, "Fallback", "fallback"}, {GroupType::LoadBalance, "LoadBalance", "load-balance"},
         {GroupType::Relay, "Relay", "relay"});

enum class CoreEventType { log, delay, request, loaded, crash, geoUpdate };
// enumFromJson throws EnumNameError on an event name outside this table; enumFromJsonName gives
// nullopt instead, for a caller that has to carry on.
QOR_ENUM(CoreEventType, {CoreEventType::log, "log"}, {CoreEventType::delay, "delay"},
         {CoreEventType::request, "request"}, {CoreEventType::loaded, "loaded"}, {CoreEventType::crash, "crash"},
         {CoreEventType::geoUpdate, "geoUpdate"});

// --- Application settings --------------------------------------------------

enum class RouteMode { bypassPrivate, config };
QOR_ENUM(RouteMode, {RouteMode::bypassPrivate, "bypassPrivate"}, {RouteMode::config, "config"});

enum class AccessControlMode { acceptSelected, rejectSelected };
QOR_ENUM(AccessControlMode, {AccessControlMode::acceptSelected, "acceptSelected"},
         {AccessControlMode::rejectSelected, "rejectSelected"});

enum class AccessSortType { none, name, time };
// none comes first, so index 0 and a value-initialised AccessSortType both mean none.
QOR_ENUM(AccessSortType, {AccessSortType::none, "none"}, {AccessSortType::name, "name"},
         {AccessSortType::time, "time"});

enum class ProxiesType { tab, list };
QOR_ENUM(ProxiesType, {ProxiesType::tab, "tab"}, {ProxiesType::list, "list"});

enum class ProxiesSortType { none, delay, name };
// Indexes do not carry over from AccessSortType: index 1 is delay here and name there.
QOR_ENUM(ProxiesSortType, {ProxiesSortType::none, "none"}, {ProxiesSortType::delay, "delay"},
         {ProxiesSortType::name, "name"});

enum class ProxiesLayout { loose, standard, tight };
QOR_ENUM(ProxiesLayout, {ProxiesLayout::loose, "loose"}, {ProxiesLayout::standard, "standard"},
         {ProxiesLayout::tight, "tight"});

enum class ProxyCardType { expand, shrink, min };
QOR_ENUM(ProxyCardType, {ProxyCardType::expand, "expand"}, {ProxyCardType::shrink, "shrink"},
         {ProxyCardType::min, "min"});

enum class ProxiesIconStyle { none, standard, icon };
// The text "standard" also names a value of GeodataLoader, ProxiesLayout and OverwriteType; the
// type given to enumFromJson decides which one is meant.
QOR_ENUM(ProxiesIconStyle, {ProxiesIconStyle::none, "none"}, {ProxiesIconStyle::standard, "standard"},
         {ProxiesIconStyle::icon, "icon"});

// --- Rules and profiles ----------------------------------------------------

enum class RuleTarget { DIRECT, REJECT, MATCH };
// Reads are case-exact, so "DIRECT" is a RuleTarget, while "direct" is found only as a Mode.
QOR_ENUM(RuleTarget, {RuleTarget::DIRECT, "DIRECT"}, {RuleTarget::REJECT, "REJECT"}, {RuleTarget::MATCH, "MATCH"});

enum class RuleScene { added, disabled, custom };
QOR_ENUM(RuleScene, {RuleScene::added, "added"}, {RuleScene::disabled, "disabled"}, {RuleScene::custom, "custom"});

enum class OverwriteType { standard, script, custom };
QOR_ENUM(OverwriteType, {OverwriteType::standard, "standard"}, {OverwriteType::script, "script"},
         {OverwriteType::custom, "custom"});

enum class ProfileType { file, url };
QOR_ENUM(ProfileType, {ProfileType::file, "file"}, {ProfileType::url, "url"});

// Rule-line parsing takes the first action in this order whose keyword matches.
enum class RuleAction {
  // Some keywords begin with another one: DOMAIN starts DOMAIN-SUFFIX, and IP-CIDR starts
  // IP-CIDR6. Wherever a text could match more than one, this order settles the result, so moving
  // a value can change what a line is parsed as.
  DOMAIN,
  DOMAIN_SUFFIX,
  DOMAIN_KEYWORD,
  DOMAIN_REGEX,
  GEOSITE,
  IP_CIDR,
  IP_CIDR6,
  IP_SUFFIX,
  IP_ASN,
  GEOIP,
  SRC_GEOIP,
  SRC_IP_ASN,
  SRC_IP_CIDR,
  SRC_IP_SUFFIX,
  DST_PORT,
  SRC_PORT,
  IN_PORT,
  IN_TYPE,
  IN_USER,
  IN_NAME,
  PROCESS_PATH,
  PROCESS_PATH_REGEX,
  PROCESS_NAME,
  PROCESS_NAME_REGEX,
  UID,
  NETWORK,
  DSCP,
  RULE_SET,
  // The upper case is needed: and, or and not in lower case are operator spellings in C++ and
  // cannot name enumerators.
  AND,
  OR,
  NOT,
  SUB_RULE,
  // Being last, it is reached only after each other keyword has failed to match.
  MATCH
};
// The JSON names keep the underscore: enumFromJson takes "DOMAIN_SUFFIX" and throws on
// "DOMAIN-SUFFIX", the form that ruleActionKeyword produces. A walk over enumEntries follows this
// table, so its order has to stay in step with the enumeration.
QOR_ENUM(RuleAction, {RuleAction::DOMAIN, "DOMAIN"}, {RuleAction::DOMAIN_SUFFIX, "DOMAIN_SUFFIX"},
         {RuleAction::DOMAIN_KEYWORD, "DOMAIN_KEYWORD"}, {RuleAction::DOMAIN_REGEX, "DOMAIN_REGEX"},
         {RuleAction::GEOSITE, "GEOSITE"}, {RuleAction::IP_CIDR, "IP_CIDR"}, {RuleAction::IP_CIDR6, "IP_CIDR6"},
         {RuleAction::IP_SUFFIX, "IP_SUFFIX"}, {RuleAction::IP_ASN, "IP_ASN"}, {RuleAction::GEOIP, "GEOIP"},
         {RuleAction::SRC_GEOIP, "SRC_GEOIP"}, {RuleAction::SRC_IP_ASN, "SRC_IP_ASN"},
         {RuleAction::SRC_IP_CIDR, "SRC_IP_CIDR"}, {RuleAction::SRC_IP_SUFFIX, "SRC_IP_SUFFIX"},
         {RuleAction::DST_PORT, "DST_PORT"}, {RuleAction::SRC_PORT, "SRC_PORT"}, {RuleAction::IN_PORT, "IN_PORT"},
         {RuleAction::IN_TYPE, "IN_TYPE"}, {RuleAction::IN_USER, "IN_USER"}, {RuleAction::IN_NAME, "IN_NAME"},
         {RuleAction::PROCESS_PATH, "PROCESS_PATH"}, {RuleAction::PROCESS_PATH_REGEX, "PROCESS_PATH_REGEX"},
         {RuleAction::PROCESS_NAME, "PROCESS_NAME"}, {RuleAction::PROCESS_NAME_REGEX, "PROCESS_NAME_REGEX"},
         {RuleAction::UID, "UID"}, {RuleAction::NETWORK, "NETWORK"}, {RuleAction::DSCP, "DSCP"},
         {RuleAction::RULE_SET, "RULE_SET"}, {RuleAction::AND, "AND"}, {RuleAction::OR, "OR"}, {RuleAction::NOT, "NOT"},
         {RuleAction::SUB_RULE, "SUB_RULE"}, {RuleAction::MATCH, "MATCH"});

// The engine's rule-line keyword: the name with every "_" turned into "-".
inline QString ruleActionKeyword(RuleAction a) {
  const auto n = enumName(a);
  // PROCESS_PATH_REGEX becomes "PROCESS-PATH-REGEX"; a name without an underscore, such as DOMAIN,
  // stays as it is.
  return QString::fromUtf8(n.data(), qsizetype(n.size())).replace(u'_', u'-');
}

// --- Runtime state -----------------------------------------------------------

enum class CoreStatus { connecting, connected, disconnected };
// connecting is 0, so a value-initialised CoreStatus reads as connecting, not as disconnected.
QOR_ENUM(CoreStatus, {CoreStatus::connecting, "connecting"}, {CoreStatus::connected, "connected"},
         {CoreStatus::disconnected, "disconnected"});

enum class AuthorizeCode { none, success, error };
QOR_ENUM(AuthorizeCode, {AuthorizeCode::none, "none"}, {AuthorizeCode::success, "success"},
         {AuthorizeCode::error, "error"});

enum class TunAuthorizationState { none, authorized, unauthorized };
// none is a state of its own beside unauthorized, so a test for "not authorized" covers two
// values.
QOR_ENUM(TunAuthorizationState, {TunAuthorizationState::none, "none"},
         {TunAuthorizationState::authorized, "authorized"}, {TunAuthorizationState::unauthorized, "unauthorized"});

enum class ResultType { success, error };
// success is 0, so a value-initialised ResultType counts as a success; in AuthorizeCode that place
// belongs to none.
QOR_ENUM(ResultType, {ResultType::success, "success"}, {ResultType::error, "error"});

// The value at index n is the unit of 1024^n.
enum class TrafficUnit { B, KB, MB, GB, TB };
// For 5 * 1024 * 1024 bytes, two divisions by 1024 leave 5, and enumAt(2) gives MB. Indexes run
// from 0 to 4 and enumAt(5) throws std::out_of_range, so a loop that divides has to stop at TB.
QOR_ENUM(TrafficUnit, {TrafficUnit::B, "B"}, {TrafficUnit::KB, "KB"}, {TrafficUnit::MB, "MB"}, {TrafficUnit::GB, "GB"},
         {TrafficUnit::TB, "TB"});

enum class LoadingTag { proxies, batteryOptimization };
QOR_ENUM(LoadingTag, {LoadingTag::proxies, "proxies"}, {LoadingTag::batteryOptimization, "batteryOptimization"});

enum class QueryTag { proxies };
// The text equals that of LoadingTag::proxies, but enumText keeps the two apart:
// "QueryTag.proxies" and "LoadingTag.proxies".
QOR_ENUM(QueryTag, {QueryTag::proxies, "proxies"});

// Keys of the shared debouncer and throttler: calls with one tag share one pending run.
enum class FunctionTag {
  // A different kind of delayed call needs a tag of its own; under a borrowed one, the two would
  // fall into the same pending run.
  updateConfig,
  updateStatus,
  updateGroups,
  applyProfile,
  savePreferences,
  changeProxy,
  checkIp,
  handleWill,
  updateDelay,
  autoLaunch,
  renderPause,
  logs,
  loadedProvider,
  updateLocalIp,
  suspend
};
QOR_ENUM(FunctionTag, {FunctionTag::updateConfig, "updateConfig"}, {FunctionTag::updateStatus, "updateStatus"},
         {FunctionTag::updateGroups, "updateGroups"}, {FunctionTag::applyProfile, "applyProfile"},
         {FunctionTag::savePreferences, "savePreferences"}, {FunctionTag::changeProxy, "changeProxy"},
         {FunctionTag::checkIp, "checkIp"}, {FunctionTag::handleWill, "handleWill"},
         {FunctionTag::updateDelay, "updateDelay"}, {FunctionTag::autoLaunch, "autoLaunch"},
         {FunctionTag::renderPause, "renderPause"}, {FunctionTag::logs, "logs"},
         {FunctionTag::loadedProvider, "loadedProvider"}, {FunctionTag::updateLocalIp, "updateLocalIp"},
         {FunctionTag::suspend, "suspend"});

enum class LoadingState { initial, loading, loaded, error };
QOR_ENUM(LoadingState, {LoadingState::initial, "initial"}, {LoadingState::loading, "loading"},
         {LoadingState::loaded, "loaded"}, {LoadingState::error, "error"});

// --- Views ---------------------------------------------------------------------

enum class PageLabel { dashboard, proxies, logs, resources, connections, plans, profile, more };
QOR_ENUM(PageLabel, {PageLabel::dashboard, "dashboard"}, {PageLabel::proxies, "proxies"}, {PageLabel::logs, "logs"},
         {PageLabel::resources, "resources"}, {PageLabel::connections, "connections"}, {PageLabel::plans, "plans"},
         {PageLabel::profile, "profile"}, {PageLabel::more, "more"});

enum class ViewMode { mobile, laptop, desktop };
QOR_ENUM(ViewMode, {ViewMode::mobile, "mobile"}, {ViewMode::laptop, "laptop"}, {ViewMode::desktop, "desktop"});

enum class NavigationItemMode { mobile, desktop, more };
// A ViewMode cannot be turned into this type by number: 2 is desktop there and more here.
QOR_ENUM(NavigationItemMode, {NavigationItemMode::mobile, "mobile"}, {NavigationItemMode::desktop, "desktop"},
         {NavigationItemMode::more, "more"});

enum class SupportPlatform { Windows, MacOS, Linux, Android };
// The test override keeps these numbers in an int with -1 for "none set", so no value may be
// negative.
QOR_ENUM(SupportPlatform, {SupportPlatform::Windows, "Windows"}, {SupportPlatform::MacOS, "MacOS"},
         {SupportPlatform::Linux, "Linux"}, {SupportPlatform::Android, "Android"});

// The operating system the program runs on. Tests may set another to check the
// macOS form of platform-dependent steps on this machine.
SupportPlatform currentPlatform();
// The override is process-wide and stays until nullopt is passed, so a test that sets it has to
// clear it again.
void setCurrentPlatformForTests(std::optional<SupportPlatform> platform);

enum class ChipType { action, delete_ };
// delete is a C++ keyword, hence the underscore in the enumerator. The table leaves it out, so
// enumText gives "ChipType.delete" and enumFromName finds "delete".
QOR_ENUM(ChipType, {ChipType::action, "action"}, {ChipType::delete_, "delete"});

enum class CommonCardType { plain, filled };
QOR_ENUM(CommonCardType, {CommonCardType::plain, "plain"}, {CommonCardType::filled, "filled"});

// Syntax-highlighting languages of the text editor.
enum class Language { yaml, javaScript, json };
// The capital S counts: enumFromJson takes "javaScript" and throws on "javascript".
QOR_ENUM(Language, {Language::yaml, "yaml"}, {Language::javaScript, "javaScript"}, {Language::json, "json"});

}  // namespace qor
