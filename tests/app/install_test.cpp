/*
 * Checks the installer end to end: it reads the package's section from ExEffConfig.ini in the
 * program's own directory, merges the section's entries into each category's list file, then tells
 * the host editor which lists changed. Each test builds files in a fresh temporary directory, runs
 * the program in-process through InstallTest, and then compares the files, the recorded change
 * masks, the exit code and the exact text written to out and err. The environment callbacks
 * replace the start-up, the executable-path lookup, the lock timeout and the host notification, so
 * each failure path can be forced separately. Worked bits from the cases: TextIn is 0x2, TextStay
 * 0x10, Tone 0x80 and Scene 0x100.
 */
#include "app/install.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>

#include "platform/directory_lock.h"
#include "platform/path.h"
#include "platform/process.h"
#include "support/held_lock.h"
#include "support/host_dir.h"
#include "support/in_process.h"
#include "support/temp_dir.h"

namespace fx {
namespace {

using Files = std::map<std::string, std::optional<std::string>>;  // nullopt: no such file

// Runs whole installations in-process on a temporary app directory, with the host editor
// replaced by a recorder of the masks it would receive, which answers with hostOutcome.
class InstallTest : public ::testing::Test, public test::HostDir {
 protected:
  // Runs the installer with args after its own name; what it says adds to out and err.
  int Run(std::vector<std::string> args) {
    // Only args are passed; RunProgram supplies the program name in front of them. dir, masks,
    // out, err, environment and hostOutcome come from test::HostDir.
    return test::RunProgram(InstallEffects, std::move(args), environment);
  }

  // Installs a single package, given as the first argument.
  int Install(const std::string& package) { return Run({package}); }

  // Entries holding nullopt are skipped, so one Files value can both set up a case and name files
  // that must stay absent.
  void Given(const Files& files) {
    for (const auto& [name, bytes] : files) {
      if (bytes) dir.Write(name, *bytes);
    }
  }

  // A nullopt entry expects the file to be absent. The streamed name tells which file differed
  // when a check fails.
  void ExpectFiles(const Files& files) {
    for (const auto& [name, bytes] : files) EXPECT_EQ(dir.Read(name), bytes) << name;
  }
};

// An entry is "Group>entry". Lists are written with CRLF line ends and a blank line after each
// section. An existing section's "key:=value" lines are merged by key: s:=1 becomes s:=2, while x
// is kept.
TEST_F(InstallTest, WritesBackEveryListThatHoldsASection) {
  struct Case {
    const char* rule;
    Files before;
    Files after;
    std::vector<ChangeMask> masks;
  } cases[] = {
      {"TextIn and Scene, one new file and one merged",
       {{"ExEffConfig.ini", "[P]\nScene=S>s:=2\nTextIn=T>t1;T>t2\n"},
        {"SceneList.txt", "+S\ns:=1\nx\n"}},
       {{"TextInEffectList.txt", "+T\r\nt1\r\nt2\r\n\r\n"},
        {"SceneList.txt", "+S\r\ns:=2\r\nx\r\n\r\n"}},
       {0x102}},
      {"a category without entries is neither read nor written",
       {{"ExEffConfig.ini", "[P]\nTone=;;\nStyle=\nTextStay=G>a\n"},
        {"ToneList.txt", "+T\nodd   \n"},
        {"StyleList.txt", "+S\n"}},
       {{"ToneList.txt", "+T\nodd   \n"},
        {"StyleList.txt", "+S\n"},
        {"TextStayEffectList.txt", "+G\r\na\r\n\r\n"}},
       {0x10}},
      {"a missing list whose entries are all rejected is not created",
       {{"ExEffConfig.ini", "[P]\nAdjust=no arrow;G> ;>x\n"}},
       {{"AdjustList.txt", std::nullopt}},
       {}},
      {"a list that held sections is rewritten and flagged though nothing changed",
       {{"ExEffConfig.ini", "[P]\nAdjust=A>a;no arrow\nTextOut=G>g:=1\n"},
        {"AdjustList.txt", "  +A\na\n\n\n"},
        {"TextOutEffectList.txt", "+G\r\ng:=1\r\n\r\n"}},
       {{"AdjustList.txt", "+A\r\na\r\n\r\n"}, {"TextOutEffectList.txt", "+G\r\ng:=1\r\n\r\n"}},
       {0x44}},
      {"no section for the package",
       {{"ExEffConfig.ini", "[Q]\nTextIn=G>a\n"}},
       {{"TextInEffectList.txt", std::nullopt}},
       {}},
      {"no config file", {}, {{"TextInEffectList.txt", std::nullopt}}, {}},
      {"every category and the title list",
       {{"ExEffConfig.ini",
         "[P]\nTextIn=G>a\nTextStay=G>a\nTextOut=G>a\nStyle=G>a\nAdjust=G>a\nTone=G>a\n"
         "Scene=G>a\nDir=MovieTitle\n"}},
       {{"StyleList.txt", "+G\r\na\r\n\r\n"}, {"MovieTitle.txt", "P\r\n"}},
       {0x1FE}},
  };
  // Every case starts from an empty directory and an empty mask record, so files and masks from
  // one case cannot leak into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    for (const std::string& name : dir.List()) std::filesystem::remove(dir.Path() / name);
    masks.clear();
    Given(c.before);
    // Even when nothing is found or written, the run counts as done and prints nothing.
    EXPECT_EQ(Install("P"), kExitDone);
    ExpectFiles(c.after);
    // The expected masks are built by adding the bits of the lists written. For example, TextIn
    // 0x2 plus Scene 0x100 gives 0x102. An empty vector means the host was never told.
    EXPECT_EQ(masks, c.masks);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "");
  }
}

