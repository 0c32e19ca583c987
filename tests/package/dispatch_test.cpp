/*
 * Tests how a package section read from ExEffConfig.ini is handed to HostLists. Each key's value
 * is split into items on ';', and the items are merged in order into that category's list.
 * Dir=MovieTitle adds the package name to the title list. SectionDispatch hands out the categories
 * one at a time. The fixture holds a TempDir and a HostLists over it. Dispatch reads and
 * dispatches in one call, and ListLines flattens one category's sections.
 */
#include "package/dispatch.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "package/package_section.h"
#include "support/temp_dir.h"

namespace fx {
namespace {

using platform::OpenStatus;
using test::TempDir;

class DispatchTest : public ::testing::Test {
 protected:
  // Reads the section of package from the config and dispatches it into lists.
  DispatchReport Dispatch(const std::string& package) {
    // EXPECT and not ASSERT, because the helper returns a value; a failed read is reported, but
    // dispatch still runs on the empty section.
    const PackageSection section = ReadPackageSection(dir.PathOf("ExEffConfig.ini"), package);
    EXPECT_EQ(section.load.status, OpenStatus::kRead);
    return DispatchPackageSection(section, package, lists);
  }

  // The lines of one category's list, all sections together.
  std::vector<std::string> ListLines(size_t row) const {
    std::vector<std::string> lines;
    for (const EffectSection& section : lists.Held(kEffectCategories[row]).list.sections) {
      lines.insert(lines.end(), section.lines.begin(), section.lines.end());
    }
    return lines;
  }

  TempDir dir;
  // Declared after dir, so dir exists when its name is passed here.
  HostLists lists{dir.Name()};
};

TEST_F(DispatchTest, HandsEveryItemToItsCategoryInOrder) {
  // Empty items from ";;" and a trailing ';' are skipped, and "Scene=;;;" leaves the Scene list
  // untouched. The lowercase key "tone" matches no category.
  dir.Write("ExEffConfig.ini",
            "[P]\n"
            "TextIn= G>a ; G>b;;G>c ;\n"
            "Scene=;;;\n"
            "tone=G>x\n"
            "Style=S>n:=1;S>n:=2\n");
  const DispatchReport report = Dispatch("P");
  EXPECT_EQ(ListLines(0), (std::vector<std::string>{"+G", "a", "b", "c"}));
  EXPECT_EQ(ListLines(3), (std::vector<std::string>{"+S", "n:=2"}));
  for (size_t row : {1, 2, 4, 5, 6})
    EXPECT_TRUE(lists.Held(kEffectCategories[row]).list.sections.empty()) << row;
  EXPECT_TRUE(lists.HeldTitles().lines.empty());
  // What became of each item, in the order they were handed over, untrimmed.
  std::vector<std::string> items;
  for (const DispatchReport::Item& item : report.items) {
    items.push_back(std::string(item.category->key) + ":" + item.item);
  }
  // The items keep their surrounding blanks, although the lines merged from them were trimmed.
  EXPECT_EQ(items, (std::vector<std::string>{"TextIn:G>a ", "TextIn: G>b", "TextIn:G>c ",
                                             "Style:S>n:=1", "Style:S>n:=2"}));
  // The fifth item "S>n:=2" overwrote the "n:=1" merged by the fourth, and the report keeps the
  // replaced text.
  EXPECT_EQ(report.items[4].report.merge.outcome, MergeOutcome::kLineOverwritten);
  EXPECT_EQ(report.items[4].report.merge.oldLine, "n:=1");
  EXPECT_FALSE(report.title.has_value());
}

// The installer writes a list back as soon as its category is dispatched: by then every entry
// of the category must be merged, and nothing of a later one.
TEST_F(DispatchTest, ACategoryDispatchedHoldsItsEntriesAndNothingOfLaterOnes) {
  // Scene comes before TextIn in the file, yet categories come out in table order. Scene is
  // therefore seen last, and "+G s" appears only at the Scene step.
  dir.Write("ExEffConfig.ini", "[P]\nScene=G>s\nTextIn=G>a;G>b\nDir=MovieTitle\n");
  const PackageSection section = ReadPackageSection(dir.PathOf("ExEffConfig.ini"), "P");
  std::vector<std::string> seen;
  SectionDispatch dispatch(section, "P", lists);
  // Next returns every category, even those without entries, and null after the last one. The
  // title list is not loaded during this loop; it is handled only after all categories.
  while (const EffectCategory* category = dispatch.Next()) {
    std::string lines;
    for (size_t row = 0; row < kCategoryCount; ++row) {
      for (const std::string& line : ListLines(row)) lines += " " + line;
    }
    seen.push_back(std::string(category->key) + ":" + lines);
    EXPECT_FALSE(lists.TitlesLoad().has_value());
  }
  EXPECT_EQ(dispatch.Report().title, TitleOutcome::kAdded);
  EXPECT_EQ(seen, (std::vector<std::string>{"TextIn: +G a b", "TextStay: +G a b", "TextOut: +G a b",
                                            "Style: +G a b", "Adjust: +G a b", "Tone: +G a b",
                                            "Scene: +G a b +G s"}));
  EXPECT_EQ(lists.HeldTitles().lines, std::vector<std::string_view>{"P"});
}

TEST_F(DispatchTest, RegistersATitlePackageOnlyForDirMovieTitle) {
  struct Case {
    std::string dirLine;
    bool registers;
  } cases[] = {
      {"Dir=MovieTitle", true},  {"Dir = \t MovieTitle  ", true},
      {"Dir=movietitle", false}, {"Dir=MovieTitle2", false},
      {"Dir=", false},           {"dir=MovieTitle", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dirLine);
    // A fresh HostLists for each case, so a package registered by an earlier case does not carry
    // over.
    lists = HostLists(dir.Name());
    // The name "P Q" checks that a package name with a blank is registered whole.
    dir.Write("ExEffConfig.ini", "[P Q]\n" + c.dirLine + "\n");
    const DispatchReport report = Dispatch("P Q");
    // Only the exact key "Dir" with the exact value "MovieTitle" registers; blanks around either
    // are trimmed, and case matters for both.
    EXPECT_EQ(lists.HeldTitles().lines,
              c.registers ? std::vector<std::string_view>{"P Q"} : std::vector<std::string_view>{});
    EXPECT_EQ(report.title.has_value(), c.registers);
  }
}

TEST_F(DispatchTest, ATitleListThatCannotBeReadIsLeftAlone) {
  dir.Write("ExEffConfig.ini", "[P]\nDir=MovieTitle\n");
  dir.Write("MovieTitle.txt", "A\n");
  // Holding the file makes its read fail: the title is not added, and the failed load keeps its
  // reason.
  test::FileHolder holder(dir.PathOf("MovieTitle.txt"));
  EXPECT_EQ(Dispatch("P").title, TitleOutcome::kUnreadable);
  EXPECT_TRUE(lists.HeldTitles().lines.empty());
  ASSERT_TRUE(lists.TitlesLoad().has_value());
  EXPECT_EQ(lists.TitlesLoad()->reason, "locked by another process");
}

}  // namespace
}  // namespace fx
