/*
 * Checks that the content model splits its text into blocks and builds a matching style sheet,
 * with one signal for each property write. Properties are written by name through Qt's meta-object
 * system, so a renamed property shows up as a failed expectation, not as a compile error.
 */
#include <gtest/gtest.h>

#include <limits>

#include <QSignalSpy>
#include <QVariantMap>

#include "kit/rich/rich_content_model.h"

namespace qor::kit {
namespace {

TEST(RichContentModel, BuildsBlocksAndTheSheetAgainOnEveryChange) {
  RichContentModel model;
  EXPECT_TRUE(model.blocks().isEmpty());  // an empty text is an empty paragraph: nothing to show
  EXPECT_FALSE(model.styleSheet().isEmpty());
  QSignalSpy rebuilt(&model, &RichContentModel::rebuilt);

  model.setProperty("content", "# Notice\n\n![map](https://e.example/m.png)\n\nBye.");
  ASSERT_EQ(model.blocks().size(), 3);
  const QVariantMap image = model.blocks()[1].toMap();
  EXPECT_EQ(image["kind"].toString(), "image");
  EXPECT_EQ(image["src"].toString(), "https://e.example/m.png");
  EXPECT_EQ(image["alt"].toString(), "map");
  EXPECT_EQ(model.blocks()[2].toMap()["kind"].toString(), "text");

  model.setProperty("primary", QColor("#6750a4"));
  EXPECT_TRUE(model.styleSheet().contains("a { color: #6750a4;"));
  // No primary container: the accent tint falls back to primary.
  EXPECT_TRUE(model.styleSheet().contains("th {") && model.styleSheet().contains("rgba(103, 80, 164, 89)"));
  model.setProperty("primary", QColor("#006a6a"));
  EXPECT_TRUE(model.styleSheet().contains("a { color: #006a6a;"));
  model.setProperty("headlineSmall", 26.0);
  EXPECT_TRUE(model.styleSheet().contains("h1 { font-size: 26px;"));
  // One signal for each of the four writes since the spy was attached: content, primary twice and
  // headlineSmall.
  EXPECT_EQ(rebuilt.count(), 4);
}

TEST(RichContentModel, MeasuresTheWidthLikeTheView) {
  RichContentModel model;
  EXPECT_DOUBLE_EQ(model.measuredWidth(600, 1000), 600);
  // An infinite width cannot be laid out, so the second argument takes its place.
  EXPECT_DOUBLE_EQ(model.measuredWidth(std::numeric_limits<double>::infinity(), 1000), 1000);
}

}  // namespace
}  // namespace qor::kit