// Section [ P ] matches the argument " P " byte for byte, blanks included, whereas [P] does not.
// The later arguments "P" and "more" are ignored.
TEST_F(InstallTest, TakesOnlyTheFirstArgumentExactlyAsGiven) {
  Given({{"ExEffConfig.ini", "[P]\nTextIn=G>p\n[ P ]\nTextIn=G>spaced\n"}});
  EXPECT_EQ(Run({" P ", "P", "more"}), kExitDone);
  ExpectFiles({{"TextInEffectList.txt", "+G\r\nspaced\r\n\r\n"}});
  EXPECT_EQ(masks, std::vector<ChangeMask>{0x2});
}

TEST_F(InstallTest, DoesNothingWithoutAPackageName) {
  Given({{"ExEffConfig.ini", "[]\nTextIn=G>a\n"}});
  bool askedForPath = false;
  // The lambda returns true, so a call would be recorded. It stays false only because a missing or
  // empty name ends the run before the path is looked up.
  environment.executablePath = [&](std::string&, std::string&) { return askedForPath = true; };
  EXPECT_EQ(Run({}), kExitDone);
  // An empty string counts as no name, so the "[]" section is never used.
  EXPECT_EQ(Run({""}), kExitDone);
  EXPECT_FALSE(askedForPath);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"ExEffConfig.ini"});
  EXPECT_TRUE(masks.empty());
  EXPECT_EQ(out.str() + err.str(), "");
}

TEST_F(InstallTest, AFailedStartUpPrintsItsMessageOnly) {
  Given({{"ExEffConfig.ini", "[P]\nTextIn=G>a\n"}});
  // When start-up fails, the run stops before anything is read or written.
  environment.startUp = [] { return false; };
  EXPECT_EQ(Install("P"), kExitStartUpFailed);
  EXPECT_EQ(out.str(),
            "\xD6\xC2\xC3\xFC\xB4\xED\xCE\xF3\x3A\x20\x4D\x46\x43\x20\xB3\xF5"
            "\xCA\xBC\xBB\xAF\xCA\xA7\xB0\xDC\x0A");
  // The literal is exactly 25 bytes, newline included. Checking the size pins down the exact bytes
  // that were printed.
  EXPECT_EQ(out.str().size(), 25u);
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(dir.List(), std::vector<std::string>{"ExEffConfig.ini"});
  EXPECT_TRUE(masks.empty());
}

