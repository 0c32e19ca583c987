/*
 * Tests fxcheck, which prints the plan of what an installation of a package would do to a host
 * directory's list files, and compares each plan word for word with the expected text and exit
 * code. CheckTest owns a host directory that Given() refills for every case. Check() runs
 * CheckPackage() into out, and Install() runs the real installer through the same host, collecting
 * its output and the masks it sends. Several tests then install and hold that the installer
 * writes, reports and sends what the plan named. The argument tests call ParseCheckArguments() and
 * RunCheck() directly, and CheckInstalledTest covers the listing of recorded installations.
 */
#include "app/check.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "app/check_arguments.h"
#include "app/install.h"
#include "app/install_check.h"
#include "app/installation_list.h"
#include "support/example_host.h"
#include "support/held_lock.h"
#include "support/host_dir.h"
#include "support/in_process.h"
#include "support/temp_dir.h"

namespace fx {
namespace {

using Files = std::map<std::string, std::string>;

// A text of length bytes: head, then "x" up to length, then tail.
std::string Filled(std::size_t length, const std::string& head, const std::string& tail) {
  // Precondition: length is at least head.size() + tail.size(). For example, Filled(1023, "S>",
  // ";S>cut") is 2 + 1015 "x" + 6 = 1023 bytes.
  return head + std::string(length - head.size() - tail.size(), 'x') + tail;
}

// The host directory, with the checker's plan captured in out and the file times used to tell
// which files a run wrote.
class CheckTest : public ::testing::Test {
 protected:
  // Empties the directory before writing files, so each case sees only its own files and nothing
  // left by the case before it.
  void Given(const Files& files) {
    for (const std::string& name : dir.List()) {
      // Windows refuses to delete a read-only file.
      std::error_code ignored;
      // A case may have left files read-only (permissions set to owner_read only), so write
      // permission is added back before removal. The error code swallows a failure, so a file that
      // cannot be changed does not throw here.
      std::filesystem::permissions(dir.Path() / name, std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add, ignored);
      std::filesystem::remove_all(dir.Path() / name);
    }
    for (const auto& [name, bytes] : files) dir.Write(name, bytes);
  }

  // An empty configFile makes the checker read ExEffConfig.ini in the host directory, as the "no
  // config file" case expects. out is cleared first, so it holds this run's plan only.
  int Check(const std::string& package, const std::string& configFile = "") {
    out.str("");
    return CheckPackage(dir.Name(), package, configFile, Speech(), out);
  }

  // Every file's modification time set well into the past, so that a write shows.
  void AgeAllFiles() {
    // Forgets the times of an earlier call, so only files present now are compared.
    aged.clear();
    for (const std::string& name : dir.List()) {
      const std::filesystem::path path = dir.Path() / name;
      std::filesystem::last_write_time(
          path, std::filesystem::last_write_time(path) - std::chrono::hours(24 * 365));
      // The time is read back rather than computed, because the file system may store it at a
      // coarser resolution; comparing against the requested value could report a write that never
      // happened.
      aged[name] = std::filesystem::last_write_time(path);  // as the file system keeps it
    }
  }

  // A file counts as written when it was not there at AgeAllFiles() (created since) or when its
  // time moved; the names come in dir.List() order.
  std::vector<std::string> FilesWrittenSinceAged() const {
    std::vector<std::string> written;
    for (const std::string& name : dir.List()) {
      const auto time = aged.find(name);
      if (time == aged.end() ||
          std::filesystem::last_write_time(dir.Path() / name) != time->second) {
        written.push_back(name);
      }
    }
    return written;
  }

  // Runs the installer on the directory: what it says goes to host.out and host.err, the masks
  // it sends to host.masks.
  int Install(const std::string& packageName) {
    // Clears the output and masks of an earlier run, so a test sees only this installation's.
    host.out.str("");
    host.masks.clear();
    return host.Install(packageName);
  }

  // Finds the plan's first line with the prefix (rfind from position 0 matches only at the start).
  // When there is none, the text names the prefix, so a failed EXPECT_EQ shows what was looked
  // for.
  std::string Line(const std::string& prefix) const {
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind(prefix, 0) == 0) return line;
    }
    return "<no line starting with " + prefix + ">";
  }

  // Declared before dir, which refers into it, so it is constructed first.
  test::HostDir host;
  const test::TempDir& dir = host.dir;
  // Filled by Check(); Line() searches it.
  std::ostringstream out;  // the plan
  // Each file's modification time after AgeAllFiles().
  std::map<std::string, std::filesystem::file_time_type> aged;
};

