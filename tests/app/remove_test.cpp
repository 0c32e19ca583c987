/*
 * Drives fxremove in-process against a copy of the example host directory. Each test checks the
 * lists, the install record, the err text, the exit code and the change masks sent to the host
 * editor. The directory, the out/err streams, masks, original, Install, Lists and Lines come from
 * the test::ExampleHost base. Each test installs packages first, since a removal works from what
 * the installations recorded, then may edit files or permissions before removing. CheckRemoval is
 * run on the same state to show it reports the plan and changes no byte.
 */
#include "app/remove.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "app/check.h"
#include "app/removal_check.h"
#include "support/example_host.h"

namespace fx {
namespace {

using Files = std::map<std::string, std::string>;

// Whole installations and removals in-process, in a copy of the example host directory.
class RemoveTest : public ::testing::Test, public test::ExampleHost {
 protected:
  // Passes RemoveEffects as the program to HostDir::Run and returns its exit code as is, so tests
  // compare it with the kExit constants.
  int Remove(std::vector<std::string> args) { return HostDir::Run(RemoveEffects, std::move(args)); }
};

TEST_F(RemoveTest, RemovingBothPackagesInEitherOrderGivesBackTheHostsFiles) {
  // Before any installation there is no record, so the removal stops with kExitNoRecord, points to
  // --from-config, and must neither touch a list nor create the record file.
  EXPECT_EQ(Remove({"P1"}), kExitNoRecord);
  EXPECT_EQ(err.str(), "fxremove: no record of the package P1 in " +
                           dir.PathOf("fxinstall-record.txt") +
                           "; nothing was changed: for a package installed before records were "
                           "kept, run fxremove --from-config P1\n");
  EXPECT_EQ(Lists(), original);
  EXPECT_FALSE(dir.Read("fxinstall-record.txt").has_value());

  // Both orders run in the same directory, so the second pass starts from what the first left; the
  // checks at the loop's end require that to be the original files with no record.
  for (const bool p1First : {true, false}) {
    SCOPED_TRACE(p1First ? "P1 removed first" : "P2 removed first");
    ASSERT_EQ(Install("P1"), kExitDone);
    ASSERT_EQ(Install("P2"), kExitDone);
    const Files installed = Lists();
    // Cleared so that only the masks sent by the removal below are compared, not those of the two
    // installations.
    masks.clear();

    ASSERT_EQ(Remove({p1First ? "P1" : "P2"}), kExitDone) << err.str();
    EXPECT_EQ(err.str(), "");
    if (p1First) {
      EXPECT_EQ(Lines("TextInEffectList.txt"),
                "+Fade\nFadeIn:=0,10,0\nFadeLeaves:=0,10,0\nNewOne:=2\n\n"
                "+\xBB\xAC\xB6\xAF\n\xD7\xF3\xBB\xAC:=1,5\n\n+Glow\nShine\n\n");
      EXPECT_EQ(Lines("SceneList.txt"),
                "+Nature\nSunrise\nDusk\n\n*\xB3\xC7\xCA\xD0\n\xD2\xB9\xBE\xB0\n\n");
      EXPECT_EQ(dir.Read("MovieTitle.txt"), original["MovieTitle.txt"]);
      // Removing P1 while P2 stays writes two lists, and the checker's plan spells this mask as
      // TextIn 0x2 | MovieTitle 0x20.
      EXPECT_EQ(masks, std::vector<ChangeMask>{0x22});
    } else {
      // P2 overwrote P1's line: P1's text is back; the shared lines stay for P1.
      EXPECT_EQ(Lines("TextInEffectList.txt"),
                "+Fade\nFadeIn:=0,10,0\nFadeLeaves:=0,99,9\nNewOne:=1\n\n"
                "+\xBB\xAC\xB6\xAF\n\xD7\xF3\xBB\xAC:=1,5\n\n+Glow\nShine\n\n");
      // SceneList does not change because P2's lines there are also P1's or were present before
      // either package.
      EXPECT_EQ(dir.Read("SceneList.txt"), installed.at("SceneList.txt"));
    }

    ASSERT_EQ(Remove({p1First ? "P2" : "P1"}), kExitDone) << err.str();
    EXPECT_EQ(err.str(), "");
    // Once both packages are removed, every list matches the host's original bytes, whichever
    // order was used.
    EXPECT_EQ(Lists(), original);
    // Nothing is left to undo: the record is gone too.
    EXPECT_FALSE(dir.Read("fxinstall-record.txt").has_value());
  }
}

TEST_F(RemoveTest, TheCheckerTellsWhatARemovalWouldDoAndChangesNothing) {
  ASSERT_EQ(Install("P1"), kExitDone);
  ASSERT_EQ(Install("P2"), kExitDone);
  const Files installed = Lists();
  const std::string record = dir.Read("fxinstall-record.txt").value();
  std::ostringstream plan;
  // The plan goes to a stream and the call returns kCheckAllApplied; the byte-for-byte comparisons
  // after it show that the check wrote nothing.
  EXPECT_EQ(CheckRemoval(dir.Name(), "P1", Speech(), plan), kCheckAllApplied);
  EXPECT_EQ(plan.str(),
            "package P1: 1 installation(s) of 2 recorded; the lists become what the others "
            "would have left\n"
            "  TextInEffectList.txt, section \"Fade\": restores \"FadeLeaves:=0,10,0\" in place of "
            "\"FadeLeaves:=0,99,9\"\n"
            "  TextInEffectList.txt, section \"Fade\": \"NewOne:=2\" stays: P2 puts it there too\n"
            "  TextInEffectList.txt, section \"Glow\": \"Shine\" stays: P2 puts it there too\n"
            "  SceneList.txt, section \"Nature\": \"Sunrise\" was there before the package: it "
            "stays\n"
            "  SceneList.txt, section \"Nature\": \"Dusk\" stays: P2 puts it there too\n"
            "title: \"P1\" would be removed from MovieTitle.txt\n"
            "would write: TextInEffectList.txt, MovieTitle.txt\n"
            "the host editor would receive 0x22 (TextIn 0x2 | MovieTitle 0x20)\n");
  EXPECT_EQ(Lists(), installed);
  EXPECT_EQ(dir.Read("fxinstall-record.txt"), record);

  // The stream is emptied so the second plan is compared alone; an unknown package gives
  // kCheckFailed and the same hint as a real run, worded as what fxremove would do.
  plan.str("");
  EXPECT_EQ(CheckRemoval(dir.Name(), "P3", Speech(), plan), kCheckFailed);
  EXPECT_EQ(plan.str(), "error: no record of the package P3 in " +
                            dir.PathOf("fxinstall-record.txt") +
                            "; fxremove would change nothing: for a package installed before "
                            "records were kept, run fxremove --from-config P3\n");
}

TEST_F(RemoveTest, ALineChangedByHandIsLeftAndNamed) {
  ASSERT_EQ(Install("P1"), kExitDone);
  std::string textIn = dir.Read("TextInEffectList.txt").value();
  // 18 is the length of "FadeLeaves:=0,99,9", so exactly that line's text is replaced with a hand
  // edit.
  textIn.replace(textIn.find("FadeLeaves:=0,99,9"), 18, "FadeLeaves:=5,5,5");
  dir.Write("TextInEffectList.txt", textIn);

  // The removal still reports success: the edited line is kept and named on err, while P1's other
  // lines, such as NewOne and the Glow section, are taken out.
  EXPECT_EQ(Remove({"P1"}), kExitDone);
  EXPECT_EQ(Lines("TextInEffectList.txt"),
            "+Fade\nFadeIn:=0,10,0\nFadeLeaves:=5,5,5\n\n"
            "+\xBB\xAC\xB6\xAF\n\xD7\xF3\xBB\xAC:=1,5\n\n");
  EXPECT_EQ(err.str(), "fxremove: " + dir.PathOf("TextInEffectList.txt") +
                           ": the line \"FadeLeaves:=0,99,9\" of section \"Fade\" was changed "
                           "or deleted since it was installed (the section's first line named "
                           "\"FadeLeaves\" reads \"FadeLeaves:=5,5,5\"); it is left as it is\n");
  // SceneList is restored in full, so one line left in another list does not stop the rest of the
  // removal.
  EXPECT_EQ(dir.Read("SceneList.txt"), original["SceneList.txt"]);
}

// A list that cannot be written keeps its entries in the record, and a later run finishes.
TEST_F(RemoveTest, WhatCouldNotBeUndoneStaysRecorded) {
  ASSERT_EQ(Install("P1"), kExitDone);
  const std::string scene = dir.Read("SceneList.txt").value();
  // With only owner read permission, SceneList cannot be written, so only that list fails.
  std::filesystem::permissions(dir.Path() / "SceneList.txt", std::filesystem::perms::owner_read);

  // kExitPartlyFailed: TextInEffectList is restored, while SceneList keeps P1's lines byte for
  // byte.
  EXPECT_EQ(Remove({"P1"}), kExitPartlyFailed);
  EXPECT_EQ(err.str(),
            "fxremove: cannot write " + dir.PathOf("SceneList.txt") + ": the file is read-only\n");
  EXPECT_EQ(dir.Read("SceneList.txt"), scene);
  EXPECT_EQ(dir.Read("TextInEffectList.txt"), original["TextInEffectList.txt"]);
  // The record survives and still holds SceneList's added entry (tab-separated kind, file,
  // section, line), which is what lets a later run finish the job.
  EXPECT_NE(Lines("fxinstall-record.txt").find("added\tSceneList.txt\tNature\tDusk"),
            std::string::npos);

  // With write permission back, the same command completes from the remaining record and leaves
  // the directory as it was originally.
  std::filesystem::permissions(
      dir.Path() / "SceneList.txt",
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(Remove({"P1"}), kExitDone) << err.str();
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(Lists(), original);
}

// fxremove --help, --version, and a command line that does not fit: nothing is looked up.
TEST_F(RemoveTest, HelpVersionAndUsage) {
  const std::string usage =
      "usage: fxremove [--from-config] PackageName\n"
      "       fxremove --help | --version\n";
  // Each case gives the arguments, the exit code, the start of stdout (empty means stdout must
  // stay empty) and the exact err text.
  const struct {
    std::vector<std::string> args;
    int exit;
    std::string outStart;
    std::string err;
  } cases[] = {
      {{"--help"}, kExitDone, usage + "Undoes every installation", ""},
      {{"-h"}, kExitDone, usage + "Undoes every installation", ""},
      {{"--version"}, kExitDone, std::string("fxremove ") + FX_VERSION + "\n", ""},
      {{"--list"}, kExitUsage, "", usage},
      {{"--from-config", "--help"}, kExitUsage, "", usage},
      {{"P1", "P2"}, kExitUsage, "", usage},
      {{}, kExitUsage, "", usage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    out.str("");
    EXPECT_EQ(Remove(c.args), c.exit);
    // Help is checked only by its start; the next check ties an empty expected start to empty
    // output, so usage errors print nothing to stdout.
    EXPECT_EQ(out.str().substr(0, c.outStart.size()), c.outStart);
    EXPECT_EQ(c.outStart.empty(), out.str().empty());
    EXPECT_EQ(err.str(), c.err);
  }
  // None of these command lines changes a list or creates the record.
  EXPECT_EQ(Lists(), original);
  EXPECT_FALSE(dir.Read("fxinstall-record.txt").has_value());
}

TEST_F(RemoveTest, FromConfigRemovesTheDeclaredLinesThatNoOtherSectionDeclares) {
  ASSERT_EQ(Install("P1"), kExitDone);
  ASSERT_EQ(Install("P2"), kExitDone);
  // Without the record the directory looks as if it had been installed before records were kept,
  // so --from-config must work from the sections in ExEffConfig.ini.
  std::filesystem::remove(dir.Path() / "fxinstall-record.txt");  // installed without records

  // This succeeds with a warning: FadeLeaves keeps P2's 0,99,9, because without a record the
  // overwritten text is unknown.
  EXPECT_EQ(Remove({"--from-config", "P2"}), kExitDone);
  EXPECT_EQ(err.str(),
            "fxremove: the lines that P2 overwrote are not known without a record and cannot be "
            "restored\n");
  // "Shine" and "Dusk" are P1's too; "NewOne:=2" is P2's alone.
  EXPECT_EQ(Lines("TextInEffectList.txt"),
            "+Fade\nFadeIn:=0,10,0\nFadeLeaves:=0,99,9\n\n"
            "+\xBB\xAC\xB6\xAF\n\xD7\xF3\xBB\xAC:=1,5\n\n+Glow\nShine\n\n");
  EXPECT_EQ(Lines("SceneList.txt"),
            "+Nature\nSunrise\nDusk\n\n*\xB3\xC7\xCA\xD0\n\xD2\xB9\xBE\xB0\n\n");

  // A package with no section in the config is refused with kExitNoRecord before anything is
  // changed.
  EXPECT_EQ(Remove({"--from-config", "P9"}), kExitNoRecord);
  EXPECT_EQ(err.str(), "fxremove: no section [P9] in " + dir.PathOf("ExEffConfig.ini") +
                           "; nothing was changed\n");
}

}  // namespace
}  // namespace fx