TEST_F(InstallTest, AListThatCannotBeReadIsLeftAloneAndReported) {
  Given({{"ExEffConfig.ini", "[P]\nTextIn=G>a\nTone=G>a\n"}, {"ToneList.txt", "+Old\n"}});
  {
    // While the holder keeps the list locked, reading it fails. Tone is skipped, but TextIn is
    // still written.
    test::FileHolder holder(dir.PathOf("ToneList.txt"));
    EXPECT_EQ(Install("P"), kExitPartlyFailed);
  }
  ExpectFiles({{"ToneList.txt", "+Old\n"}, {"TextInEffectList.txt", "+G\r\na\r\n\r\n"}});
  // Tone's bit 0x80 is missing because a list that could not be read is not reported to the host.
  EXPECT_EQ(masks, std::vector<ChangeMask>{0x2});
  EXPECT_EQ(err.str(), "fxinstall: cannot read " + dir.PathOf("ToneList.txt") +
                           ": locked by another process; it is left unchanged\n");
  EXPECT_EQ(out.str(), "");
}

TEST_F(InstallTest, AListThatCannotBeWrittenKeepsItsBitAndTheOthersAreWritten) {
  Given({{"ExEffConfig.ini", "[P]\nScene=G>a\nTextIn=G>a\nTone=G>a\n"},
         {"TextInEffectList.txt", "+T\n"},
         {"SceneList.txt", "+S\n"}});
  for (const char* name : {"TextInEffectList.txt", "SceneList.txt"}) {
    // Setting the two lists to owner_read makes writing them fail, while Tone, which does not
    // exist yet, can still be created.
    std::filesystem::permissions(dir.Path() / name, std::filesystem::perms::owner_read);
  }
  EXPECT_EQ(Install("P"), kExitPartlyFailed);
  ExpectFiles({{"TextInEffectList.txt", "+T\n"},
               {"SceneList.txt", "+S\n"},
               {"ToneList.txt", "+G\r\na\r\n\r\n"}});
  // Failed writes keep their bits: TextIn 0x2 plus Tone 0x80 plus Scene 0x100 gives 0x182.
  EXPECT_EQ(masks, std::vector<ChangeMask>{0x182});
  // One line per file, in the order of writing.
  EXPECT_EQ(err.str(), "fxinstall: cannot write " + dir.PathOf("TextInEffectList.txt") +
                           ": the file is read-only\n"
                           "fxinstall: cannot write " +
                           dir.PathOf("SceneList.txt") + ": the file is read-only\n");
}

// The lists are replaced one after the other in table order; a failure at one does not stop
// the later ones, nor undo the earlier ones.
TEST_F(InstallTest, AFailureAtTheSecondListLeavesTheFirstReplacedAndTheLaterOnesWritten) {
  // TextIn already holds section T, so the new section G is appended after it rather than
  // replacing it.
  Given({{"ExEffConfig.ini", "[P]\nTextIn=G>a\nTextStay=G>a\nScene=G>a\n"},
         {"TextInEffectList.txt", "+T\n"},
         {"TextStayEffectList.txt", "+S\n"}});
  std::filesystem::permissions(dir.Path() / "TextStayEffectList.txt",
                               std::filesystem::perms::owner_read);
  EXPECT_EQ(Install("P"), kExitPartlyFailed);
  // The old section T is kept but rewritten with CRLF line ends.
  ExpectFiles({{"TextInEffectList.txt", "+T\r\n\r\n+G\r\na\r\n\r\n"},
               {"TextStayEffectList.txt", "+S\n"},
               {"SceneList.txt", "+G\r\na\r\n\r\n"}});
  // TextIn 0x2, the unwritable TextStay 0x10 and Scene 0x100 together give 0x112.
  EXPECT_EQ(masks, std::vector<ChangeMask>{0x112});
  EXPECT_EQ(err.str(), "fxinstall: cannot write " + dir.PathOf("TextStayEffectList.txt") +
                           ": the file is read-only\n");
}