// Each case gives the directory's files, the package and the whole expected plan. A plan with only
// notes exits kCheckAllApplied, one with a warning exits kCheckWarnings, and one with an error
// exits kCheckFailed. The masks add up from the kinds listed, e.g. 0x22 = TextIn 0x2 | MovieTitle
// 0x20. The two long Scene values straddle the limit: 1023 bytes is warned of as possibly cut,
// 1022 is taken as whole.
TEST_F(CheckTest, TellsWhatAnInstallationWouldDo) {
  struct Case {
    const char* rule;
    Files files;
    std::string package;
    std::string plan;
    int exitCode;
  } cases[] = {
      {"no config file",
       {},
       "P",
       "error: no " + dir.PathOf("ExEffConfig.ini") + "\n",
       kCheckFailed},
      {"a section in other case, and one commented out",
       {{"ExEffConfig.ini", "[p]\nTextIn=G>a\n# [P]\n"}},
       "P",
       "error: no section [P] in ExEffConfig.ini\n"
       "error:   line 1: [p] differs only in letter case\n"
       "error:   line 3: # [P] is commented out\n",
       kCheckFailed},
      {"body lines without effect",
       {{"ExEffConfig.ini",
         "[P]\n# my pack\nTextin=G>a\nTone=G>a\nTone=G>b\nScene\n=x\nStyle=\nAdjst=A>a\n"
         "Dir=movietitle\n"}},
       "P",
       "package [P]: ExEffConfig.ini line 1\n"
       "  line 2: # my pack: a comment\n"
       "warning:   line 3: Textin=G>a: no effect: key \"Textin\" differs from \"TextIn\" only in "
       "letter case\n"
       "warning:   line 5: Tone=G>b: no effect: key \"Tone\" is repeated; line 4 counts\n"
       "warning:   line 6: Scene: no effect: no \"=\"\n"
       "warning:   line 7: =x: no effect: no key before \"=\"\n"
       "warning:   line 8: Style=: no effect: no entries\n"
       "warning:   line 9: Adjst=A>a: no effect: unknown key \"Adjst\" (did you mean "
       "\"Adjust\"?)\n"
       "warning:   line 10: Dir=movietitle: no effect: \"movietitle\" differs from "
       "\"MovieTitle\" only in letter case\n"
       "Tone: ToneList.txt (missing: would be created)\n"
       "  \"G>a\": adds section \"+G\" with \"a\"\n"
       "would write: ToneList.txt\n"
       "the host editor would receive 0x80 (Tone 0x80)\n",
       kCheckWarnings},
      {"the package's section twice: the second one's keys count for nothing",
       {{"ExEffConfig.ini", "[P]\nScene=G>a\n[Q]\nScene=G>q\n  [P]  \nScene=G>b\n"}},
       "P",
       "package [P]: ExEffConfig.ini line 1\n"
       "warning:   line 5: [P] opens the package's section again: only line 1 counts, the keys "
       "under this one are ignored\n"
       "Scene: SceneList.txt (missing: would be created)\n"
       "  \"G>a\": adds section \"+G\" with \"a\"\n"
       "would write: SceneList.txt\n"
       "the host editor would receive 0x100 (Scene 0x100)\n",
       kCheckWarnings},
      {"a \"?\" in the package's name, as a setup writes a character the code page lacks",
       {{"ExEffConfig.ini", "[N\xE9on ??]\nScene=G>a\n"}},
       "N\xE9on ??",
       "package [N\xE9on ??]: ExEffConfig.ini line 1\n"
       "warning: \"?\" in the package name \"N\xE9on ??\": characters may have been lost in a "
       "code-page conversion, and packages whose names differ only there share one section\n"
       "Scene: SceneList.txt (missing: would be created)\n"
       "  \"G>a\": adds section \"+G\" with \"a\"\n"
       "would write: SceneList.txt\n"
       "the host editor would receive 0x100 (Scene 0x100)\n",
       kCheckWarnings},
      {"every kind of entry",
       {{"ExEffConfig.ini",
         "[P]\nTextIn=G>n:=2;G>p;G>n:=2;G>q;no arrow; >x;G> ;Fade>f;g >m;G>k "
         ":=1\nDir=MovieTitle\n"},
        {"TextInEffectList.txt", "+G\nn:=1\np\n\n+fade\nx\n"},
        {"MovieTitle.txt", "P\n"}},
       "P",
       "package [P]: ExEffConfig.ini line 1\n"
       "TextIn: TextInEffectList.txt (exists)\n"
       "  \"G>n:=2\": overwrites line 2 of section \"G\": \"n:=1\" -> \"n:=2\"\n"
       "  \"G>p\": already present: line 3 of section \"G\"\n"
       "  \"G>n:=2\": already present: line 2 of section \"G\"\n"
       "  \"G>q\": appends \"q\" to section \"G\"\n"
       "warning:   \"no arrow\": ignored: no \">\"\n"
       "warning:   \" >x\": ignored: no group before \">\"\n"
       "warning:   \"G> \": ignored: nothing after \">\"\n"
       "  \"Fade>f\": adds section \"+Fade\" with \"f\"\n"
       "warning:   section \"fade\" exists; it differs from \"Fade\" only in letter case or "
       "blanks\n"
       "  \"g >m\": adds section \"+g\" with \"m\"\n"
       "warning:   section \"G\" exists; it differs from \"g\" only in letter case or blanks\n"
       "  \"G>k :=1\": appends \"k :=1\" to section \"G\"\n"
       "warning:   the name \"k \" ends in blanks before \":=\"; they are part of the name\n"
       "title: \"P\" is already listed in MovieTitle.txt\n"
       "would write: TextInEffectList.txt, MovieTitle.txt\n"
       "the host editor would receive 0x22 (TextIn 0x2 | MovieTitle 0x20)\n",
       kCheckWarnings},
      {"what a setup may have spoilt: \"?\" for lost characters, a cut value",
       {{"ExEffConfig.ini",
         "[P]\nTextIn=?\?>Night snow;x?\nScene=" + Filled(1023, "S>", ";S>cut") + "\nDir=Title\n"}},
       "P",
       "package [P]: ExEffConfig.ini line 1\n"
       "warning:   line 3: Scene: the value is 1023 bytes long: an installer may have cut it (an "
       "NSIS string holds 1,023 characters); its last entry is \"S>cut\"\n"
       "warning:   line 4: Dir=Title: no effect: only \"MovieTitle\" registers a title package\n"
       "TextIn: TextInEffectList.txt (missing: would be created)\n"
       "  \"?\?>Night snow\": adds section \"+?\?\" with \"Night snow\"\n"
       "warning:   line 2: \"?\" in \"?\?>Night snow\": characters may have been lost in a "
       "code-page conversion\n"
       "warning:   \"x?\": ignored: no \">\"\n"
       "warning:   line 2: \"?\" in \"x?\": characters may have been lost in a code-page "
       "conversion\n"
       "Scene: SceneList.txt (missing: would be created)\n"
       "  \"" +
           Filled(1017, "S>", "") + "\": adds section \"+S\" with \"" + Filled(1015, "", "") +
           "\"\n"
           "  \"S>cut\": appends \"cut\" to section \"S\"\n"
           "would write: TextInEffectList.txt, SceneList.txt\n"
           "the host editor would receive 0x102 (TextIn 0x2 | Scene 0x100)\n",
       kCheckWarnings},
      {"a value one byte shorter is whole",
       {{"ExEffConfig.ini", "[P]\nScene=" + Filled(1022, "S>", "") + "\n"}},
       "P",
       "package [P]: ExEffConfig.ini line 1\n"
       "Scene: SceneList.txt (missing: would be created)\n"
       "  \"" +
           Filled(1022, "S>", "") + "\": adds section \"+S\" with \"" + Filled(1020, "", "") +
           "\"\n"
           "would write: SceneList.txt\n"
           "the host editor would receive 0x100 (Scene 0x100)\n",
       kCheckAllApplied},
      {"lines in no named section",
       {{"ExEffConfig.ini", "[P]\nAdjust=A>a\n"}, {"AdjustList.txt", "loose\nlines\n"}},
       "P",
       "package [P]: ExEffConfig.ini line 1\n"
       "Adjust: AdjustList.txt (exists)\n"
       "  \"A>a\": adds section \"+A\" with \"a\"\n"
       "warning:   AdjustList.txt has 2 lines in no named section (kept as they are)\n"
       "would write: AdjustList.txt\n"
       "the host editor would receive 0x40 (Adjust 0x40)\n",
       kCheckWarnings},
  };
  // SCOPED_TRACE tags any failure with the case's rule, and Given() replaces the directory each
  // time, so cases do not see each other's lists.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    Given(c.files);
    EXPECT_EQ(Check(c.package), c.exitCode);
    EXPECT_EQ(out.str(), c.plan);
  }
}

