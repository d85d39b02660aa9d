// Names from a profile as the views show them.
#include <gtest/gtest.h>

#include "qstring_printer.h"

#include "common/display_name.h"

namespace qor {
namespace {

TEST(DisplayName, DropsEveryBidirectionalControlAndNothingElse) {
  const std::vector<std::pair<QString, QString>> cases{
      {QStringLiteral("RTL-\u202Eedon"), QStringLiteral("RTL-edon")},            // the override that reverses the rest
      {QStringLiteral("\u202Aa\u202Bb\u202Cc\u202Dd"), QStringLiteral("abcd")},  // embeddings and their end
      {QStringLiteral("\u2066x\u2067y\u2068z\u2069"), QStringLiteral("xyz")},    // isolates and their end
      {QStringLiteral("\u200Eleft\u200Fright"), QStringLiteral("leftright")},    // the direction marks
      {QStringLiteral("\u061Carabic mark"), QStringLiteral("arabic mark")},
      // Right-to-left letters, emoji and other invisible characters stay.
      {QStringLiteral("مرحبا node"), QStringLiteral("مرحبا node")},
      {QStringLiteral("🇯🇵 Tokyo 01"), QStringLiteral("🇯🇵 Tokyo 01")},
      {QStringLiteral("a\u200Db"), QStringLiteral("a\u200Db")},  // the joiner inside emoji sequences
      {QStringLiteral("\u2029\u202F\u2065"), QStringLiteral("\u2029\u202F\u2065")},  // the neighbours of the ranges
      {QString(), QString()},
  };
  for (const auto& [name, shown] : cases) EXPECT_EQ(displayName(name), shown) << name.toStdString();
  EXPECT_EQ(displayNames({QStringLiteral("\u202Eab"), QStringLiteral("c")}),
            QStringList({QStringLiteral("ab"), QStringLiteral("c")}));
}

}  // namespace
}  // namespace qor
