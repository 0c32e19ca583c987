// Removals after histories of several packages: what the lists hold afterwards, in the cases
// that an uninstaller patching other packages' records got wrong.
#include "record/removal.h"

#include <gtest/gtest.h>

#include "app/check.h"
#include "app/removal_check.h"
#include "support/host_dir.h"

namespace fx {
namespace {

struct HistoryCase {
  const char* name;
  std::map<std::string, std::string> host;  // file -> bytes; every file but the config
  const char* config;
  std::vector<std::string> steps;               // "+P" installs P, "-P" removes it
  std::map<std::string, std::string> expected;  // file -> text without CRs, or "<none>"
};

// Each case ends with every package removed, or with a state that installing only the packages
// left would give.
const HistoryCase kHistories[] = {
    {"a section the installations created goes with its last line, and so does the file",
     {},
     "[P1]\nTextIn=G>a\n[P2]\nTextIn=G>b\n",
     {"+P1", "+P2", "-P1", "-P2"},
     {{"TextInEffectList.txt", "<none>"}, {"fxinstall-record.txt", "<none>"}}},
    {"the same, removed the other way round",
     {},
     "[P1]\nTextIn=G>a\n[P2]\nTextIn=G>b\n",
     {"+P1", "+P2", "-P2", "-P1"},
     {{"TextInEffectList.txt", "<none>"}, {"fxinstall-record.txt", "<none>"}}},
    {"the user's lines before the first header are never the package's",
     {{"SceneList.txt", "n\r\nb\r\na\r\n"}},
     "[P]\nScene=G>n;G>b\n",
     {"+P", "-P"},
     {{"SceneList.txt", "n\nb\na\n\n"}}},
    {"a line nobody put there is not left behind",
     {{"SceneList.txt", "+G\r\nx\r\n"}},
     "[P]\nScene=G>n:=1;G>n:=2\n[Q]\nScene=G>n:=3\n",
     {"+P", "+Q", "-P", "-Q"},
     {{"SceneList.txt", "+G\nx\n\n"}}},
    {"a line a third package relies on stays, removed one way",
     {{"SceneList.txt", "+G\r\nn:=1\r\n"}},
     "[P1]\nScene=G>n:=2\n[P2]\nScene=G>n:=2\n[P3]\nScene=G>n:=3\n",
     {"+P1", "+P2", "+P3", "-P1", "-P3"},
     {{"SceneList.txt", "+G\nn:=2\n\n"}}},
    {"and the other",
     {{"SceneList.txt", "+G\r\nn:=1\r\n"}},
     "[P1]\nScene=G>n:=2\n[P2]\nScene=G>n:=2\n[P3]\nScene=G>n:=3\n",
     {"+P1", "+P2", "+P3", "-P3", "-P1"},
     {{"SceneList.txt", "+G\nn:=2\n\n"}}},
    {"reinstalling after another package keeps that package's change",
     {{"SceneList.txt", "+G\r\nn:=1\r\n"}},
     "[P]\nScene=G>n:=2\n[Q]\nScene=G>n:=3\n",
     {"+P", "+Q", "+P", "-P"},
     {{"SceneList.txt", "+G\nn:=3\n\n"}}},
    {"and removing that package then gives back the host's line",
     {{"SceneList.txt", "+G\r\nn:=1\r\n"}},
     "[P]\nScene=G>n:=2\n[Q]\nScene=G>n:=3\n",
     {"+P", "+Q", "+P", "-P", "-Q"},
     {{"SceneList.txt", "+G\nn:=1\n\n"}, {"fxinstall-record.txt", "<none>"}}},
    {"a title list the installations created goes with its last line",
     {{"SceneList.txt", "+G\r\nx\r\n"}},
     "[P]\nScene=G>y\nDir=MovieTitle\n[Q]\nDir=MovieTitle\n",
     {"+P", "+Q", "-P", "-Q"},
     {{"MovieTitle.txt", "<none>"}, {"SceneList.txt", "+G\nx\n\n"}}},
    {"a section another package used after its creator stays for that package",
     {{"SceneList.txt", "+H\r\nx\r\n"}},
     "[P]\nScene=G>a\n[Q]\nScene=G>a;G>b\n",
     {"+P", "+Q", "-P"},
     {{"SceneList.txt", "+H\nx\n\n+G\na\nb\n\n"}}},
    {"a package installed twice in a row is recorded once",
     {{"SceneList.txt", "+G\r\nn:=1\r\n"}},
     "[P]\nScene=G>n:=2;G>a\n[Q]\nScene=G>n:=3\n",
     {"+P", "+P", "+Q", "-Q"},
     {{"SceneList.txt", "+G\nn:=2\na\n\n"}}},
};

TEST(RemovalHistoryTest, RemovingGivesWhatInstallingOnlyTheOthersGives) {
  for (const HistoryCase& history : kHistories) {
    SCOPED_TRACE(history.name);
    test::HostDir host;
    for (const auto& [file, bytes] : history.host) host.dir.Write(file, bytes);
    host.dir.Write("ExEffConfig.ini", history.config);
    for (const std::string& step : history.steps) {
      const std::string package = step.substr(1);
      const int exit = step[0] == '+' ? host.Install(package) : host.Remove(package);
      EXPECT_EQ(exit, 0) << step << ": " << host.err.str();
      EXPECT_EQ(host.err.str(), "") << step;
    }
    for (const auto& [file, text] : history.expected) EXPECT_EQ(host.Lines(file), text) << file;
  }
}

// A removal never takes a line the package did not put there, and a line changed since is
// named as it really is.
TEST(RemovalHistoryTest, LinesChangedByHandAreLeftAndNamedAsTheyAre) {
  test::HostDir host;
  host.dir.Write("SceneList.txt", "+G\r\nn:=0\r\nkeep\r\n");
  host.dir.Write("ExEffConfig.ini", "[P]\nScene=G>n:=1;G>m:=1;G>p\n");
  ASSERT_EQ(host.Install("P"), 0);
  // The line P overwrote is deleted, the one it added changed, p left as installed.
  host.dir.Write("SceneList.txt", "+G\r\nkeep\r\nm:=7\r\np\r\n");
  const std::string path = host.dir.PathOf("SceneList.txt");

  std::ostringstream plan;
  EXPECT_EQ(CheckRemoval(host.dir.Name(), "P", Speech(), plan), kCheckWarnings) << plan.str();
  EXPECT_NE(plan.str().find("\"n:=1\" was changed since it was installed (it is gone)"),
            std::string::npos)
      << plan.str();

  EXPECT_EQ(host.Remove("P"), 0);
  EXPECT_EQ(host.err.str(),
            "fxremove: " + path +
                ": the line \"n:=1\" of section \"G\" was changed since it was installed (it is "
                "gone); it is left as it is\n"
                "fxremove: " +
                path +
                ": the line \"m:=1\" of section \"G\" was changed or deleted since it was "
                "installed (the section's first line named \"m\" reads \"m:=7\"); it is left as "
                "it is\n");
  EXPECT_EQ(host.Lines("SceneList.txt"), "+G\nkeep\nm:=7\n\n");
  // What is changed by hand is the user's now: nothing of P is left in the record.
  EXPECT_FALSE(host.dir.Read("fxinstall-record.txt").has_value());
}

// The plan's steps come in the order of the package's record lines, whichever sections they are
// in, with the title's among them; a line touched by two installations of the package has one
// step. Without every step, the plan keeps those a user must hear of, in the same order.
TEST(RemovalHistoryTest, StepsFollowThePackagesRecordLines) {
  test::HostDir host;
  host.dir.Write("SceneList.txt", "+G\r\nn:=0\r\n\r\n+H\r\nm:=0\r\n");
  host.dir.Write("ExEffConfig.ini",
                 "[P]\nScene=H>a;G>n:=1;H>m:=1;G>b\nDir=MovieTitle\n[Q]\nScene=H>q\n"
                 "[R]\nScene=G>b;H>a\nDir=MovieTitle\n");
  ASSERT_EQ(host.Install("P"), 0);
  ASSERT_EQ(host.Install("Q"), 0);
  ASSERT_EQ(host.Install("R"), 0);
  // P again, after another installation that touches its lines: one step a line still.
  ASSERT_EQ(host.Install("P"), 0);
  host.dir.Write("SceneList.txt", "+G\r\nn:=7\r\nb\r\n\r\n+H\r\nm:=8\r\na\r\nq\r\n");

  InstallRecord record;
  ASSERT_EQ(LoadInstallRecord(record, host.dir.PathOf("fxinstall-record.txt")).status,
            platform::OpenStatus::kRead);
  using Effect = RemovalStep::Effect;
  const struct {
    bool everyStep;
    std::vector<std::pair<Effect, std::string>> steps;  // the effect and line of each
  } kModes[] = {
      {true,
       {{Effect::kLineStays, "a"},
        {Effect::kChangedByHand, "n:=1"},
        {Effect::kChangedByHand, "m:=1"},
        {Effect::kLineStays, "b"},
        {Effect::kTitleRemoved, ""}}},
      {false, {{Effect::kChangedByHand, "n:=1"}, {Effect::kChangedByHand, "m:=1"}}},
  };
  for (const auto& mode : kModes) {
    SCOPED_TRACE(mode.everyStep);
    HostLists lists(host.dir.Name());
    const RemovalPlan plan = PlanRemoval(record, "P", lists, mode.everyStep);
    std::vector<std::pair<Effect, std::string>> steps;
    for (const RemovalStep& step : plan.steps) steps.emplace_back(step.effect, step.line);
    EXPECT_EQ(steps, mode.steps);
  }
}

// A line of the package's that the user deleted, where another line of its name stood after
// it: fxremove cannot tell that from the package's line edited, and says what it sees without
// calling the other line the package's.
TEST(RemovalHistoryTest, ADeletedLineIsNotCalledAnotherLineOfItsName) {
  test::HostDir host;
  host.dir.Write("SceneList.txt", "+G\r\nn:=0\r\nn:=5\r\n");
  host.dir.Write("ExEffConfig.ini", "[P]\nScene=G>n:=1\n");
  ASSERT_EQ(host.Install("P"), 0);
  host.dir.Write("SceneList.txt", "+G\r\nn:=5\r\n");
  const std::string expected =
      "the line \"n:=1\" of section \"G\" was changed or deleted since it was installed (the "
      "section's first line named \"n\" reads \"n:=5\")";

  std::ostringstream plan;
  EXPECT_EQ(CheckRemoval(host.dir.Name(), "P", Speech(), plan), kCheckWarnings);
  EXPECT_NE(plan.str().find("\"n:=1\" was changed or deleted since it was installed (the "
                            "section's first line named \"n\" reads \"n:=5\"): left as it is"),
            std::string::npos)
      << plan.str();
  EXPECT_EQ(host.Remove("P"), 0);
  EXPECT_EQ(host.err.str(), "fxremove: " + host.dir.PathOf("SceneList.txt") + ": " + expected +
                                "; it is left as it is\n");
  EXPECT_EQ(host.Lines("SceneList.txt"), "+G\nn:=5\n");
}

}  // namespace
}  // namespace fx
