// The faults of a downloaded profile found before the engine sees it, and the text
// the user reads for each.
#include <gtest/gtest.h>

#include "engine/config/profile_check.h"
#include "l10n/app_localizations.h"
#include "models/profile.h"

using namespace qor;
using namespace qor::engine;

namespace {

QByteArray withProxies(const QByteArray& proxies) {
  // The argument is put between two top-level keys as it stands, so it must be whole lines,
  // indented as list items and ended by a newline.
  return "mixed-port: 7890\nproxies:\n" + proxies + "rules:\n  - MATCH,DIRECT\n";
}

QByteArray proxy(const QByteArray& name, const QByteArray& port) {
  // The port goes in as raw YAML text. That lets a row give a quoted number, a word or a list,
  // none of which an integer parameter could carry.
  return "  - {name: " + name + ", type: http, server: 127.0.0.1, port: " + port + "}\n";
}

TEST(ProfileCheck, EachFaultHasItsOwnText) {
  // The language is loaded before the table is built, because the rows take their expected texts
  // from the current localizations at that moment.
  AppLocalizations::load(u"en");
  const AppLocalizations& l = AppLocalizations::current();
  struct Case {
    const char* name;
    QByteArray profile;
    std::optional<QString> text;  // none: passed on to the engine's check
  };
  // The rows sit on both sides of each limit: 65535 passes and 65536 does not, and 0 is refused
  // while 1 passes. A port in quotes counts as a number. The refusal repeats the port as the file
  // wrote it, so 1e20 stays 1e20.
  const std::vector<Case> cases{
      {"a good profile", withProxies(proxy("a", "1") + proxy("b", "65535") + proxy("c", "\"443\"")), std::nullopt},
      {"no proxies at all", "mixed-port: 7890\nrules: []\n", std::nullopt},
      {"a proxy without a port is the engine's to judge", withProxies("  - {name: d, type: direct}\n"), std::nullopt},
      {"broken YAML", "proxies: [ {name: a, port: 1\n  - : :", l.profileParseErrorDesc()},
      {"not a map", "- just\n- a list\n", l.profileParseErrorDesc()},
      {"a plain text", "this is no profile", l.profileParseErrorDesc()},
      {"proxies not a list", "proxies: 12\n", l.profileParseErrorDesc()},
      {"two proxies of one name", withProxies(proxy("dup", "80") + proxy("dup", "81")),
       l.profileDuplicateProxyName("dup")},
      {"port 0", withProxies(proxy("zero", "0")), l.profileProxyPortInvalid("zero", "0")},
      {"port 70000", withProxies(proxy("high", "70000")), l.profileProxyPortInvalid("high", "70000")},
      {"port 65536", withProxies(proxy("edge", "65536")), l.profileProxyPortInvalid("edge", "65536")},
      {"a negative port", withProxies(proxy("neg", "-5")), l.profileProxyPortInvalid("neg", "-5")},
      {"a port in words", withProxies(proxy("word", "abc")), l.profileProxyPortInvalid("word", "abc")},
      {"a port with an exponent", withProxies(proxy("exp", "1e20")), l.profileProxyPortInvalid("exp", "1e20")},
      {"a port past every integer", withProxies(proxy("huge", "99999999999999999999")),
       l.profileProxyPortInvalid("huge", "99999999999999999999")},
      {"a port that is a list", withProxies(proxy("list", "[1, 2]")), l.profileProxyPortInvalid("list", "[1, 2]")},
      // The first fault in the file is the one told.
      {"the first fault wins", withProxies(proxy("p", "0") + proxy("q", "1") + proxy("q", "2")),
       l.profileProxyPortInvalid("p", "0")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto fault = profileFault(c.profile);
    // This has to stop the test on a mismatch: once both sides agree, a fault found below means
    // that c.text holds a value to read.
    ASSERT_EQ(fault.has_value(), c.text.has_value());
    if (fault) {
      EXPECT_EQ(refusalText(*fault), *c.text);
    }
  }
}

TEST(ProfileCheck, AProfilePastTheCapIsRefusedAsTooLargeWithoutReadingIt) {
  AppLocalizations::load(u"en");
  // Comments only: a reader would take it; the size alone refuses it.
  QByteArray big = withProxies(proxy("a", "80"));
  // The profile ends in a newline, so the filling starts a comment line and the YAML stays valid.
  // It brings the size to exactly kMaxProfileBytes, which is still accepted.
  big += QByteArray(kMaxProfileBytes - big.size(), '#');
  EXPECT_FALSE(profileFault(big).has_value());
  // One byte more, again only comment, crosses the cap.
  big += '#';
  const auto fault = profileFault(big);
  ASSERT_TRUE(fault.has_value());
  EXPECT_EQ(fault->kind, ProfileFault::Kind::tooLarge);
  EXPECT_EQ(refusalText(*fault), AppLocalizations::current().profileTooLarge(16));
}

}  // namespace