// The accepted shapes are [--config F] package [directory] and --installed [directory]. Empty
// arguments, a third positional argument, an option after the package and any unknown option are
// rejected. hostDirectory is empty when no directory is named.
TEST(CheckArgumentsTest, ReadsTheCommandLine) {
  struct Case {
    std::vector<const char*> args;  // after the program's name
    bool fits;
    std::string configFile;
    std::string package;
    std::optional<std::string> directory;
  } cases[] = {
      {{"P"}, true, "", "P", std::nullopt},
      {{"P", "D"}, true, "", "P", "D"},
      {{"--config", "F", "P"}, true, "F", "P", std::nullopt},
      {{"--config", "F", "P", "D"}, true, "F", "P", "D"},
      {{"--config", "P"}, false, "", "", std::nullopt},
      {{"--config", "", "P"}, false, "", "", std::nullopt},
      {{}, false, "", "", std::nullopt},
      {{""}, false, "", "", std::nullopt},
      {{"P", ""}, false, "", "", std::nullopt},
      {{"P", "C:\\Program", "Files\\Vaskel"}, false, "", "", std::nullopt},
      {{"P", "D", "--config", "F"}, false, "", "", std::nullopt},
      // An option that is not fxcheck's is a mistake, never a package.
      {{"--verbose", "P"}, false, "", "", std::nullopt},
      {{"--help", "P"}, false, "", "", std::nullopt},
      {{"P", "--remove"}, false, "", "", std::nullopt},
      {{"--remove", "--help"}, false, "", "", std::nullopt},
      {{"--installed"}, true, "", "", std::nullopt},
      {{"--installed", "D"}, true, "", "", "D"},
      {{"--installed", "D", "E"}, false, "", "", std::nullopt},
  };
  // argv starts with the program's name, as main would receive it.
  for (const Case& c : cases) {
    std::vector<const char*> argv{"fxcheck"};
    std::string line;
    for (const char* arg : c.args) {
      argv.push_back(arg);
      // Bracketing each argument makes an empty argument visible in the trace.
      line += std::string(" [") + arg + "]";
    }
    SCOPED_TRACE(line);
    const std::optional<CheckArguments> arguments =
        ParseCheckArguments(static_cast<int>(argv.size()), argv.data());
    // ASSERT rather than EXPECT, so a rejected command line is never dereferenced below.
    ASSERT_EQ(arguments.has_value(), c.fits);
    if (!c.fits) continue;
    EXPECT_EQ(arguments->configFile, c.configFile);
    EXPECT_EQ(arguments->packageName, c.package);
    EXPECT_EQ(arguments->hostDirectory, c.directory);
  }
}