// TextIn is written before Tone is read; the lines still come as they always did: the lists
// that could not be read first, then those that could not be written.
TEST_F(InstallTest, ListsThatCannotBeReadAreReportedBeforeThoseThatCannotBeWritten) {
  Given({{"ExEffConfig.ini", "[P]\nTextIn=G>a\nTone=G>a\nScene=G>a\n"},
         {"TextInEffectList.txt", "+T\n"},
         {"ToneList.txt", "+Old\n"}});
  std::filesystem::permissions(dir.Path() / "TextInEffectList.txt",
                               std::filesystem::perms::owner_read);
  {
    // This case has both a read failure, for Tone, and a write failure, for TextIn.
    test::FileHolder holder(dir.PathOf("ToneList.txt"));
    EXPECT_EQ(Install("P"), kExitPartlyFailed);
  }
  ExpectFiles({{"TextInEffectList.txt", "+T\n"},
               {"ToneList.txt", "+Old\n"},
               {"SceneList.txt", "+G\r\na\r\n\r\n"}});
  // TextIn's bit is kept although its write failed. Tone's bit is left out because Tone could not
  // be read.
  EXPECT_EQ(masks, std::vector<ChangeMask>{0x102});
  EXPECT_EQ(err.str(), "fxinstall: cannot read " + dir.PathOf("ToneList.txt") +
                           ": locked by another process; it is left unchanged\n"
                           "fxinstall: cannot write " +
                           dir.PathOf("TextInEffectList.txt") + ": the file is read-only\n");
}

// Another name of the app directory: a symbolic link to it (POSIX), its short name (Windows).
std::string OtherNameOf(const test::TempDir& dir) {
#ifdef _WIN32
  char shortName[MAX_PATH];
  // GetShortPathNameA returns 0 on failure, or the buffer size it would need if MAX_PATH is too
  // small. In either case the function falls back to the plain name, and the assertion in the
  // calling test then fails.
  const DWORD length = GetShortPathNameA(dir.Name().c_str(), shortName, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::string(shortName, length) : dir.Name();
#else
  const std::filesystem::path alias = dir.Path().string() + "-alias";
  // The link is created beside the temporary directory, not inside it, so the test that uses it
  // deletes it again.
  std::filesystem::create_directory_symlink(dir.Path(), alias);
  return alias.string();
#endif
}

// Two names of one folder take turns, like one.
TEST_F(InstallTest, ARunWaitsForAnotherInTheSameFolderUnderAnotherName) {
  Given({{"ExEffConfig.ini", "[P]\nTextIn=G>a\n"}});
  const std::string other = OtherNameOf(dir);
  ASSERT_NE(other, dir.Name());
  {
    // The lock is taken through the alias, yet the install, which uses dir, still has to wait for
    // it. This shows that locking works on the directory itself and not on the name it was given.
    test::HeldLock held(other, std::chrono::milliseconds(300));
    environment.lockTimeout = std::chrono::milliseconds(100);
    EXPECT_EQ(Install("P"), kExitPartlyFailed);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"ExEffConfig.ini"});
  }
#ifndef _WIN32
  // Only the link is removed; the directory it points to stays.
  std::filesystem::remove(other);
#endif
}

