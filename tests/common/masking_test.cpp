// Masking of connection targets and log texts.

#include <gtest/gtest.h>

#include "qstring_printer.h"

#include "common/masking.h"

namespace qor {
namespace {

TEST(MaskRemoteTarget, HostsAndPorts) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"   ", ""},
      // private and local IPv4 stay
      {"10.1.2.3", "10.1.2.3"},
      {"127.0.0.1:7890", "127.0.0.1:7890"},
      {"172.16.0.1", "172.16.0.1"},
      {"172.31.255.255:80", "172.31.255.255:80"},
      {"192.168.1.20", "192.168.1.20"},
      // public IPv4: first part, stars, last character
      {"172.32.0.1", "172.***.***.*1"},
      {"172.15.0.9", "172.***.***.*9"},
      {"192.169.1.1", "192.***.***.*1"},
      {" 8.8.4.4:53 ", "8.***.***.*4:53"},
      {"1.2.3", "***.***.***.***"},
      // IPv6
      {"[2001:db8::1]:443", "[2001:****:****:****]:443"},
      {"[2001:db8::1]", "2001:****:****:****"},
      {"2001:db8::1", "2001:****:****:****"},
      {"fe80::1", "fe80:****:****:****"},
      // domains keep their last label
      {"www.example.com", "****.****.com"},
      {"www.example.com:8443", "****.****.com:8443"},
      {"example.com.", "****.com"},
      {"localhost", "****"},
      {"localhost:80", "****:80"},
      // a colon that is no port leaves everything host, masked as an IPv6 address
      {"host:abc", "host:****:****:****"},
      {"host:123456", "host:****:****:****"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(Utils::maskRemoteTarget(in), out) << in;
}

TEST(FilterSensitiveDomains, ExactMaskedLines) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"engine started", "engine started"},
      {"download https://sub.example.com/api/v1/client/subscribe?token=abc123 failed", "download **** failed"},
      {"connect 203.0.113.7:443 ok", "connect 203.***.***.*7:443 ok"},
      {"connect 192.168.1.1.", "connect 192.***.***.*1."},  // a full stop after an address
      {"dial [2001:db8::1]:443", "dial [2001:****:****:****]:443"},
      {"peer 2001:db8:0:0:0:0:0:1 gone", "peer 2001:****:****:**** gone"},
      {"at 12:30:45 the call ended", "at 12:30:45 the call ended"},  // clock times are no addresses
      {"resolve www.example.com failed", "resolve ****.****.com failed"},
      {"read config.yaml", "read config.yaml"},
      {"[DNS] cdn.example.internal1 --> 93.184.216.34",
       "[DNS] ****.****.internal1 --> 93.***.***.*4"},  // any dotted name in an engine DNS line
      {"Authorization: Bearer eyJhbGciOi.x.y", "Authorization: **** ****"},
      {R"({"email":"a@b.co","password":"hunter2"})", R"({"email":"****@****.co","password":"****"})"},
      {"auth_token=0123456789abcdef&x=1", "auth_token=****&x=1"},
      {"链接https://panel.example.com/s/abc失效", "链接****"},
      {"访问example.com失败", "访问****.com失败"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(Utils::filterSensitiveDomains(in), out) << in;
}

// One row per kind of secret: the key stays readable, its value goes, whether the
// key is written as a query or form field, as JSON or as a header line.
TEST(FilterSensitiveDomains, HidesTheValueOfEverySecretKey) {
  const std::pair<const char*, const char*> cases[] = {
      {"token=v4lue", "token=****"},
      {"access_token=v4lue", "access_token=****"},
      {"auth_token: v4lue", "auth_token: ****"},
      {"password=v4lue", "password=****"},
      {"passwd=v4lue", "passwd=****"},
      {"pwd=v4lue", "pwd=****"},
      {"secret: v4lue", "secret: ****"},
      {"auth=v4lue", "auth=****"},
      {R"({"auth_data":"v4lue"})", R"({"auth_data":"****"})"},
      {"Authorization=v4lue", "Authorization=****"},
      {"api_key=v4lue", "api_key=****"},
      {"api-key=v4lue", "api-key=****"},
      {"apikey=v4lue", "apikey=****"},
      {"session=v4lue", "session=****"},
      {"cookie: v4lue", "cookie: ****"},
      {R"({"uuid":"3f2a9c1e-77b0-4d2e-9a41-0c5e8f6d1b23"})", R"({"uuid":"****"})"},
      {"uuid=3f2a9c1e-77b0-4d2e-9a41-0c5e8f6d1b23", "uuid=****"},
      {"private_key=v4lue", "private_key=****"},
      {"private-key: v4lue", "private-key: ****"},
      {"PASSWORD=v4lue", "PASSWORD=****"},
      {"Bearer v4lue", "Bearer ****"},
      {"Basic v4lue", "Basic ****"},
      // a key that only ends like one is no secret key
      {"keyword=v4lue", "keyword=v4lue"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(Utils::filterSensitiveDomains(in), out) << in;
}

TEST(FilterSensitiveDomains, LeavesNothingVisibleAndIsIdempotent) {
  struct Case {
    const char* text;
    std::vector<const char*> hidden;
  };
  const Case cases[] = {
      {"[APP] update profile from https://sub.example.com/link/Zx9Qtoken?flag=clash: timeout",
       {"sub.example", "Zx9Qtoken", "https", "example.com"}},
      {"[APP] login ok token=a1b2c3d4e5 session=s3ss10n", {"a1b2c3d4e5", "s3ss10n"}},
      {"password: topsecret, host 198.51.100.23", {"topsecret", "51.100", "198.51"}},
      {R"(headers {"Authorization": "Bearer abc.def.ghi"})", {"abc.def", "ghi"}},
      {"tcp [2001:db8:85a3::8a2e:370:7334]:8080 and ::ffff:203.0.113.9", {"85a3", "7334", "113", "0113"}},
      {"[DNS] hijack api.private-host.example --> 10.0.0.1", {"api.", "private-host", "0.0.1"}},
      {"trojan://uuid-secret@node.example.net:443#HK", {"uuid-secret", "node.example"}},
      {"mail me at someone@example.org", {"someone", "example.org"}},
  };
  for (const auto& c : cases) {
    const QString once = Utils::filterSensitiveDomains(c.text);
    for (const auto* secret : c.hidden) {
      EXPECT_FALSE(once.contains(QString::fromUtf8(secret))) << c.text << " -> " << once.toStdString();
    }
    EXPECT_EQ(Utils::filterSensitiveDomains(once), once) << c.text;
  }
}

}  // namespace
}  // namespace qor
