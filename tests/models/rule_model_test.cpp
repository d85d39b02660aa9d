/*
 * Tests rules as text lines, as JSON and as list entries, and then the proxy group model with its
 * kind names. Rule::parse sorts the comma-separated parts of a line into fields, rawValue writes
 * them back, and isInjectable tells whether the fields needed for a usable line are filled. The
 * three depend on one another: a part put into the wrong field shows up as a rule that cannot be
 * injected or a line that reads back differently. JSON uses its own spellings for actions and
 * group kinds, and those are checked apart from the line keywords.
 */
#include <gtest/gtest.h>

#include "models/proxy_group.h"
#include "models/rule.h"

namespace qor {
namespace {

using OptText = std::optional<QString>;

struct LineCase {
  const char* line;
  RuleAction action;
  // An empty optional demands that the field is unset; a field holding empty text would fail the
  // comparison.
  OptText content, target, provider, subRule;
  bool src, noResolve;
};

// The keyword picks the layout. Usually the payload goes to content and the next part to the
// target, but RULE-SET puts its payload in the provider and SUB-RULE puts its last part in
// subRule. Blank parts are dropped, so "DOMAIN,,DIRECT" has a target and no content. With one part
// left, most kinds take it as the target: "DOMAIN,x.com" targets x.com. An unknown keyword is
// treated as DOMAIN.
TEST(RuleParse, ReadsLinesIntoFields) {
  // The first two rows look alike but differ: the empty line gets the target DIRECT, while a
  // single space leaves it unset. In the rows with brackets, commas inside them do not split the
  // payload.
  const std::vector<LineCase> cases = {
      {"", RuleAction::DOMAIN, {}, "DIRECT", {}, {}, false, false},
      {" ", RuleAction::DOMAIN, {}, {}, {}, {}, false, false},
      {"DOMAIN-SUFFIX,example.com,Proxy", RuleAction::DOMAIN_SUFFIX, "example.com", "Proxy", {}, {}, false, false},
      // A payload that merely contains an option text stays the payload.
      {"PROCESS-NAME,srcds,DIRECT", RuleAction::PROCESS_NAME, "srcds", "DIRECT", {}, {}, false, false},
      {"PROCESS-NAME,src,DIRECT", RuleAction::PROCESS_NAME, "src", "DIRECT", {}, {}, false, false},
      {"DOMAIN-KEYWORD,no-resolver,DIRECT", RuleAction::DOMAIN_KEYWORD, "no-resolver", "DIRECT", {}, {}, false, false},
      {"IP-CIDR,10.0.0.0/8,DIRECT,no-resolve", RuleAction::IP_CIDR, "10.0.0.0/8", "DIRECT", {}, {}, false, true},
      {"IP-CIDR,10.0.0.0/8,DIRECT, no-resolve", RuleAction::IP_CIDR, "10.0.0.0/8", "DIRECT", {}, {}, false, true},
      {"IP-CIDR,10.0.0.0/8,DIRECT,no-resolve ,src", RuleAction::IP_CIDR, "10.0.0.0/8", "DIRECT", {}, {}, true, true},
      // Options come after the payload: with the target missing the payload moves to
      // the target, so the rule is not injectable; in the payload's place an option
      // text is the payload.
      {"GEOIP,CN,no-resolve", RuleAction::GEOIP, {}, "CN", {}, {}, false, true},
      {"GEOIP,no-resolve,DIRECT", RuleAction::GEOIP, "no-resolve", "DIRECT", {}, {}, false, false},
      // Kinds that take no options keep those texts as data and never set them.
      {"DOMAIN,a.com,DIRECT,src,no-resolve", RuleAction::DOMAIN, "a.com", "DIRECT", {}, {}, false, false},
      {"DOMAIN-SUFFIX,a.com,no-resolve", RuleAction::DOMAIN_SUFFIX, "a.com", "no-resolve", {}, {}, false, false},
      // The target is the part after the payload; later parts are the engine's options.
      {"DOMAIN,a.com,Proxy,extra", RuleAction::DOMAIN, "a.com", "Proxy", {}, {}, false, false},
      {"MATCH,Proxy,extra", RuleAction::MATCH, {}, "Proxy", {}, {}, false, false},
      {"IP-ASN,13335,Proxy,no-resolve,extra", RuleAction::IP_ASN, "13335", "Proxy", {}, {}, false, true},
      // Keywords in any letter case.
      {"domain-suffix,x,P", RuleAction::DOMAIN_SUFFIX, "x", "P", {}, {}, false, false},
      {"Geoip,CN,DIRECT,no-resolve", RuleAction::GEOIP, "CN", "DIRECT", {}, {}, false, true},
      {"match,Proxy", RuleAction::MATCH, {}, "Proxy", {}, {}, false, false},
      {"unknown,x.com,DIRECT", RuleAction::DOMAIN, "x.com", "DIRECT", {}, {}, false, false},
      // Regex payloads keep their commas; the last part is the target.
      {"DOMAIN-REGEX,^[a-z]{2,5}\\.example$,DIRECT",
       RuleAction::DOMAIN_REGEX,
       "^[a-z]{2,5}\\.example$",
       "DIRECT",
       {},
       {},
       false,
       false},
      {"process-name-regex,(?i)^(a,b|c)$ , Proxy ,",
       RuleAction::PROCESS_NAME_REGEX,
       "(?i)^(a,b|c)$",
       "Proxy",
       {},
       {},
       false,
       false},
      {"PROCESS-PATH-REGEX,.*/bin/(x|y){1,2},REJECT",
       RuleAction::PROCESS_PATH_REGEX,
       ".*/bin/(x|y){1,2}",
       "REJECT",
       {},
       {},
       false,
       false},
      {"DOMAIN-REGEX,,DIRECT", RuleAction::DOMAIN_REGEX, {}, "DIRECT", {}, {}, false, false},
      {"DOMAIN-REGEX,DIRECT", RuleAction::DOMAIN_REGEX, {}, "DIRECT", {}, {}, false, false},
      {"GEOIP,CN,DIRECT,src,no-resolve", RuleAction::GEOIP, "CN", "DIRECT", {}, {}, true, true},
      {"MATCH,Proxy", RuleAction::MATCH, {}, "Proxy", {}, {}, false, false},
      {"RULE-SET,ads,REJECT", RuleAction::RULE_SET, {}, "REJECT", "ads", {}, false, false},
      {"RULE-SET,ads", RuleAction::RULE_SET, {}, {}, "ads", {}, false, false},
      {"SUB-RULE,(NETWORK,tcp),inner", RuleAction::SUB_RULE, "(NETWORK,tcp)", {}, {}, "inner", false, false},
      {"SUB-RULE,inner", RuleAction::SUB_RULE, {}, {}, {}, "inner", false, false},
      {"OR,((DOMAIN,a.com),(DST-PORT,53)),Proxy",
       RuleAction::OR,
       "((DOMAIN,a.com),(DST-PORT,53))",
       "Proxy",
       {},
       {},
       false,
       false},
      {"AND,((DOMAIN,a.com),(NETWORK,UDP)),DIRECT",
       RuleAction::AND,
       "((DOMAIN,a.com),(NETWORK,UDP))",
       "DIRECT",
       {},
       {},
       false,
       false},
      {"NOT,((SRC-IP-CIDR,10.0.0.0/8)),REJECT",
       RuleAction::NOT,
       "((SRC-IP-CIDR,10.0.0.0/8))",
       "REJECT",
       {},
       {},
       false,
       false},
      {"DOMAIN,x.com", RuleAction::DOMAIN, {}, "x.com", {}, {}, false, false},
      {"domain,x.com,DIRECT", RuleAction::DOMAIN, "x.com", "DIRECT", {}, {}, false, false},
      {"DOMAIN,,DIRECT", RuleAction::DOMAIN, {}, "DIRECT", {}, {}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The id given here must be kept; without one, parse draws its own.
    const Rule r = Rule::parse(QString::fromUtf8(c.line), 7);
    EXPECT_EQ(r.id, 7);
    EXPECT_EQ(r.ruleAction, c.action);
    EXPECT_EQ(r.content, c.content);
    EXPECT_EQ(r.ruleTarget, c.target);
    EXPECT_EQ(r.ruleProvider, c.provider);
    EXPECT_EQ(r.subRule, c.subRule);
    EXPECT_EQ(r.src, c.src);
    EXPECT_EQ(r.noResolve, c.noResolve);
    // Position in a list is not part of the line, so parse leaves the order key unset.
    EXPECT_EQ(r.order, std::nullopt);
  }
}

// A line fails when dropping blanks and option texts leaves no part at all, not even a keyword.
// Two reads of the same text without an id must give different ids, since list operations find
// rules by id.
TEST(RuleParse, FailsWhenNothingIsLeftAndDrawsIdsWhenNoneGiven) {
  for (const char* line : {",,,", "src,no-resolve", " src , no-resolve ,", "no-resolve"})
    EXPECT_THROW(Rule::parse(QString::fromUtf8(line)), RuleParseError) << line;
  EXPECT_NE(Rule::parse("MATCH,DIRECT").id, Rule::parse("MATCH,DIRECT").id);
}

// "GEOIP,CN,no-resolve" parses without an error, but CN lands in the target and content stays
// empty, so the missing payload only shows here. "RULE-SET,ads,no-resolve" has its provider and
// lacks the target.
TEST(RuleParse, InjectableOnlyWithPayloadAndTargetInTheirPlaces) {
  const std::vector<std::pair<const char*, bool>> cases = {
      {"GEOIP,CN,no-resolve", false}, {"GEOIP,CN,DIRECT,no-resolve", true}, {"PROCESS-NAME,srcds,DIRECT", true},
      {"DOMAIN-SUFFIX,a.com", false}, {"domain-keyword,ads,REJECT", true},  {"RULE-SET,ads,no-resolve", false},
  };
  for (const auto& [line, injectable] : cases)
    EXPECT_EQ(Rule::parse(QString::fromUtf8(line), 1).isInjectable(), injectable) << line;
}

struct RawCase {
  // Rule is filled by position, with noResolve before src, the reverse of the two flags in
  // LineCase. The RULE_SET row below sets just the first flag and gets no-resolve.
  Rule rule;
  const char* line;
};

// Each kind writes only the fields it uses: MATCH skips content and trims its target, RULE_SET
// writes the provider, and SUB_RULE ends with subRule instead of the target. Options go out as src
// and then no-resolve, and DOMAIN_KEYWORD drops both. Missing fields leave empty places, as in
// "DOMAIN,,", so rawValue alone does not show that a rule is complete.
TEST(RuleLine, WritesKeywordPayloadTargetAndOptionsOnlyWhereTaken) {
  const std::vector<RawCase> cases = {
      {{1, RuleAction::GEOIP, "CN", "DIRECT", {}, {}, true, true, {}}, "GEOIP,CN,DIRECT,src,no-resolve"},
      {{1, RuleAction::DOMAIN_KEYWORD, "CN", "DIRECT", {}, {}, true, true, {}}, "DOMAIN-KEYWORD,CN,DIRECT"},
      {{1, RuleAction::MATCH, "ignored", " Proxy ", {}, {}, true, true, {}}, "MATCH,Proxy"},
      {{1, RuleAction::RULE_SET, "ignored", "REJECT", "ads", {}, true, false, {}}, "RULE-SET,ads,REJECT,no-resolve"},
      {{1, RuleAction::SUB_RULE, "(NETWORK,tcp)", "ignored", {}, "inner", false, false, {}},
       "SUB-RULE,(NETWORK,tcp),inner"},
      {{1, RuleAction::DOMAIN, {}, {}, {}, {}, false, false, {}}, "DOMAIN,,"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.rule.rawValue(), QString::fromUtf8(c.line));
  }
}

// The lines must already be in the form rawValue writes: upper-case keywords, no spaces, src
// before no-resolve. A line ending in "no-resolve,src" would be read correctly but come back in
// the other order.
TEST(RuleLine, InjectableLinesReadBackToTheSameRule) {
  const std::vector<const char*> lines = {"PROCESS-NAME,srcds,DIRECT",
                                          "AND,((DOMAIN,a),(NETWORK,UDP)),DIRECT",
                                          "IP-CIDR6,::1/128,REJECT,src",
                                          "RULE-SET,ads,REJECT,no-resolve",
                                          "SUB-RULE,(AND,((NETWORK,tcp),(DST-PORT,443))),inner",
                                          "MATCH,Proxy",
                                          "DOMAIN-REGEX,^[a-z]{2,5}\\.example$,DIRECT",
                                          "GEOIP,CN,DIRECT,no-resolve"};
  for (const char* line : lines) {
    const Rule r = Rule::parse(QString::fromUtf8(line), 1);
    EXPECT_TRUE(r.isInjectable()) << line;
    EXPECT_EQ(r.rawValue(), QString::fromUtf8(line));
  }
}

// Blank text counts as missing. The payload has to be in the field the kind uses: content "x" does
// not help a RULE_SET without a provider, and a target does not replace the subRule of a SUB_RULE.
TEST(RuleLine, InjectableNeedsTargetAndPayloadExceptMatch) {
  struct Case {
    Rule rule;
    bool injectable;
  };
  const std::vector<Case> cases = {
      {{1, RuleAction::MATCH, {}, "  ", {}, {}, false, false, {}}, false},
      {{1, RuleAction::MATCH, {}, "DIRECT", {}, {}, false, false, {}}, true},
      {{1, RuleAction::DOMAIN, " ", "DIRECT", {}, {}, false, false, {}}, false},
      {{1, RuleAction::RULE_SET, "x", "DIRECT", {}, {}, false, false, {}}, false},
      {{1, RuleAction::RULE_SET, {}, "DIRECT", "x", {}, false, false, {}}, true},
      {{1, RuleAction::SUB_RULE, "(NETWORK,tcp)", "DIRECT", {}, {}, false, false, {}}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.rule.isInjectable(), c.injectable) << textOf(c.rule).toStdString();
}

TEST(RuleJson, CamelCaseKeysInOrderAndStrictReading) {
  // The id is above 2^53 and odd, so passing it through a double would alter it in the expected
  // text.
  const Rule r{(qint64(1) << 60) + 3, RuleAction::DOMAIN_SUFFIX, "a.com", "DIRECT", {}, {}, true, false, "a0"};
  EXPECT_EQ(toJson(r).dump(),
            R"({"id":1152921504606846979,"ruleAction":"DOMAIN_SUFFIX","content":"a.com","ruleTarget":"DIRECT",)"
            R"("ruleProvider":null,"subRule":null,"noResolve":true,"src":false,"order":"a0"})");
  EXPECT_EQ(fromJson<Rule>(toJson(r)), r);
  // No key is required: an empty object gives a DOMAIN rule with id -1 rather than a newly drawn
  // id.
  const Rule empty = fromJson<Rule>(Json::object());
  EXPECT_EQ(empty.id, -1);
  EXPECT_EQ(empty.ruleAction, RuleAction::DOMAIN);
  EXPECT_EQ(fromJson<Rule>(Json::parse(R"({"id":12.9})")).id, 12);
  // JSON takes the enum spelling with an underscore; the hyphenated line keyword is refused rather
  // than read as DOMAIN, as parse does with unknown keywords.
  EXPECT_FALSE(tryFromJson<Rule>(Json::parse(R"({"ruleAction":"DOMAIN-SUFFIX"})")));
  EXPECT_FALSE(tryFromJson<Rule>(Json::parse(R"({"src":"yes"})")));
  EXPECT_TRUE(textOf(r).startsWith("Rule(id: 1152921504606846979, ruleAction: RuleAction.DOMAIN_SUFFIX"));
}

// A rule with a known id keeps its place, so the edit of rule 2 stays at index 1. A new id goes to
// the front, unlike profiles, which are appended. The input list must remain unchanged.
TEST(RuleList, CopyAndPutReplacesInPlaceOrPrepends) {
  const std::vector<Rule> rules{{1, RuleAction::DOMAIN}, {2, RuleAction::DOMAIN}};
  Rule edited{2, RuleAction::GEOIP};
  const auto replaced = RulesExt::copyAndPut(rules, edited);
  ASSERT_EQ(replaced.size(), 2u);
  EXPECT_EQ(replaced[1], edited);
  const auto added = RulesExt::copyAndPut(rules, Rule{3, RuleAction::DOMAIN});
  ASSERT_EQ(added.size(), 3u);
  EXPECT_EQ(added[0].id, 3);
  EXPECT_EQ(rules.size(), 2u);
}

// An existing key is kept, while an empty text counts as no key. The new key has to sort before
// the one passed in, here "a0" by plain text comparison, and without a neighbour there must still
// be a key.
TEST(RuleList, AutoOrderKeysOnlyUnorderedRules) {
  Rule keyed{1, RuleAction::DOMAIN};
  keyed.order = "a5";
  EXPECT_EQ(keyed.autoOrder("a0"), keyed);
  Rule blank{1, RuleAction::DOMAIN};
  blank.order = "";
  const auto before = blank.autoOrder("a0").order;
  ASSERT_TRUE(before);
  EXPECT_LT(*before, QString("a0"));
  EXPECT_FALSE((Rule{1, RuleAction::DOMAIN}.autoOrder(std::nullopt).order.value_or("").isEmpty()));
}

TEST(RuleActions, HelperSets) {
  EXPECT_EQ(RuleActionExt::addedRuleActions().size(), 30u);
  int withParams = 0;
  // Walks the whole enum, so a new action that takes options changes the count and has to be
  // entered here on purpose.
  for (const auto& e : enumEntries<RuleAction>()) withParams += RuleActionExt::hasParams(e.value) ? 1 : 0;
  EXPECT_EQ(withParams, 7);
  EXPECT_EQ(RuleTargetExt::baseTargets(), (QStringList{"DIRECT", "REJECT"}));
}

TEST(ProxyGroupModel, JsonFormAndStrictReader) {
  ProxyGroup g;
  g.id = 5;
  g.name = "G";
  g.type = GroupType::URLTest;
  const Json j = toJson(g);
  EXPECT_EQ(j.size(), 22u);
  int nulls = 0;
  for (const auto& [k, v] : j.items()) nulls += v.is_null() ? 1 : 0;
  // Only id, name and type are set, and 22 less 3 leaves 19: unset fields are written as null, not
  // omitted.
  EXPECT_EQ(nulls, 19);
  EXPECT_EQ(j["type"], "url-test");
  EXPECT_EQ(fromJson<ProxyGroup>(j), g);

  // Without an id each read draws a new one, so reading the same text twice gives two different
  // groups.
  const Json noId = Json::parse(R"({"name":"A","type":"select","max-failed-times":3.7})");
  const auto a = fromJson<ProxyGroup>(noId);
  EXPECT_NE(a.id, fromJson<ProxyGroup>(noId).id);
  EXPECT_EQ(a.maxFailedTimes, 3);
  // The type must be the JSON spelling: "select" is accepted above, while "Selector" is refused.
  // Name and type are required, and a wrong kind fails even inside the proxies list.
  for (const char* bad : {R"({"name":"A","type":"Selector"})", R"({"type":"select"})", R"({"name":"A"})",
                          R"({"name":"A","type":"select","proxies":[1]})", R"({"name":"A","type":"select","lazy":1})"})
    EXPECT_FALSE(tryFromJson<ProxyGroup>(Json::parse(bad))) << bad;
}

// Two lookups with different rules: getGroupType knows "Selector" but answers nullopt for
// "select", while parse ignores case, accepts the hyphenated forms and throws for an unknown kind.
TEST(ProxyGroupModel, GroupKindHelpers) {
  EXPECT_EQ(GroupTypeExtension::valueList(), (QStringList{"Selector", "URLTest", "Fallback", "LoadBalance", "Relay"}));
  EXPECT_EQ(GroupTypeExtension::getGroupType("Selector"), GroupType::Selector);
  EXPECT_EQ(GroupTypeExtension::getGroupType("select"), std::nullopt);
  // Going through every kind makes a newly added one count as not computed until this condition is
  // changed.
  for (const auto& e : enumEntries<GroupType>())
    EXPECT_EQ(GroupTypeExtension::isComputedSelected(e.value),
              e.value == GroupType::URLTest || e.value == GroupType::Fallback);
  struct Case {
    const char* text;
    std::optional<GroupType> type;
  };
  for (const Case& c : std::vector<Case>{{"URLTest", GroupType::URLTest},
                                         {"urltest", GroupType::URLTest},
                                         {"URL-TEST", GroupType::URLTest},
                                         {"Selector", GroupType::Selector},
                                         {"LoadBalance", GroupType::LoadBalance},
                                         {"load-balance", GroupType::LoadBalance},
                                         {"Direct", std::nullopt}}) {
    // A row without a type expects the throw, so the optional is dereferenced only in the first
    // branch.
    if (c.type)
      EXPECT_EQ(GroupTypeExt::parse(c.text), *c.type) << c.text;
    else
      EXPECT_THROW(GroupTypeExt::parse(c.text), JsonReadError) << c.text;
  }
}

}  // namespace
}  // namespace qor
