// Installing a package again after its section changed: what the earlier installations put in
// the lists and the section no longer declares is taken out, in the same run; an unchanged
// section installed again changes nothing; later removals still give what installing only the
// others gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <sstream>

#include "app/check.h"
#include "app/install_check.h"
#include "app/removal_check.h"
#include "app/run.h"
#include "support/host_dir.h"

namespace fx {
namespace {

using Files = std::map<std::string, std::optional<std::string>>;  // nullopt: no such file

// One step of a history: a new ExEffConfig.ini, or a run of a program, and the files as they
// must be after it (only those named).
struct Step {
  enum Kind { kConfig, kInstall, kRemove } kind;
  std::string argument;  // the config's text, or the package
  Files after;
};

struct Case {
  const char* rule;
  Files host;
  std::vector<Step> steps;
};

constexpr char kFade[] = "+Fade\r\nFadeIn:=0,10,0\r\n\r\n";

const Case kCases[] = {
    {"entries dropped, a parameter changed, one added, the title dropped",
     {{"TextInEffectList.txt", kFade}, {"MovieTitle.txt", "Old\r\n"}},
     {{Step::kConfig,
       "[Neon]\r\nTextIn=Fade>NeonA:=1;Fade>NeonB:=1;Glow>g1\r\nDir=MovieTitle\r\n",
       {}},
      {Step::kInstall,
       "Neon",
       {{"TextInEffectList.txt",
         "+Fade\r\nFadeIn:=0,10,0\r\nNeonA:=1\r\nNeonB:=1\r\n\r\n+Glow\r\ng1\r\n\r\n"},
        {"MovieTitle.txt", "Old\r\nNeon\r\n"}}},
      {Step::kConfig, "[Neon]\r\nTextIn=Fade>NeonA:=2;Fade>NeonC:=1\r\n", {}},
      {Step::kInstall,
       "Neon",
       {{"TextInEffectList.txt", "+Fade\r\nFadeIn:=0,10,0\r\nNeonA:=2\r\nNeonC:=1\r\n\r\n"},
        {"MovieTitle.txt", "Old\r\n"}}},
      {Step::kRemove,
       "Neon",
       {{"TextInEffectList.txt", kFade},
        {"MovieTitle.txt", "Old\r\n"},
        {"fxinstall-record.txt", std::nullopt}}}}},
    {"a line the old version overwrote gets its text back",
     {{"TextInEffectList.txt", kFade}},
     {{Step::kConfig, "[P]\r\nTextIn=Fade>FadeIn:=9\r\n", {}},
      {Step::kInstall, "P", {{"TextInEffectList.txt", "+Fade\r\nFadeIn:=9\r\n\r\n"}}},
      {Step::kConfig, "[P]\r\nTextIn=Fade>PIn:=1\r\n", {}},
      {Step::kInstall,
       "P",
       {{"TextInEffectList.txt", "+Fade\r\nFadeIn:=0,10,0\r\nPIn:=1\r\n\r\n"}}},
      {Step::kRemove, "P", {{"TextInEffectList.txt", kFade}}}}},
    {"a line another package relies on stays, and goes with that package",
     {},
     {{Step::kConfig, "[P]\r\nScene=G>x\r\n[Q]\r\nScene=G>x;G>q\r\n", {}},
      {Step::kInstall, "P", {}},
      {Step::kInstall, "Q", {{"SceneList.txt", "+G\r\nx\r\nq\r\n\r\n"}}},
      {Step::kConfig, "[P]\r\nScene=G>y\r\n[Q]\r\nScene=G>x;G>q\r\n", {}},
      {Step::kInstall, "P", {{"SceneList.txt", "+G\r\nx\r\nq\r\ny\r\n\r\n"}}},
      {Step::kRemove, "Q", {{"SceneList.txt", "+G\r\ny\r\n\r\n"}}},
      {Step::kRemove,
       "P",
       {{"SceneList.txt", std::nullopt}, {"fxinstall-record.txt", std::nullopt}}}}},
    {"a name another package overwrote keeps that package's text",
     {},
     {{Step::kConfig, "[P]\r\nScene=G>n:=1\r\n[Q]\r\nScene=G>n:=2\r\n", {}},
      {Step::kInstall, "P", {}},
      {Step::kInstall, "Q", {{"SceneList.txt", "+G\r\nn:=2\r\n\r\n"}}},
      {Step::kConfig, "[P]\r\nScene=G>m:=1\r\n[Q]\r\nScene=G>n:=2\r\n", {}},
      {Step::kInstall, "P", {{"SceneList.txt", "+G\r\nn:=2\r\nm:=1\r\n\r\n"}}},
      {Step::kRemove, "Q", {{"SceneList.txt", "+G\r\nm:=1\r\n\r\n"}}}}},
    {"a list and a section only the dropped entries kept go; the others stay where they are",
     {{"SceneList.txt", "+A\r\na\r\n\r\n+B\r\nb\r\n\r\n"}},
     {{Step::kConfig, "[P]\r\nScene=A>p;B>q\r\nTone=T>t\r\n", {}},
      {Step::kInstall,
       "P",
       {{"SceneList.txt", "+A\r\na\r\np\r\n\r\n+B\r\nb\r\nq\r\n\r\n"},
        {"ToneList.txt", "+T\r\nt\r\n\r\n"}}},
      {Step::kConfig, "[P]\r\nScene=B>q;B>r;C>c\r\n", {}},
      {Step::kInstall,
       "P",
       {{"SceneList.txt", "+A\r\na\r\n\r\n+B\r\nb\r\nq\r\nr\r\n\r\n+C\r\nc\r\n\r\n"},
        {"ToneList.txt", std::nullopt}}},
      {Step::kRemove,
       "P",
       {{"SceneList.txt", "+A\r\na\r\n\r\n+B\r\nb\r\n\r\n"},
        {"fxinstall-record.txt", std::nullopt}}}}},
    {"a section giving nothing, or none at all, takes nothing out",
     {},
     {{Step::kConfig, "[P]\r\nScene=G>x\r\nDir=MovieTitle\r\n", {}},
      {Step::kInstall, "P", {}},
      {Step::kConfig, "[P]\r\nScene=;junk\r\n", {}},
      {Step::kInstall, "P", {{"SceneList.txt", "+G\r\nx\r\n\r\n"}, {"MovieTitle.txt", "P\r\n"}}},
      {Step::kConfig, "[Q]\r\nScene=G>y\r\n", {}},
      {Step::kInstall, "P", {{"SceneList.txt", "+G\r\nx\r\n\r\n"}, {"MovieTitle.txt", "P\r\n"}}},
      {Step::kRemove,
       "P",
       {{"SceneList.txt", std::nullopt},
        {"MovieTitle.txt", std::nullopt},
        {"fxinstall-record.txt", std::nullopt}}}}},
};

TEST(UpgradeTest, InstallingAgainTakesOutWhatTheSectionNoLongerDeclares) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.rule);
    test::HostDir host;
    for (const auto& [name, bytes] : c.host) host.dir.Write(name, *bytes);
    int number = 0;
    for (const Step& step : c.steps) {
      ++number;
      if (step.kind == Step::kConfig) {
        host.dir.Write("ExEffConfig.ini", step.argument);
        continue;
      }
      const int exit =
          step.kind == Step::kInstall ? host.Install(step.argument) : host.Remove(step.argument);
      EXPECT_EQ(exit, 0) << "step " << number << ": " << host.err.str();
      EXPECT_EQ(host.err.str(), "") << "step " << number;
      for (const auto& [name, bytes] : step.after) {
        EXPECT_EQ(host.dir.Read(name), bytes) << name << " after step " << number;
      }
    }
  }
}

