/*
 * Drives the list editor's model with plain calls, no view, and checks its rows after each edit.
 * The fixture loads English texts first because checkKey answers with translated messages. Tests
 * load rows with setList or setPairs, which also fix what reset returns to and what modified
 * compares with, then edit through move, commit and the selection calls. One model serves both
 * shapes: plain texts, or key and value pairs in map mode.
 */
#include "kit/input/list_input_model.h"

#include <gtest/gtest.h>

#include "l10n/app_localizations.h"

using qor::kit::ListInputModel;

namespace {
QStringList abc() { return {"a", "b", "c"}; }
}  // namespace

class ListInputModelTest : public ::testing::Test {
 protected:
  void SetUp() override { qor::AppLocalizations::load(u"en"); }
};

// The second index of move is the place in the finished list: moving row 0 of a, b, c to 2 gives
// b, c, a.
TEST_F(ListInputModelTest, ReorderAndResetToTheOpeningOrder) {
  ListInputModel m;
  m.setList(abc());
  EXPECT_FALSE(m.modified());
  m.move(0, 2);
  EXPECT_EQ(m.list(), QStringList({"b", "c", "a"}));
  EXPECT_TRUE(m.modified());
  m.move(1, 1);  // dropped where it was
  EXPECT_EQ(m.list(), QStringList({"b", "c", "a"}));
  m.reset();
  EXPECT_EQ(m.list(), abc());
  EXPECT_FALSE(m.modified());
}

// The second selectAll clears because all three rows are already selected.
TEST_F(ListInputModelTest, SelectAllTogglesAndDeleteRemovesTheSelection) {
  ListInputModel m;
  m.setList(abc());
  EXPECT_FALSE(m.selectionMode());
  EXPECT_EQ(m.press(1), ListInputModel::Edit);
  m.toggleSelected(1);
  EXPECT_TRUE(m.selectionMode());
  EXPECT_EQ(m.press(0), ListInputModel::Toggled);  // a tap in selection mode selects
  m.selectAll();
  EXPECT_EQ(m.selectedCount(), 3);
  m.selectAll();
  EXPECT_EQ(m.selectedCount(), 0);
  m.toggleSelected(0);
  m.toggleSelected(2);
  m.deleteSelected();
  EXPECT_EQ(m.list(), QStringList({"b"}));
  EXPECT_FALSE(m.selectionMode());
  m.toggleSelected(0);
  m.deleteSelected();
  EXPECT_EQ(m.count(), 0);
  EXPECT_TRUE(m.modified());  // empty, with Reset and Add offered
}

// The index passed to checkKey and commit is the row being edited, which is left out of the
// duplicate check; -1 stands for a new row. An empty message means the text is accepted.
TEST_F(ListInputModelTest, UniquenessOfTextsAndKeys) {
  ListInputModel m;
  m.setList(abc());
  EXPECT_EQ(m.checkKey("c", 1), "Current Value already exists");
  EXPECT_FALSE(m.commit(1, "c"));
  EXPECT_EQ(m.checkKey("b", 1), "");  // keeping its own text
  EXPECT_TRUE(m.commit(1, "b"));
  EXPECT_FALSE(m.modified());  // edited unchanged: no Reset
  EXPECT_EQ(m.checkKey("", -1), "Value cannot be empty");
  EXPECT_TRUE(m.commit(-1, "d"));
  EXPECT_EQ(m.list(), QStringList({"a", "b", "c", "d"}));

  ListInputModel map;
  map.setMapMode(true);
  map.setPairs({{"k1", "v"}, {"k2", "v"}});
  EXPECT_EQ(map.checkKey("k2", 0), "Current Key already exists");
  EXPECT_TRUE(map.commit(-1, "k3", "v"));  // values may repeat
  EXPECT_FALSE(map.commit(-1, "k4", ""));
  // k4 was refused for its empty value, so k3 is still row 2, the last.
  map.move(2, 0);
  const auto pairs = map.pairs();
  EXPECT_EQ(pairs.front().first, "k3");  // the result keeps the display order
}

TEST_F(ListInputModelTest, RepeatedTextsAreSeparateRows) {
  ListInputModel m;
  m.setList({"x", "y", "x"});
  EXPECT_TRUE(m.commit(2, "z"));
  EXPECT_EQ(m.list(), QStringList({"x", "y", "z"}));
  m.setList({"x", "x"});
  m.toggleSelected(1);
  EXPECT_FALSE(m.isSelected(0));
  m.deleteSelected();
  EXPECT_EQ(m.list(), QStringList({"x"}));
}

// back returns false when it used the call to clear a selection, and true when the page may close.
TEST_F(ListInputModelTest, BackClearsASelectionBeforeLeaving) {
  ListInputModel m;
  m.setList(abc());
  m.toggleSelected(0);
  EXPECT_FALSE(m.back());
  EXPECT_FALSE(m.selectionMode());
  EXPECT_TRUE(m.back());
  EXPECT_EQ(m.list(), abc());
}

TEST_F(ListInputModelTest, AReadOnlyMapChangesNothing) {
  ListInputModel m;
  m.setMapMode(true);
  m.setReadOnly(true);
  m.setPairs({{"a", "1"}, {"b", "2"}});
  m.toggleSelected(0);
  EXPECT_FALSE(m.selectionMode());
  EXPECT_EQ(m.press(0), ListInputModel::Nothing);
  m.move(0, 1);
  EXPECT_FALSE(m.commit(-1, "c", "3"));
  EXPECT_EQ(m.pairs().front().first, "a");
  EXPECT_TRUE(m.back());
}