// The command-line conventions: help and version on standard output with exit code 0, a wrong
// command line with the usage on standard error and 2.
TEST(CheckArgumentsTest, HelpVersionAndUsage) {
  // The usage text in the default language, which both stdout (help) and stderr (a wrong command
  // line) must begin with or equal.
  const std::string usage = Speech()(Text::kCheckUsage);
  // outStart is only the start of standard output, since help goes on after the usage; err must
  // match exactly.
  const struct {
    std::vector<const char*> args;
    int exit;
    std::string outStart;
    std::string err;
  } cases[] = {
      {{"--help"}, 0, usage + "Shows what fxinstall would do", ""},
      {{"-h"}, 0, usage + "Shows what fxinstall would do", ""},
      {{"--version"}, 0, std::string("fxcheck ") + FX_VERSION + "\n", ""},
      {{"--bogus"}, kCheckFailed, "", usage},
      {{"--version", "P"}, kCheckFailed, "", usage},
      {{}, kCheckFailed, "", usage},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv{"fxcheck"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    std::ostringstream out;
    std::ostringstream err;
    // Only out and err are set for real. executablePath always fails with the reason "not asked",
    // so none of these command lines gets a path from it.
    const RunEnvironment environment{.startUp = {},
                                     .executablePath =
                                         [](std::string&, std::string& reason) {
                                           reason = "not asked";
                                           return false;
                                         },
                                     .notifyHost = {},
                                     .lockTimeout = kInstallLockTimeout,
                                     .out = &out,
                                     .err = &err,
                                     .pathArguments = {},
                                     .speech = {}};
    EXPECT_EQ(RunCheck(static_cast<int>(argv.size()), argv.data(), environment), c.exit);
    // Comparing just the prefix lets the help's later text vary.
    EXPECT_EQ(out.str().substr(0, c.outStart.size()), c.outStart);
    // Needed because an empty outStart matches any output as a prefix: this makes an empty
    // expectation mean no output at all.
    EXPECT_EQ(c.outStart.empty(), out.str().empty());
    EXPECT_EQ(err.str(), c.err);
  }
}

// In Chinese every line is said in Chinese, with the data as they are: a sentence left in English
// on the way to the plan, the listing or the help shows here.
TEST_F(CheckTest, SaysThePlanTheListingAndTheHelpInChinese) {
  // One Speech serves the plan, the listing and, through host.environment, the help.
  const Speech chinese(Language::kChinese, nullptr);
  // A comment line and an entry without ">" bring a note and a warning into the plan, so those
  // sentences are checked in Chinese too.
  Given({{"ExEffConfig.ini", "[P]\n# mine\nScene=S>s;Bad\n"}, {"SceneList.txt", "+S\nr\n"}});
  EXPECT_EQ(CheckPackage(dir.Name(), "P", "", chinese, out), kCheckWarnings);
  EXPECT_EQ(out.str(),
            "软件包 [P]：ExEffConfig.ini 第 1 行\n"
            "  第 2 行：# mine：注释\n"
            "Scene：SceneList.txt（已存在）\n"
            "  \"S>s\"：将 \"s\" 追加到节 \"S\"\n"
            "警告：  \"Bad\"：已忽略：没有 \">\"\n"
            "将写入：SceneList.txt\n"
            "宿主编辑器将收到 0x100（Scene 0x100）\n");

  // An installation gives the listing below a record to show.
  ASSERT_EQ(Install("P"), kExitDone);
  out.str("");
  EXPECT_EQ(ListInstallations(dir.Name(), chinese, out), kCheckAllApplied);
  EXPECT_EQ(out.str(), dir.PathOf("fxinstall-record.txt") +
                           " 中记录了 1 次安装，按运行顺序排列：\n"
                           "  P：SceneList.txt：添加或更改了 1 行；所有行都在原位\n");

  // RunCheck() takes its language from the environment and writes help to host.out, which is
  // cleared first.
  host.environment.speech = chinese;
  host.out.str("");
  EXPECT_EQ(test::RunProgram(
                [](int argc, char** argv, const RunEnvironment& environment) {
                  return RunCheck(argc, argv, environment);
                },
                {"--help"}, host.environment),
            kCheckAllApplied);
  const std::string help = host.out.str();
  // Only the first line, the usage, is compared whole; the rest is searched for one sentence.
  EXPECT_EQ(help.substr(0, help.find('\n')),
            "用法：fxcheck [--config 文件 | --remove] 软件包名 [宿主目录]");
  EXPECT_NE(help.find("\n显示 fxinstall 会对一个效果软件包做什么，不作任何更改。\n"),
            std::string::npos);
}

// --config: the section comes from the author's file, the lists from the host directory.
TEST_F(CheckTest, ReadsTheSectionFromAnotherFile) {
  Given({{"ExEffConfig.ini", "[P]\nTextIn=Host>h\n"},
         {"my.ini", "# mine\n[p]\n[P]\nScene=S>s\n"},
         {"SceneList.txt", "+S\nr\n"}});
  const std::string mine = dir.PathOf("my.ini");
  EXPECT_EQ(Check("P", mine), kCheckWarnings);
  EXPECT_EQ(out.str(), "package [P]: " + mine +
                           " line 3\n"
                           "warning:   line 2: [p] differs only in letter case\n"
                           "Scene: SceneList.txt (exists)\n"
                           "  \"S>s\": appends \"s\" to section \"S\"\n"
                           "would write: SceneList.txt\n"
                           "the host editor would receive 0x100 (Scene 0x100)\n");

  // A package missing from the named file, and a named file that does not exist, are both errors.
  EXPECT_EQ(Check("Q", mine), kCheckFailed);
  EXPECT_EQ(out.str(), "error: no section [Q] in " + mine + "\n");
  const std::string none = dir.PathOf("none.ini");
  EXPECT_EQ(Check("P", none), kCheckFailed);
  EXPECT_EQ(out.str(), "error: no " + none + "\n");
}

// The host directory and the config file are the ones the command line names as paths (on
// Windows read from the wide command line, where a folder outside the ANSI code page has its
// letters; the narrow argument has "?" for them), not the narrow arguments.
TEST_F(CheckTest, PathsAreTakenAsTheCommandLineNamesThem) {
  // No ExEffConfig.ini here: the config comes from --config.
  Given({{"my.ini", "[P]\nScene=S>s\n"}, {"SceneList.txt", "+S\nr\n"}});
  // A copy of the host's environment, with output sent to out and paths taken from pathArguments.
  RunEnvironment named = host.environment;
  named.out = &out;
  // argv is "fxcheck", "--config", "m?.ini", "P", "D?r", so index 2 is the config file and index 4
  // the directory; the other entries are left empty. The narrow arguments name nothing that
  // exists, so a plan that writes SceneList.txt shows the paths came from here.
  named.pathArguments = [&](int argc, const char* const*) {
    std::vector<std::string> paths(static_cast<std::size_t>(argc));
    paths[2] = dir.PathOf("my.ini");
    paths[4] = dir.Name();
    return paths;
  };
  out.str("");
  EXPECT_EQ(test::RunProgram([](int argc, char** argv,
                                const RunEnvironment& e) { return RunCheck(argc, argv, e); },
                             {"--config", "m?.ini", "P", "D?r"}, named),
            kCheckAllApplied);
  EXPECT_EQ(Line("would write"), "would write: SceneList.txt");
}

// text in UTF-16, each byte of it with a NUL before it (big-endian) or after it.
std::string Utf16(const std::string& text, bool bigEndian) {
  // Each byte becomes a two-byte unit, so the result has a NUL in every other byte, the pattern
  // the checker looks for when no byte-order mark is present.
  std::string wide;
  for (const char c : text) wide += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  return wide;
}

// The installer takes the config file byte for byte, so any other encoding spoils it: a UTF-8
// byte-order mark the first line, UTF-16 every line.
TEST_F(CheckTest, TellsOfAConfigFileNotInTheCodePage) {
  using namespace std::string_literals;
  // Shared ends of the expected messages and of the plans that still read the Tone line.
  const std::string mustBe = ": the file must be in the system's code page\n";
  const std::string utf8Mark =
      "ExEffConfig.ini starts with a UTF-8 byte-order mark (EF BB BF), "
      "which becomes part of line 1" +
      mustBe;
  const std::string toneWouldBeWritten =
      "Tone: ToneList.txt (missing: would be created)\n"
      "  \"G>a\": adds section \"+G\" with \"a\"\n"
      "would write: ToneList.txt\n"
      "the host editor would receive 0x80 (Tone 0x80)\n";
  struct Case {
    const char* rule;
    std::string config;
    std::string plan;
    int exitCode;
  } cases[] = {
      {"a UTF-8 mark before the header", "\xEF\xBB\xBF[P]\r\nTone=G>a\r\n",
       "error: " + utf8Mark +
           "error: no section [P] in ExEffConfig.ini\n"
           "error:   line 1: [P] follows the byte-order mark\n",
       kCheckFailed},
      {"a UTF-8 mark before another line", "\xEF\xBB\xBF# packages\r\n[P]\r\nTone=G>a\r\n",
       "warning: " + utf8Mark + "package [P]: ExEffConfig.ini line 2\n" + toneWouldBeWritten,
       kCheckWarnings},
      {"UTF-16 with its mark", "\xFF\xFE" + Utf16("[P]\r\nTone=G>a\r\n", false),
       "error: ExEffConfig.ini is in UTF-16 (it starts with the byte-order mark FF FE)" + mustBe +
           "error: no section [P] in ExEffConfig.ini\n",
       kCheckFailed},
      {"UTF-16 without a mark", Utf16("[P]\r\nTone=G>\xB3\xC7\r\n", true),
       "error: ExEffConfig.ini is in UTF-16 (a NUL byte in every other byte)" + mustBe +
           "error: no section [P] in ExEffConfig.ini\n",
       kCheckFailed},
      {"a UTF-16 mark before text in the code page", "\xFE\xFF\r\n[P]\r\nTone=G>a\r\n",
       "error: ExEffConfig.ini is in UTF-16 (it starts with the byte-order mark FE FF)" + mustBe +
           "package [P]: ExEffConfig.ini line 2\n" + toneWouldBeWritten,
       kCheckFailed},
      {"a NUL byte here and there is no UTF-16", "[P]\r\nTone=G>a\r\n#\0\0\r\n"s,
       "package [P]: ExEffConfig.ini line 1\n"
       "  line 3: #\0\0: a comment\n"s +
           toneWouldBeWritten,
       kCheckAllApplied},
  };
  // Each case replaces the config file and checks package P.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    Given({{"ExEffConfig.ini", c.config}});
    EXPECT_EQ(Check("P"), c.exitCode);
    EXPECT_EQ(out.str(), c.plan);
  }
}

