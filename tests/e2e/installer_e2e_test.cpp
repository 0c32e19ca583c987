// The real fxinstall binary, copied into a temporary app directory and run as a process.
#include <gtest/gtest.h>

#include <locale.h>

#include <filesystem>

#include "e2e/installer_process.h"

namespace fx {
namespace {

// The extra argument "ignored" changes nothing checked here. Only the Autumn section is installed,
// so StyleList.txt, which only [Other] names, must keep both its bytes and its time.
TEST_F(InstallerProcess, InstallsAPackageAndTouchesNothingElse) {
  dir.Write("ExEffConfig.ini",
            "# effects of the autumn pack\r\n[Autumn]\r\nTextIn=Fade>fade:=1,2;Fade>plain\r\n"
            "Dir=MovieTitle\r\n[Other]\r\nStyle=S>s\r\n");
  dir.Write("TextInEffectList.txt", "+Fade\r\nfade:=0\r\n\r\n+Zoom\r\nzoom:=1\r\n\r\n");
  dir.Write("StyleList.txt", "+S\nodd  \n");
  // The time is taken before the run, so the check after it shows StyleList.txt was not rewritten,
  // not merely rewritten with the same bytes.
  const auto styleTime = std::filesystem::last_write_time(dir.Path() / "StyleList.txt");

  const Outcome outcome = Run({"Autumn", "ignored"});
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "");
  // "fade:=1,2" overwrites the line named fade and "plain" is appended to +Fade. The Zoom section
  // and the CRLF endings stay as they were.
  EXPECT_EQ(dir.Read("TextInEffectList.txt"),
            "+Fade\r\nfade:=1,2\r\nplain\r\n\r\n+Zoom\r\nzoom:=1\r\n\r\n");
  // Dir=MovieTitle adds the package name to MovieTitle.txt, creating the file here.
  EXPECT_EQ(dir.Read("MovieTitle.txt"), "Autumn\r\n");
  EXPECT_EQ(dir.Read("StyleList.txt"), "+S\nodd  \n");
  EXPECT_EQ(std::filesystem::last_write_time(dir.Path() / "StyleList.txt"), styleTime);
  // Apart from the lists it changes, the only file the run adds is fxinstall-record.txt.
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"ExEffConfig.ini", "MovieTitle.txt",
                                                  "StyleList.txt", "TextInEffectList.txt",
                                                  "fxinstall", "fxinstall-record.txt"}));
}

// The language is the one FXINSTALL_LANG names, else the one LC_ALL, LC_MESSAGES or LANG names;
// the bytes are those of the locale's encoding, and English where it cannot carry Chinese. The
// path stands in the line as it is.
TEST_F(InstallerProcess, SpeaksTheUsersLanguageInTheBytesOfItsLocale) {
  // The whole test is skipped unless all three locales exist, since the expected bytes depend on
  // each locale's encoding.
  for (const char* locale : {"zh_CN.GBK", "zh_CN.UTF-8", "en_US.UTF-8"}) {
    const locale_t installed = newlocale(LC_CTYPE_MASK, locale, static_cast<locale_t>(nullptr));
    if (installed == static_cast<locale_t>(nullptr)) GTEST_SKIP() << "no locale " << locale;
    freelocale(installed);
  }
  dir.Write("ExEffConfig.ini", "[P]\nScene=G>a\n");
  dir.Write("SceneList.txt", "+S\n");
  // A read-only SceneList.txt makes the write fail, which gives the message whose language and
  // bytes each case compares.
  std::filesystem::permissions(dir.Path() / "SceneList.txt", std::filesystem::perms::owner_read);
  const std::string path = dir.PathOf("SceneList.txt");
  const std::string english = "fxinstall: cannot write " + path + ": the file is read-only\n";
  const std::string chineseUtf8 = "fxinstall: 无法写入 " + path + "：文件为只读\n";
  const std::string chineseGbk = "fxinstall: \xCE\xDE\xB7\xA8\xD0\xB4\xC8\xEB " + path +
                                 "\xA3\xBA\xCE\xC4\xBC\xFE\xCE\xAA\xD6\xBB\xB6\xC1\n";
  // Later cases show the precedence: FXINSTALL_LANG beats the locale variables, and LC_ALL beats
  // LC_MESSAGES and LANG. Under LC_ALL=C even zh-CN yields English, because that locale cannot
  // carry Chinese.
  const struct {
    std::vector<std::string> environment;
    std::string err;
  } cases[] = {
      {{"LC_ALL=zh_CN.GBK"}, chineseGbk},
      {{"LC_ALL=zh_CN.UTF-8"}, chineseUtf8},
      {{"LANG=en_US.UTF-8", "LC_MESSAGES=zh_CN.UTF-8"}, chineseUtf8},
      {{"LC_ALL=zh_CN.GBK", "FXINSTALL_LANG=en"}, english},
      {{"LANG=en_US.UTF-8", "FXINSTALL_LANG=zh-CN"}, chineseUtf8},
      {{"LANG=en_US.UTF-8"}, english},
      {{"LANG=zh_CN.UTF-8", "LC_ALL=C"}, english},
      {{"LC_ALL=C", "FXINSTALL_LANG=zh-CN"}, english},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.environment.back());
    // "env -i" starts the binary with only the case's variables, so the caller's own locale cannot
    // leak in.
    launcher = {"/usr/bin/env", "-i"};
    launcher.insert(launcher.end(), c.environment.begin(), c.environment.end());
    const Outcome outcome = Run({"P"});
    // Exit code 2 means a list could not be written; SceneList.txt must stay as it was.
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_EQ(dir.Read("SceneList.txt"), "+S\n");
  }
}

