/*
 * Covers the way of an embedded image from its raw source to what is drawn. The source is
 * normalised, request headers are derived from the result, the decode width is computed from
 * layout width and pixel ratio, and RichImageState combines address, retry count and load phase
 * into a cache identity and a choice of what to show. Nothing is fetched: the load phase is passed
 * in by the tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/user_agent.h"
#include "kit/rich/rich_image.h"

namespace qor::kit {
namespace {

struct HeaderCase {
  const char* src;
  const char* url;
  const char* referer;  // nullptr: none
};

class RichImageHeaders : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(RichImageHeaders, NormaliseAndDeriveTheHeaders) {
  const HeaderCase& c = GetParam();
  const QString url = normalizeRichHtmlImageUrl(QString::fromUtf8(c.src));
  EXPECT_EQ(url.toStdString(), c.url);
  // The headers are taken from the normalised address, not the raw source:
  // "//cdn.example.com/a.png" has no scheme to build a referer from until "https:" is added.
  const auto headers = httpHeadersForRichHtmlImage(url);
  std::vector<QString> names = {"User-Agent", "Accept"};
  if (c.referer) names.emplace_back("Referer");
  // Compares the complete list of names in order, so a Referer that should not be there fails as
  // surely as a missing one.
  EXPECT_EQ(headers.keys(), names);
  EXPECT_EQ(*headers.get("User-Agent"), browserUserAgentBase().toUtf8());
  EXPECT_EQ(*headers.get("Accept"), "image/avif,image/webp,image/apng,image/*,*/*;q=0.8");
  if (c.referer) {
    EXPECT_EQ(headers.get("Referer")->toStdString(), c.referer);
  }
}

INSTANTIATE_TEST_SUITE_P(Addresses, RichImageHeaders,
                         ::testing::Values(HeaderCase{"//cdn.example.com/a.png", "https://cdn.example.com/a.png",
                                                      "https://cdn.example.com/"},
                                           HeaderCase{" https://img.example.com:8443/p/a.png?x=1&amp;y=2 ",
                                                      "https://img.example.com:8443/p/a.png?x=1&y=2",
                                                      "https://img.example.com/"},
                                           HeaderCase{"http://h.example/a&#47;b.png?q=&quot;z&quot;",
                                                      "http://h.example/a/b.png?q=\"z\"", "http://h.example/"},
                                           HeaderCase{"images/a.png", "images/a.png", nullptr},
                                           HeaderCase{"file:///etc/passwd", "file:///etc/passwd", nullptr},
                                           HeaderCase{"   ", "", nullptr}));

TEST(RichImageHeaders, UserAgentIsTheBrowserBaseWithoutVersion) {
  const QByteArray ua = *httpHeadersForRichHtmlImage("https://a.example/x.png").get("User-Agent");
  EXPECT_TRUE(ua.startsWith("Mozilla/5.0 ("));
  EXPECT_TRUE(ua.endsWith(") KelpStream"));
}

struct WidthCase {
  double width;
  double ratio;
  int expected;
};

class RichImageDecodeWidth : public ::testing::TestWithParam<WidthCase> {};

TEST_P(RichImageDecodeWidth, IsRoundedAndLimited) {
  EXPECT_EQ(richImageDecodeWidth(GetParam().width, GetParam().ratio), GetParam().expected);
}

// The product is rounded to the nearest integer, halves upwards, then held between 1 and 4096:
// 150.25 × 2 = 300.5 gives 301, 3000 × 2 = 6000 gives 4096, and 0.2 gives 1 instead of 0. NaN
// needs its own path, because converting it to int is undefined in C++.
INSTANTIATE_TEST_SUITE_P(Widths, RichImageDecodeWidth,
                         ::testing::Values(WidthCase{300, 2, 600}, WidthCase{3000, 2, 4096}, WidthCase{0.2, 1, 1},
                                           WidthCase{2048, 2, 4096}, WidthCase{2047.5, 2, 4095},
                                           WidthCase{150.25, 2, 301}, WidthCase{100.5, 1, 101},
                                           WidthCase{100.49, 1, 100}, WidthCase{0, 1, 1}, WidthCase{-20, 1, 1},
                                           WidthCase{std::numeric_limits<double>::quiet_NaN(), 1, 1},
                                           WidthCase{std::numeric_limits<double>::infinity(), 1, 4096}));

TEST(RichImageState, RetryRenewsTheKeyAndTheCardFollowsThePhase) {
  RichImageState image(" https://a.example/p.png?x=1&amp;y=2", 320, "");
  EXPECT_TRUE(image.needsLoad());
  // The part after "#" counts the retries. It makes the key differ for the same address, so a
  // retry is not taken for the attempt that failed.
  EXPECT_EQ(image.identityKey(), "https://a.example/p.png?x=1&y=2#0");
  EXPECT_EQ(image.show(RichImagePhase::loading), RichImageShow::placeholder);
  EXPECT_EQ(image.show(RichImagePhase::failed), RichImageShow::errorCard);
  EXPECT_FALSE(image.cardShowsAlt());
  image.retry();
  EXPECT_EQ(image.identityKey(), "https://a.example/p.png?x=1&y=2#1");
  image.retry();
  EXPECT_EQ(image.identityKey(), "https://a.example/p.png?x=1&y=2#2");
  EXPECT_EQ(image.show(RichImagePhase::loaded), RichImageShow::picture);
  image.reconfigure("https://b.example/q.png", 320, "Q");
  // A new source keeps the count at 2; the address alone already makes the key new.
  EXPECT_EQ(image.identityKey(), "https://b.example/q.png#2");
  EXPECT_TRUE(image.cardShowsAlt());
}

TEST(RichImageState, BlankDrawsNothingAndOtherSchemesAreRefused) {
  const RichImageState blank("  ", 100, "alt");
  EXPECT_FALSE(blank.needsLoad());
  EXPECT_EQ(blank.show(RichImagePhase::loading), RichImageShow::nothing);
  // Unlike a blank source, a refused one shows the error card, and does so even in the loading
  // phase, since no load will ever start.
  for (const char* src : {"file:///etc/passwd", "data:image/png;base64,AAAA", "qrc:/x.png", "images/a.png"}) {
    const RichImageState refused(src, 100, "");
    EXPECT_FALSE(refused.needsLoad()) << src;
    EXPECT_EQ(refused.show(RichImagePhase::loading), RichImageShow::errorCard) << src;
  }
}

}  // namespace
}  // namespace qor::kit