// A list held by another process fails already at reading, which takes the same exclusive lock
// as writing, so the checker never gets as far as asking whether it could be written.
TEST_F(CheckTest, AFileThatCannotBeReadIsAnError) {
  Given({{"ExEffConfig.ini", "[P]\nTextIn=G>a\n"}, {"TextInEffectList.txt", "+G\n"}});
  // Holds the list open from outside, as another process would. The ASSERT stops the test if the
  // hold failed, since the rest would then test nothing.
  test::FileHolder holder(dir.PathOf("TextInEffectList.txt"));
  ASSERT_TRUE(holder.Holding());
  // The list is reported as unreadable, its entry as dropped, and nothing as to be written.
  EXPECT_EQ(Check("P"), kCheckFailed);
  EXPECT_EQ(Line("error: cannot"), "error: cannot read " + dir.PathOf("TextInEffectList.txt") +
                                       ": locked by another process; it is left unchanged");
  EXPECT_EQ(Line("TextIn"), "TextIn: TextInEffectList.txt (cannot be read)");
  EXPECT_EQ(Line("error:   \"G>a\""), "error:   \"G>a\": dropped: the list file cannot be read");
  EXPECT_EQ(Line("would write"), "would write nothing");
}

// A list that the installer would fail to write is an error line naming the file and the reason,
// decided as the installer decides it: the installer then reports the same files for the same
// reasons and sends the same mask.
TEST_F(CheckTest, AListThatCannotBeWrittenIsAnError) {
  // spoil() runs after Given(), so each case first writes its files and then makes them
  // unwritable. In plan, each "@" is replaced by the directory's path.
  struct Case {
    const char* rule;
    Files files;
    std::function<void()> spoil;
    std::string plan;  // "@" stands for the directory
  } cases[] = {
      {"read-only files",
       {{"ExEffConfig.ini", "[P]\nScene=S>s\nTextIn=G>a\nDir=MovieTitle\n"},
        {"SceneList.txt", "+S\n"},
        {"MovieTitle.txt", "Q\n"}},
       [this] {
         // permissions() replaces the whole set by default, so owner_read alone removes write
         // permission; Given() adds it back for the next case.
         for (const char* name : {"SceneList.txt", "MovieTitle.txt"}) {
           std::filesystem::permissions(dir.Path() / name, std::filesystem::perms::owner_read);
         }
       },
       "package [P]: ExEffConfig.ini line 1\n"
       "TextIn: TextInEffectList.txt (missing: would be created)\n"
       "  \"G>a\": adds section \"+G\" with \"a\"\n"
       "Scene: SceneList.txt (exists)\n"
       "  \"S>s\": appends \"s\" to section \"S\"\n"
       "title: \"P\" would be added to MovieTitle.txt\n"
       "error: cannot write @SceneList.txt: the file is read-only\n"
       "error: cannot write @MovieTitle.txt: the file is read-only\n"
       "would write: TextInEffectList.txt\n"
       "the host editor would receive 0x122 (TextIn 0x2 | MovieTitle 0x20 | Scene 0x100)\n"},
#ifndef _WIN32
      // Read as a missing file, but its directory cannot take the new one.
      {"a link into a missing directory",
       {{"ExEffConfig.ini", "[P]\nTone=G>a\n"}},
       [this] {
         // A dangling link: reading finds no file, but creating ToneList.txt through the link
         // fails because "gone" does not exist. Even so, the plan expects mask 0x80 and writes
         // nothing.
         std::filesystem::create_symlink(dir.Path() / "gone" / "ToneList.txt",
                                         dir.Path() / "ToneList.txt");
       },
       "package [P]: ExEffConfig.ini line 1\n"
       "Tone: ToneList.txt (missing: would be created)\n"
       "  \"G>a\": adds section \"+G\" with \"a\"\n"
       "error: cannot write @ToneList.txt: No such file or directory\n"
       "would write nothing\n"
       "the host editor would receive 0x80 (Tone 0x80)\n"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    Given(c.files);
    c.spoil();
    // Taken after spoil(), so the comparison below catches any file the checker leaves behind.
    const std::vector<std::string> before = dir.List();
    std::string plan = c.plan;
    // Replaces every "@", one at a time, with the directory's path.
    for (std::size_t at; (at = plan.find('@')) != std::string::npos;) {
      plan.replace(at, 1, dir.PathOf(""));
    }
    EXPECT_EQ(Check("P"), kCheckFailed);
    EXPECT_EQ(out.str(), plan);
    EXPECT_EQ(dir.List(), before);  // no temporary file left behind

    // Turns each of the checker's "error: " lines into the installer's form: substr(7) drops
    // "error: " and "fxinstall: " goes in its place.
    std::string errors;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with("error: ")) errors += "fxinstall: " + line.substr(7) + "\n";
    }
    // Reads the mask from the plan. Base 16 accepts the "0x" prefix and stops at the blank, so
    // "0x122 (TextIn 0x2 | ...)" gives 0x122.
    const ChangeMask mask = static_cast<ChangeMask>(
        std::stoul(Line("the host").substr(std::string("the host editor would receive ").size()),
                   nullptr, 16));
    // The installer must fail on the same files, say the same errors and send the single mask the
    // checker printed.
    EXPECT_EQ(Install("P"), kExitPartlyFailed);
    EXPECT_EQ(host.out.str() + host.err.str(), errors);
    EXPECT_EQ(host.masks, std::vector<ChangeMask>{mask});
  }
}