// No argument, an empty name, an absent section, and "p" (which differs from "P" only by case)
// each exit 0 with no output. Not even the record file is created.
TEST_F(InstallerProcess, NothingToDoIsSilentSuccess) {
  dir.Write("ExEffConfig.ini", "[P]\nTextIn=G>a\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {""}, {"Missing"}, {"p"}}) {
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.out + outcome.err, "");
  }
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"ExEffConfig.ini", "fxinstall"}));
}

// The holder keeps MovieTitle.txt held, so reading it fails. The TextIn list is still written, and
// the run exits 2.
TEST_F(InstallerProcess, AListLockedByAnotherProcessIsLeftAlone) {
  dir.Write("ExEffConfig.ini", "[P]\nTextIn=G>a\nDir=MovieTitle\n");
  dir.Write("MovieTitle.txt", "A\n");
  test::FileHolder holder(dir.PathOf("MovieTitle.txt"));
  const Outcome outcome = Run({"P"});
  EXPECT_EQ(outcome.exitCode, 2);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "fxinstall: cannot read " + dir.PathOf("MovieTitle.txt") +
                             ": locked by another process; it is left unchanged\n");
  EXPECT_EQ(dir.Read("MovieTitle.txt"), "A\n");
  EXPECT_EQ(dir.Read("TextInEffectList.txt"), "+G\r\na\r\n\r\n");
}

// A write that runs out of room part-way (the file size limit standing in for a full disk)
// leaves that file as it was and no temporary file; the other lists are written.
TEST_F(InstallerProcess, AWriteThatFailsPartWayLeavesTheOldFile) {
  // The list grows past 200000 bytes, twice the limit given to Run below, while SceneList.txt
  // stays small enough to be written.
  std::string bigList = "+Big\r\n";
  while (bigList.size() < 200000) bigList += "an effect line of some length:=1,2,3\r\n";
  dir.Write("ExEffConfig.ini", "[P]\nTextIn=Big>new\nScene=S>s\n");
  dir.Write("TextInEffectList.txt", bigList);

  const Outcome outcome = Run({"P"}, 100000);
  EXPECT_EQ(outcome.exitCode, 2);
  EXPECT_EQ(outcome.out, "");
  // rfind from position 0 checks that err begins with this line; more lines may follow it.
  EXPECT_EQ(outcome.err.rfind("fxinstall: cannot write " + dir.PathOf("TextInEffectList.txt") +
                                  ": File too large\n",
                              0),
            0u)
      << outcome.err;
  EXPECT_EQ(dir.Read("TextInEffectList.txt"), bigList);
  EXPECT_EQ(dir.Read("SceneList.txt"), "+S\r\ns\r\n\r\n");
  // No temporary file is left beside the list that failed.
  EXPECT_EQ(dir.List(),
            (std::vector<std::string>{"ExEffConfig.ini", "SceneList.txt", "TextInEffectList.txt",
                                      "fxinstall", "fxinstall-record.txt"}));
}

}  // namespace
}  // namespace fx