TEST_F(InstallTest, ARunWaitsForAnotherInTheSameDirectory) {
  Given({{"ExEffConfig.ini", "[P]\nTextIn=G>a\n"}});
  {
    test::HeldLock other(dir.Name(), std::chrono::milliseconds(300));
    // The wait of 100 ms is shorter than the 300 ms hold, so the run gives up before it writes
    // anything.
    environment.lockTimeout = std::chrono::milliseconds(100);
    EXPECT_EQ(Install("P"), kExitPartlyFailed);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"ExEffConfig.ini"});
    EXPECT_TRUE(masks.empty());
    EXPECT_EQ(err.str(), "fxinstall: another installation in " + dir.Name() +
                             " did not finish within 1 s; nothing was installed: run the setup "
                             "again once it has finished\n");
  }
  // err is emptied so the second run's messages can be checked on their own.
  err.str("");
  test::HeldLock other(dir.Name(), std::chrono::milliseconds(200));
  // The lock here is held for 200 ms, well inside the 10 s wait, so the run waits for it and then
  // installs normally.
  environment.lockTimeout = std::chrono::seconds(10);
  EXPECT_EQ(Install("P"), kExitDone);
  ExpectFiles({{"TextInEffectList.txt", "+G\r\na\r\n\r\n"}});
  EXPECT_EQ(err.str(), "");
}

TEST_F(InstallTest, AConfigThatCannotBeReadInstallsNothing) {
  Given({{"ExEffConfig.ini", "[P]\nTextIn=G>a\n"}});
  {
    // When the config cannot be read there is nothing to install, so no list is created and the
    // host is never told.
    test::FileHolder holder(dir.PathOf("ExEffConfig.ini"));
    EXPECT_EQ(Install("P"), kExitPartlyFailed);
  }
  EXPECT_EQ(dir.List(), std::vector<std::string>{"ExEffConfig.ini"});
  EXPECT_TRUE(masks.empty());
  EXPECT_EQ(err.str(), "fxinstall: cannot read " + dir.PathOf("ExEffConfig.ini") +
                           ": locked by another process; nothing was installed\n");
}

TEST_F(InstallTest, NoExecutablePathTouchesNothing) {
  Given({{"ExEffConfig.ini", "[P]\nTextIn=G>a\n"}});
  // The lookup's reason text is placed inside the message the program prints.
  environment.executablePath = [](std::string&, std::string& reason) {
    reason = "no path";
    return false;
  };
  EXPECT_EQ(Install("P"), kExitPartlyFailed);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"ExEffConfig.ini"});
  EXPECT_EQ(err.str(),
            "fxinstall: cannot find the program's own directory: no path; nothing was "
            "installed\n");
}

// Every outcome comes after the lists have been written. Only kDelivered and kNoWindow count as
// done; the other outcomes add one line with advice and make the exit code kExitPartlyFailed.
TEST_F(InstallTest, ARunningHostEditorThatWasNotToldIsReported) {
  using platform::Delivery;
  const std::string editor = "fxinstall: the host editor (window \"Vaskel\") ";
  const std::string advice = "; restart the editor to see the new effects\n";
  struct Case {
    platform::SendOutcome outcome;
    int exitCode;
    std::string err;
  } cases[] = {
      {{Delivery::kDelivered}, kExitDone, ""},
      {{Delivery::kNoWindow}, kExitDone, ""},
      {{Delivery::kTimedOut},
       kExitPartlyFailed,
       editor + "did not answer in time and was not told which lists changed" + advice},
      {{Delivery::kWindowClosed},
       kExitPartlyFailed,
       editor + "closed before it was told which lists changed" + advice},
      {{Delivery::kRefused, 5},
       kExitPartlyFailed,
       // The system's number with its own words (Windows: "Windows error 5 (Access denied)").
       editor + "could not be told which lists changed (" + platform::SystemErrorText(5) + ")" +
           advice},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    for (const std::string& name : dir.List()) std::filesystem::remove(dir.Path() / name);
    masks.clear();
    err.str("");
    // The recorder answers the install with this outcome.
    hostOutcome = c.outcome;
    Given({{"ExEffConfig.ini", "[P]\nTextIn=G>a\n"}});
    EXPECT_EQ(Install("P"), c.exitCode);
    // The lists are complete before the host is told, whatever becomes of the message.
    ExpectFiles({{"TextInEffectList.txt", "+G\r\na\r\n\r\n"}});
    EXPECT_EQ(masks, std::vector<ChangeMask>{0x2});
    EXPECT_EQ(err.str(), c.err);
    EXPECT_EQ(out.str(), "");
  }
}