// The checker changes nothing; the installer then writes exactly the files the checker named,
// and the host receives the mask it printed.
TEST_F(CheckTest, ThePlanIsWhatTheInstallerDoes) {
  // The config mixes an overwrite (s:=1 to s:=2), an append, an entry without ">", a Tone key with
  // only empty entries, a Style line already present, and the title. ToneList.txt is not expected
  // among the files to write.
  Given({{"ExEffConfig.ini",
          "[P]\nScene=S>s:=2;S>new\nTextIn=T>t;x\nTone=;;\nStyle=G>a\nDir=MovieTitle\n"},
         {"SceneList.txt", "+S\ns:=1\n"},
         {"StyleList.txt", "+G\na\n"},
         {"ToneList.txt", "+T\n"}});
  // Aged before the checker runs, so any file it wrote would show a new time.
  AgeAllFiles();
  // Contents are kept as well, so the check below also catches a change that left the time alone.
  const Files before = {{"SceneList.txt", *dir.Read("SceneList.txt")},
                        {"StyleList.txt", *dir.Read("StyleList.txt")}};
  Check("P");
  EXPECT_EQ(FilesWrittenSinceAged(), std::vector<std::string>{});
  for (const auto& [name, bytes] : before) EXPECT_EQ(dir.Read(name), bytes);
  EXPECT_EQ(Line("would write"),
            "would write: TextInEffectList.txt, StyleList.txt, SceneList.txt, MovieTitle.txt");
  EXPECT_EQ(Line("the host"),
            "the host editor would receive 0x12A (TextIn 0x2 | Style 0x8 | MovieTitle 0x20 | "
            "Scene 0x100)");

  // The installer's writes must equal the plan's list, plus the record it keeps beside the lists,
  // and its one mask must be the printed 0x12A.
  ASSERT_EQ(Install("P"), kExitDone);
  // The files the plan names, and the installation record beside them.
  EXPECT_EQ(FilesWrittenSinceAged(),
            (std::vector<std::string>{"MovieTitle.txt", "SceneList.txt", "StyleList.txt",
                                      "TextInEffectList.txt", "fxinstall-record.txt"}));
  EXPECT_EQ(host.masks, std::vector<ChangeMask>{0x12A});
}

