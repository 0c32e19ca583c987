/*
 * Pins the rules ReadPackageSection uses to find a package's section in a config file and turn its
 * lines into a key table. It also pins how a missing config is told apart from one that cannot be
 * opened. Each case writes a fresh config into one temporary directory and compares the found flag
 * and the table.
 */
#include "package/package_section.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace fx {
namespace {

using platform::OpenStatus;
using test::TempDir;

// The header must fill the whole line apart from blanks outside the brackets, and the name must
// match exactly, including case and inner blanks. Only the first matching section counts. Its body
// ends at any line whose first non-blank is '['. A body line splits at its first '=', and key and
// value are trimmed. Lines with no '=' or an empty key are dropped. '#' does not comment a line
// out, and the first line of a key wins even when its value is empty.
TEST(ReadPackageSection, FindsTheSectionAndItsKeys) {
  struct Case {
    const char* rule;
    std::string package;
    std::string config;
    bool found;
    PackageTable table;
  } cases[] = {
      {"blanks outside the brackets",
       "P",
       "[Q]\nTextIn=q\n  [P] \t\r\nTextIn=a\r\n",
       true,
       {{"TextIn", "a"}}},
      {"text after the bracket", "P", "[P] ; note\nTextIn=a\n", false, {}},
      {"other case", "P", "[p]\nTextIn=a\n", false, {}},
      {"commented header", "P", "#[P]\nTextIn=a\n", false, {}},
      {"blanks inside belong to the name",
       " P",
       "[P]\nTone=x\n[ P]\nTextIn=a\n",
       true,
       {{"TextIn", "a"}}},
      {"only the first section of the name",
       "P",
       "[P]\nTextIn=a\n[Q]\n[P]\nTextIn=b\nTone=c\n",
       true,
       {{"TextIn", "a"}}},
      {"the body ends at any line starting with [",
       "P",
       "[P]\nTextIn=a\n  [ broken\nTone=b\n",
       true,
       {{"TextIn", "a"}}},
      {"key and value trimmed, later = kept",
       "P",
       "[P]\n  TextIn \t=  G>n:=a=b  \n",
       true,
       {{"TextIn", "G>n:=a=b"}}},
      {"lines without effect",
       "P",
       "[P]\nTextIn\n\n = x\n#Tone=y\nScene=z",
       true,
       {{"#Tone", "y"}, {"Scene", "z"}}},
      {"the first line of a key counts, empty or not",
       "P",
       "[P]\nTextIn=\nTextIn=a\n",
       true,
       {{"TextIn", ""}}},
      {"no section at all", "P", "TextIn=a\n", false, {}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    dir.Write("ExEffConfig.ini", c.config);
    const PackageSection section = ReadPackageSection(dir.PathOf("ExEffConfig.ini"), c.package);
    // The status is kRead even when the section is absent, because not finding it is not a read
    // failure.
    EXPECT_EQ(section.load.status, OpenStatus::kRead);
    EXPECT_EQ(section.found, c.found);
    EXPECT_EQ(section.table, c.table);
  }
}

TEST(ReadPackageSection, TellsAMissingConfigFromOneThatCannotBeRead) {
  TempDir dir;
  // A config that does not exist reports kMissing.
  EXPECT_EQ(ReadPackageSection(dir.PathOf("ExEffConfig.ini"), "P").load.status,
            OpenStatus::kMissing);

  dir.Write("ExEffConfig.ini", "[P]\nTextIn=G>a\nDir=MovieTitle\n");
  // A config that exists but is held reports kFailed with a reason and an empty table.
  test::FileHolder holder(dir.PathOf("ExEffConfig.ini"));
  const PackageSection section = ReadPackageSection(dir.PathOf("ExEffConfig.ini"), "P");
  EXPECT_EQ(section.load.status, OpenStatus::kFailed);
  EXPECT_EQ(section.load.reason, "locked by another process");
  EXPECT_TRUE(section.table.empty());
}

}  // namespace
}  // namespace fx