TEST_F(InstallTest, AHostEditorNotToldIsReportedAfterTheFilesProblems) {
  Given({{"ExEffConfig.ini", "[P]\nTextIn=G>a\nTone=G>a\n"}, {"ToneList.txt", "+Old\n"}});
  // A timed-out notice is combined with a list that cannot be read, to fix the order of the lines
  // in err.
  hostOutcome = {platform::Delivery::kTimedOut};
  {
    test::FileHolder holder(dir.PathOf("ToneList.txt"));
    EXPECT_EQ(Install("P"), kExitPartlyFailed);
  }
  // The bits are still recorded even though the host did not answer.
  EXPECT_EQ(masks, std::vector<ChangeMask>{0x2});
  EXPECT_EQ(err.str(), "fxinstall: cannot read " + dir.PathOf("ToneList.txt") +
                           ": locked by another process; it is left unchanged\n"
                           "fxinstall: the host editor (window \"Vaskel\") did not answer in "
                           "time and was not told which lists changed; restart the editor to see "
                           "the new effects\n");
}

TEST_F(InstallTest, AnUnexpectedErrorEndsTheRunWithOneLine) {
  Given({{"ExEffConfig.ini", "[P]\nTextIn=G>a\n"}});
  // The exception is thrown at the final step, after the lists are written. The run catches it,
  // prints its text and exits as partly failed instead of ending abnormally.
  environment.notifyHost = [](ChangeMask) -> platform::SendOutcome { throw std::bad_alloc(); };
  EXPECT_EQ(Install("P"), kExitPartlyFailed);
  ExpectFiles({{"TextInEffectList.txt", "+G\r\na\r\n\r\n"}});
  EXPECT_EQ(err.str(), "fxinstall: stopped by an unexpected error: std::bad_alloc\n");
}

// The program's directory as the system gives it: a folder whose name ends in a blank is not
// its sibling without the blank, whose lists must stay untouched.
TEST_F(InstallTest, TheAppDirectoryIsTheExecutablesOwnDirectoryAsItIs) {
#ifdef _WIN32
  // Windows' own functions take the blanks off the end of a name: only \\?\ paths make one.
  const char* const names[] = {" Vaskel"};
#else
  // On POSIX a trailing blank and a leading blank are both tried. Each of these names differs from
  // the sibling "Vaskel".
  const char* const names[] = {"Vaskel ", " Vaskel"};
#endif
  for (const std::string name : names) {
    SCOPED_TRACE("[" + name + "]");
    std::filesystem::create_directory(dir.Path() / name);
    // The sibling has a config of its own with a different entry, so a write into it would be
    // detected.
    std::filesystem::create_directory(dir.Path() / "Vaskel");
    dir.Write(name + "/ExEffConfig.ini", "[P]\nTextIn=G>a\n");
    dir.Write("Vaskel/ExEffConfig.ini", "[P]\nTextIn=G>sibling\n");
    environment.executablePath = [&](std::string& path, std::string&) {
      // The executable sits directly in the folder with the blank, so its parent, used exactly as
      // given, is the app directory.
      path = dir.PathOf(name) + platform::kPathSeparator + "fxinstall";
      return true;
    };
    EXPECT_EQ(Install("P"), kExitDone);
    EXPECT_EQ(dir.Read(name + "/TextInEffectList.txt"), "+G\r\na\r\n\r\n");
    // The sibling gets no list, which shows the blank was not stripped from the directory name.
    EXPECT_FALSE(dir.Read("Vaskel/TextInEffectList.txt").has_value());
    // Both folders are removed so the next name starts from an empty directory.
    std::filesystem::remove_all(dir.Path() / name);
    std::filesystem::remove_all(dir.Path() / "Vaskel");
  }
}

}  // namespace
}  // namespace fx