// fxcheck --installed, on the example host with two packages installed or not.
class CheckInstalledTest : public ::testing::Test, public test::ExampleHost {};

// fxcheck --installed: the installations in the order they ran, and what each did.
TEST_F(CheckInstalledTest, TheCheckerListsTheInstallationsRecorded) {
  // Before any installation, the listing says none is recorded and still exits kCheckAllApplied.
  std::ostringstream listing;
  EXPECT_EQ(ListInstallations(dir.Name(), Speech(), listing), kCheckAllApplied);
  EXPECT_EQ(listing.str(),
            "no installation is recorded in " + dir.PathOf("fxinstall-record.txt") + "\n");
  ASSERT_EQ(Install("P1"), kExitDone);
  ASSERT_EQ(Install("P2"), kExitDone);
  // What each of the two did, before what the listing says of its lines now.
  const std::string heading = "2 installation(s) recorded in " +
                              dir.PathOf("fxinstall-record.txt") + ", in the order they ran:\n";
  // The part of each installation's line that describes what it did when it ran; the listing ends
  // the line with the state of its lines now.
  const std::string p1 =
      "  P1: TextInEffectList.txt: 3 line(s) added or changed, 1 new section(s), "
      "SceneList.txt: 1 line(s) added or changed, 1 found; registered its title; ";
  const std::string p2 =
      "  P2: TextInEffectList.txt: 1 line(s) added or changed, 1 found, "
      "SceneList.txt: 0 line(s) added or changed, 1 found; ";
  listing.str("");
  EXPECT_EQ(ListInstallations(dir.Name(), Speech(), listing), kCheckAllApplied);
  EXPECT_EQ(listing.str(), heading + p1 + "every line in place\n" + p2 + "every line in place\n");

  // An editor that saved its own copy of the text-in list on exit undid what both installed
  // there: the listing counts what is missing and says how to put it back.
  dir.Write("TextInEffectList.txt", original.at("TextInEffectList.txt"));
  // With the text-in list back as it was before both installations, the lines they put there are
  // missing: 3 of P1's 6 lines and 2 of P2's 3. A missing line is a warning, not an error.
  listing.str("");
  EXPECT_EQ(ListInstallations(dir.Name(), Speech(), listing), kCheckWarnings);
  EXPECT_EQ(listing.str(), heading + p1 +
                               "3 of 6 line(s) missing or changed since: running its setup "
                               "again (or fxinstall P1) puts them back\n" +
                               p2 +
                               "2 of 3 line(s) missing or changed since: running its setup "
                               "again (or fxinstall P2) puts them back\n");
  // Installing both again must change the lists and leave no line missing.
  const Files undone = Lists();
  ASSERT_EQ(Install("P1"), kExitDone);
  ASSERT_EQ(Install("P2"), kExitDone);
  listing.str("");
  EXPECT_EQ(ListInstallations(dir.Name(), Speech(), listing), kCheckAllApplied);
  EXPECT_EQ(listing.str().find("missing"), std::string::npos) << listing.str();
  EXPECT_NE(Lists(), undone);
  // A record whose second line is not a record line makes the listing fail and name that line.
  dir.Write("fxinstall-record.txt", "fxinstall-record\t2\r\nnonsense\r\n");
  listing.str("");
  EXPECT_EQ(ListInstallations(dir.Name(), Speech(), listing), kCheckFailed);
  EXPECT_EQ(listing.str(), "error: cannot read " + dir.PathOf("fxinstall-record.txt") +
                               ": line 2 is not a record line\n");
}

