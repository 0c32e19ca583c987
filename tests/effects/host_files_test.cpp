/*
 * Pins the host editor's file table: each row's position, file name, change bit, config key and
 * value, in write-back order. The first kCategoryCount rows must agree with kEffectCategories, and
 * the title list must be the row after them.
 */
#include "effects/host_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/effect_category.h"
#include "effects/title_list.h"

namespace fx {
namespace {

// The host editor's names and bits, in the order of dispatch and write-back; the categories and
// the title list's names are views of the same rows.
TEST(HostFiles, TableHasTheFilesBitsAndKeysInWriteBackOrder) {
  const struct {
    std::string name;
    ChangeMask bit;
    std::string key;
    std::string value;
  } expected[] = {
      {"TextInEffectList.txt", 0x2, "TextIn", ""},
      {"TextStayEffectList.txt", 0x10, "TextStay", ""},
      {"TextOutEffectList.txt", 0x4, "TextOut", ""},
      {"StyleList.txt", 0x8, "Style", ""},
      {"AdjustList.txt", 0x40, "Adjust", ""},
      {"ToneList.txt", 0x80, "Tone", ""},
      {"SceneList.txt", 0x100, "Scene", ""},
      {"MovieTitle.txt", 0x20, "Dir", "MovieTitle"},
  };
  // Checking the size first keeps the loop below from reading past the expected table.
  ASSERT_EQ(kHostFiles.size(), std::size(expected));
  for (size_t i = 0; i < kHostFiles.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    // Each row stores its own position, so code holding only a row can find its index.
    EXPECT_EQ(kHostFiles[i].index, i);
    EXPECT_EQ(std::string(kHostFiles[i].name), expected[i].name);
    // The bits do not follow row order (TextStay is 0x10, TextOut is 0x4), so code must use the
    // table's bit, not the row's position.
    EXPECT_EQ(kHostFiles[i].changeBit, expected[i].bit);
    EXPECT_EQ(std::string(kHostFiles[i].key), expected[i].key);
    EXPECT_EQ(std::string(kHostFiles[i].value), expected[i].value);
  }

  ASSERT_EQ(kEffectCategories.size(), kCategoryCount);
  for (size_t i = 0; i < kCategoryCount; ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(kEffectCategories[i].row, i);
    // CategoryOf returns the very row object, compared by address, not an equal copy.
    EXPECT_EQ(&CategoryOf(static_cast<HostFileIndex>(i)), &kEffectCategories[i]);
    EXPECT_EQ(std::string(kEffectCategories[i].key), expected[i].key);
    EXPECT_EQ(std::string(kEffectCategories[i].listFile), expected[i].name);
    EXPECT_EQ(kEffectCategories[i].changeBit, expected[i].bit);
  }
  // With seven categories at rows 0 to 6, the title list is row 7, the last row.
  EXPECT_EQ(kTitleListIndex, kCategoryCount);
  EXPECT_EQ(std::string(kTitleListFile), "MovieTitle.txt");
  EXPECT_EQ(kTitleListBit, 0x20u);
  EXPECT_EQ(std::string(kTitleKey) + "=" + std::string(kTitleValue), "Dir=MovieTitle");
}

}  // namespace
}  // namespace fx