// The example host's package installed twice: the second run finds every line as it left it and
// changes no byte of any list, nor the record.
TEST(UpgradeTest, AnUnchangedSectionInstalledAgainChangesNoByte) {
  test::HostDir host;
  for (const auto& entry : std::filesystem::directory_iterator(FX_EXAMPLE_HOST)) {
    std::filesystem::copy_file(entry.path(), host.dir.Path() / entry.path().filename());
  }
  ASSERT_EQ(host.Install("AutumnTitles"), 0) << host.err.str();
  std::map<std::string, std::optional<std::string>> first;
  for (const std::string& name : host.dir.List()) first[name] = host.dir.Read(name);
  ASSERT_EQ(host.Install("AutumnTitles"), 0) << host.err.str();
  EXPECT_EQ(host.err.str(), "");
  for (const std::string& name : host.dir.List()) {
    EXPECT_EQ(host.dir.Read(name), first[name]) << name;
  }
}

// fxcheck's plan of an installation that takes lines out, and of a removal that deletes the
// lists the installations created: it changes nothing, names every line taken out, and the
// host editor then receives the mask it printed (with the bits of the files deleted).
TEST(UpgradeTest, FxcheckShowsWhatTheRunDoes) {
  const struct {
    const char* rule;
    bool removal;
    std::string firstConfig;
    std::string secondConfig;  // before the check and the run
    std::string plan;
  } cases[] = {
      {"installing again", false,
       "[Neon]\r\nTextIn=Fade>NeonA:=1;Fade>NeonB:=1;Glow>g1\r\nDir=MovieTitle\r\n",
       "[Neon]\r\nTextIn=Fade>NeonA:=2;Fade>NeonC:=1\r\n",
       "package [Neon]: ExEffConfig.ini line 1\n"
       "TextIn: TextInEffectList.txt (exists)\n"
       "  \"Fade>NeonA:=2\": overwrites line 3 of section \"Fade\": \"NeonA:=1\" -> "
       "\"NeonA:=2\"\n"
       "  \"Fade>NeonC:=1\": appends \"NeonC:=1\" to section \"Fade\"\n"
       "installed before: what the section no longer declares is taken out\n"
       "  TextInEffectList.txt, section \"Fade\": removes \"NeonB:=1\"\n"
       "  TextInEffectList.txt, section \"Glow\": removes \"g1\"\n"
       "title: \"Neon\" would be removed from MovieTitle.txt\n"
       "  TextInEffectList.txt, section \"Glow\": removes the section, which the installations "
       "created and which is left empty\n"
       "would write: TextInEffectList.txt, MovieTitle.txt\n"
       "the host editor would receive 0x22 (TextIn 0x2 | MovieTitle 0x20)\n"},
      {"installing again deletes a list", false, "[Neon]\r\nTextIn=Fade>NeonA:=1\r\nTone=T>t\r\n",
       "[Neon]\r\nTextIn=Fade>NeonA:=1\r\n",
       "package [Neon]: ExEffConfig.ini line 1\n"
       "TextIn: TextInEffectList.txt (exists)\n"
       "  \"Fade>NeonA:=1\": already present: line 3 of section \"Fade\"\n"
       "installed before: what the section no longer declares is taken out\n"
       "  ToneList.txt, section \"T\": removes \"t\"\n"
       "  ToneList.txt, section \"T\": removes the section, which the installations created and "
       "which is left empty\n"
       "would write: TextInEffectList.txt\n"
       "the host editor would receive 0x82 (TextIn 0x2 | Tone 0x80)\n"
       "deletes ToneList.txt: the installations created it\n"},
      {"removing", true, "[Neon]\r\nTextIn=Fade>NeonA:=1\r\nTone=T>t\r\n", "",
       "package Neon: 1 installation(s) of 1 recorded; the lists become what the others would "
       "have left\n"
       "  TextInEffectList.txt, section \"Fade\": removes \"NeonA:=1\"\n"
       "  ToneList.txt, section \"T\": removes \"t\"\n"
       "  ToneList.txt, section \"T\": removes the section, which the installations created and "
       "which is left empty\n"
       "would write: TextInEffectList.txt\n"
       "the host editor would receive 0x82 (TextIn 0x2 | Tone 0x80)\n"
       "deletes ToneList.txt: the installations created it\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    test::HostDir host;
    host.dir.Write("TextInEffectList.txt", kFade);
    host.dir.Write("MovieTitle.txt", "Old\r\n");
    host.dir.Write("ExEffConfig.ini", c.firstConfig);
    ASSERT_EQ(host.Install("Neon"), 0);
    if (!c.removal) host.dir.Write("ExEffConfig.ini", c.secondConfig);
    std::map<std::string, std::optional<std::string>> before;
    for (const std::string& name : host.dir.List()) before[name] = host.dir.Read(name);

    std::ostringstream plan;
    c.removal ? CheckRemoval(host.dir.Name(), "Neon", Speech(), plan)
              : CheckPackage(host.dir.Name(), "Neon", "", Speech(), plan);
    EXPECT_EQ(plan.str(), c.plan);
    for (const std::string& name : host.dir.List()) EXPECT_EQ(host.dir.Read(name), before[name]);

    host.masks.clear();
    EXPECT_EQ(c.removal ? host.Remove("Neon") : host.Install("Neon"), 0) << host.err.str();
    const std::string said = plan.str().substr(plan.str().find("would receive ") + 14);
    EXPECT_EQ(host.masks, std::vector<ChangeMask>{static_cast<ChangeMask>(
                              std::stoul(said.substr(0, said.find(' ')), nullptr, 16))});
  }
}

// A line taken out that the user changed since is left as it is and named, in the removal's
// words; the rest of the upgrade is done and the exit code is 0.
TEST(UpgradeTest, ALineChangedByHandIsLeftAndNamed) {
  test::HostDir host;
  host.dir.Write("ExEffConfig.ini", "[P]\r\nScene=G>n:=1;G>k:=1\r\n");
  ASSERT_EQ(host.Install("P"), 0);
  host.dir.Write("SceneList.txt", "+G\r\nn:=7\r\nk:=1\r\n\r\n");
  host.dir.Write("ExEffConfig.ini", "[P]\r\nScene=G>k:=2\r\n");
  EXPECT_EQ(host.Install("P"), 0);
  EXPECT_EQ(host.Lines("SceneList.txt"), "+G\nn:=7\nk:=2\n\n");
  EXPECT_EQ(host.err.str(), "fxinstall: " + host.dir.PathOf("SceneList.txt") +
                                ": the line \"n:=1\" of section \"G\" was changed or deleted "
                                "since it was installed (the section's first line named \"n\" "
                                "reads \"n:=7\"); it is left as it is\n");
}

// A list that the installations created and a removal or an upgrade leaves empty is deleted,
// unless the user made it read-only: then it stays as it is, reported, and the record keeps
// what it holds of it, so that a run once it may be written finishes the job.
TEST(UpgradeTest, AReadOnlyListIsNeverDeleted) {
  namespace fs = std::filesystem;
  const struct {
    const char* program;
    const char* secondConfig;  // before the run that would delete ToneList.txt
    int (*run)(test::HostDir&);
  } cases[] = {
      {"fxremove", "[P]\r\nScene=G>x\r\nTone=T>t\r\n",
       [](test::HostDir& host) { return host.Remove("P"); }},
      {"fxinstall", "[P]\r\nScene=G>x\r\n", [](test::HostDir& host) { return host.Install("P"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    test::HostDir host;
    host.dir.Write("ExEffConfig.ini", "[P]\r\nScene=G>x\r\nTone=T>t\r\n");
    ASSERT_EQ(host.Install("P"), 0);
    host.dir.Write("ExEffConfig.ini", c.secondConfig);
    const fs::path tone = host.dir.Path() / "ToneList.txt";
    fs::permissions(tone, fs::perms::owner_read);

    EXPECT_EQ(c.run(host), kExitPartlyFailed);
    EXPECT_EQ(host.err.str(), std::string(c.program) + ": cannot delete " +
                                  host.dir.PathOf("ToneList.txt") + ": the file is read-only\n");
    EXPECT_EQ(host.dir.Read("ToneList.txt"), "+T\r\nt\r\n\r\n");

    fs::permissions(tone, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(c.run(host), 0) << host.err.str();
    EXPECT_EQ(host.err.str(), "");
    EXPECT_FALSE(host.dir.Read("ToneList.txt").has_value());
  }
}

}  // namespace
}  // namespace fx