// fxcheck --installed reads and changes nothing, and waits for a run under way in the
// directory, as the rest of fxcheck does.
TEST_F(CheckInstalledTest, TheListingOfInstallationsChangesNothingAndWaitsForARun) {
  ASSERT_EQ(Install("P1"), kExitDone);
  const Files lists = Lists();
  const std::string record = dir.Read("fxinstall-record.txt").value();
  // Kept to show the listing does not even rewrite the record with the same bytes.
  const auto recordTime = std::filesystem::last_write_time(dir.Path() / "fxinstall-record.txt");
  // Runs fxcheck --installed as the command line would, into out, cleared first.
  const auto check = [&] {
    out.str("");
    return test::RunProgram(
        [](int argc, char** argv, const RunEnvironment& environment) {
          return RunCheck(argc, argv, environment);
        },
        {"--installed"}, environment);
  };
  EXPECT_EQ(check(), kCheckAllApplied);
  EXPECT_EQ(out.str().substr(0, 17), "1 installation(s)");
  EXPECT_EQ(Lists(), lists);
  EXPECT_EQ(dir.Read("fxinstall-record.txt"), record);
  EXPECT_EQ(std::filesystem::last_write_time(dir.Path() / "fxinstall-record.txt"), recordTime);

  // A lock held by another run for 400 ms outlasts the 100 ms wait, so the listing fails with the
  // message checked below. The lock's scope ends before the next step.
  environment.lockTimeout = std::chrono::milliseconds(100);
  {
    test::HeldLock other(dir.Name(), std::chrono::milliseconds(400));
    EXPECT_EQ(check(), kCheckFailed);
  }
  EXPECT_EQ(out.str(), "error: cannot check " + dir.Name() +
                           " now: another installation there did not finish within 1 s\n");
  // With a 2000 ms wait, the 300 ms hold ends in time, so the listing waits and then succeeds.
  environment.lockTimeout = std::chrono::milliseconds(2000);
  {
    test::HeldLock other(dir.Name(), std::chrono::milliseconds(300));
    EXPECT_EQ(check(), kCheckAllApplied);  // it waited, then listed
  }
  EXPECT_EQ(out.str().substr(0, 17), "1 installation(s)");
}

}  // namespace
}  // namespace fx
