#include "record/install_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "support/host_dir.h"
#include "support/record_events.h"
#include "support/temp_dir.h"

namespace fx {
namespace platform {

static void PrintTo(OpenStatus status, std::ostream* out) {
  *out << (status == OpenStatus::kRead      ? "kRead"
           : status == OpenStatus::kMissing ? "kMissing"
                                            : "kFailed");
}

}  // namespace platform

namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;
using platform::OpenStatus;
using namespace test;

// What every record written by this program starts with.
constexpr char kHead[] =
    "fxinstall-record\t2\r\n"
    "# What each installation found and left in the lists, in the order they ran, so that\r\n"
    "# fxremove can undo one exactly. Written by fxinstall and fxremove; do not edit.\r\n";

// text with every LF as CR LF, as the record's lines end.
std::string Crlf(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

class InstallRecordTest : public ::testing::Test {
 protected:
  std::string Path() const { return dir.PathOf(kInstallRecordFile); }

  // Writes bytes as the record and loads it into record.
  LoadResult Load(const std::string& bytes) {
    dir.Write(kInstallRecordFile, bytes);
    record = InstallRecord();
    return LoadInstallRecord(record, Path());
  }

  // A record that is refused, by the loader and by an installation about to append, with the
  // same reason; nothing of it stays loaded.
  void ExpectRefused(const std::string& bytes, const std::string& reason) {
    const LoadResult load = Load(bytes);
    EXPECT_EQ(load.status, OpenStatus::kFailed);
    EXPECT_EQ(load.reason, reason);
    EXPECT_TRUE(record.installations.empty());
    RecordForAppending appending;
    const LoadResult read = appending.Read(Path(), "P");
    EXPECT_EQ(read.status, OpenStatus::kFailed);
    EXPECT_EQ(read.reason, reason);
  }

  void ExpectEvents(const Installation& installation, std::string_view package,
                    const std::vector<RecordEvent>& events) {
    EXPECT_EQ(installation.package, package);
    EXPECT_EQ(installation.events, events);
  }

  test::TempDir dir;
  InstallRecord record;
};

TEST_F(InstallRecordTest, RefusesEveryLineThatIsNotOfTheFormat) {
  const struct {
    const char* rule;
    std::string_view line;  // put after a version line, a comment, a blank line and "install P"
  } kCases[] = {
      {"escape: a trailing backslash", "install\tQ\\"},
      {"escape: \\x is none of the four", "added\tSceneList.txt\tG\\x\tL"},
      {"escape: \\N is none of the four", "found\tSceneList.txt\tG\t\\N"},
      {"escape: a backslash before a blank", "section\tSceneList.txt\tG\\ "},
      {"escape: a lone backslash as the group", "section\tSceneList.txt\t\\"},
      {"escape: a trailing backslash in the line", "added\tSceneList.txt\tG\tL\\"},
      {"escape: \\0 in OLD", "changed\tSceneList.txt\tG\tn:=2\tn:=\\0"},
      {"kind: unknown", "removed\tSceneList.txt\tG\tL"},
      {"kind: case matters", "Added\tSceneList.txt\tG\tL"},
      {"kind: a first-version block in this version", "package\tQ"},
      {"kind: a first-version line in this version", "present\tSceneList.txt\tG\tL"},
      {"kind: a second version line", "fxinstall-record\t2"},
      {"kind: a blank before it", " install\tQ"},
      {"kind: title present is the first version's", "title\tpresent"},
      {"kind: title removed", "title\tremoved"},
      {"fields: install without a package", "install"},
      {"fields: install with two", "install\tQ\tR"},
      {"fields: file without a list", "file"},
      {"fields: file with a group", "file\tSceneList.txt\tG"},
      {"fields: section without a group", "section\tSceneList.txt"},
      {"fields: section with a line", "section\tSceneList.txt\tG\tL"},
      {"fields: added without a line", "added\tSceneList.txt\tG"},
      {"fields: added with an old line", "added\tSceneList.txt\tG\tL\tx"},
      {"fields: added with a trailing TAB", "added\tSceneList.txt\tG\tL\t"},
      {"fields: found without a line", "found\tSceneList.txt\tG"},
      {"fields: found with an old line", "found\tSceneList.txt\tG\tL\tL"},
      {"fields: changed without OLD", "changed\tSceneList.txt\tG\tn:=2"},
      {"fields: changed with one more", "changed\tSceneList.txt\tG\tn:=2\tn:=1\tx"},
      {"fields: title alone", "title"},
      {"fields: title with one more", "title\tadded\tx"},
      {"list: unknown", "added\tFooList.txt\tG\tL"},
      {"list: case matters", "found\tscenelist.txt\tG\tL"},
      {"list: empty", "added\t\tG\tL"},
      {"list: the title list has no sections", "section\tMovieTitle.txt\tG"},
      {"list: the title list has no groups", "found\tMovieTitle.txt\tG\tL"},
      {"empty: package", "install\t"},
      {"empty: section group", "section\tSceneList.txt\t"},
      {"empty: line group", "added\tSceneList.txt\t\tL"},
      {"empty: added line", "added\tSceneList.txt\tG\t"},
      {"empty: changed NEW", "changed\tSceneList.txt\tG\t\tn:=1"},
      {"empty: changed OLD", "changed\tSceneList.txt\tG\tn:=2\t"},
      {"changed: OLD equals NEW", "changed\tSceneList.txt\tG\tn:=1\tn:=1"},
      {"changed: OLD has another name", "changed\tSceneList.txt\tG\tn:=2\tm:=1"},
      {"changed: OLD has no name", "changed\tSceneList.txt\tG\tn:=2\tn"},
      {"changed: a plain line is never changed", "changed\tSceneList.txt\tG\tb\ta"},
      {"file: unknown", "file\tFooList.txt"},
      {"file: the config is not a list", "file\tExEffConfig.ini"},
      {"file: the record is not a list", "file\tfxinstall-record.txt"},
      {"file: case matters", "file\tmovietitle.txt"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.rule);
    ExpectRefused(Crlf("fxinstall-record\t2\n# a comment\n\ninstall\tP\n") + std::string(c.line) +
                      "\r\nfound\tSceneList.txt\tG\tL\r\n",
                  "line 5 is not a record line");
  }
}

TEST_F(InstallRecordTest, RefusesARecordThatIsNotOneOfTheTwoVersions) {
  const struct {
    const char* rule;
    std::string_view record;  // its LFs become CR LF
    const char* reason;
  } kCases[] = {
      {"no version line", "install\tP\nadded\tSceneList.txt\tG\tL\n",
       "line 1 is not a record line"},
      {"a version line without its number", "fxinstall-record\ninstall\tP\n",
       "line 1 is not a record line"},
      {"a version line with one more field", "fxinstall-record\t2\t0\ninstall\tP\n",
       "line 1 is not a record line"},
      {"a line event before any install line",
       "fxinstall-record\t2\n# c\nadded\tSceneList.txt\tG\tL\ninstall\tP\n",
       "line 3 is not a record line"},
      {"a title before any install line", "fxinstall-record\t2\ntitle\tadded\n",
       "line 2 is not a record line"},
      {"a file before any install line", "fxinstall-record\t2\nfile\tSceneList.txt\n",
       "line 2 is not a record line"},
      {"a later version, whatever follows", "fxinstall-record\t3\ninstall\tP\nnew\tkind\n",
       "it is a record of version 3, written by a later fxinstall"},
      {"cut off after an event", "fxinstall-record\t2\ninstall\tP\nadded\tSceneList.txt\tG\tL",
       "its last line is cut off"},
      {"cut off in the line end", "fxinstall-record\t2\ninstall\tP\r", "its last line is cut off"},
      {"cut off, first version", "package\tP\npresent\tSceneList.txt\tG\tL",
       "its last line is cut off"},
      {"first version: an event before any package line",
       "present\tSceneList.txt\tG\tL\npackage\tP\n", "line 1 is not a record line"},
      {"first version: a bad escape in the package", "package\tP\\q\n",
       "line 1 is not a record line"},
      {"first version: a kind of this version", "package\tP\nfound\tSceneList.txt\tG\tL\n",
       "line 2 is not a record line"},
      {"first version: install", "# c\npackage\tP\ninstall\tQ\n", "line 3 is not a record line"},
      {"first version: title found", "package\tP\ntitle\tfound\n", "line 2 is not a record line"},
      {"first version: a version line", "package\tP\nfxinstall-record\t2\n",
       "line 2 is not a record line"},
      {"first version: unknown list", "package\tP\nappended\tFooList.txt\tG\tL\n",
       "line 2 is not a record line"},
      {"first version: empty line", "package\tP\nappended\tSceneList.txt\tG\t\n",
       "line 2 is not a record line"},
      {"first version: created with one more field",
       "package\tP\ncreated\tSceneList.txt\tG\tL\tx\n", "line 2 is not a record line"},
      {"first version: overwritten without NEW",
       "package\tP\noverwritten\tSceneList.txt\tG\tn:=1\n", "line 2 is not a record line"},
      {"first version: overwritten by another name",
       "package\tP\noverwritten\tSceneList.txt\tG\tn:=1\tm:=2\n", "line 2 is not a record line"},
      {"first version: a plain line overwritten",
       "package\tP\noverwritten\tSceneList.txt\tG\ta\tb\n", "line 2 is not a record line"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.rule);
    ExpectRefused(Crlf(c.record), c.reason);
  }
}

TEST_F(InstallRecordTest, ReadsEveryKindOfLine) {
  ASSERT_EQ(Load(Crlf("fxinstall-record\t2\n"
                      "install\tP\n"
                      "file\tSceneList.txt\n"
                      "file\tMovieTitle.txt\n"
                      "section\tTextInEffectList.txt\tFade\n"
                      "added\tTextInEffectList.txt\tFade\tFadeLeaves:=0,99\n"
                      "changed\tTextStayEffectList.txt\tStay\tHold:=2\tHold:=1\n"
                      "found\tSceneList.txt\tNature\tSunrise\n"
                      "title\tadded\n"
                      "install\tQ\n"
                      "title\tfound\n"
                      "found\tTextOutEffectList.txt\tOut\tx\n"
                      "found\tStyleList.txt\tS\ty\n"
                      "added\tAdjustList.txt\tA\ta:=1\n"
                      "changed\tToneList.txt\tWarm\tWarm:=2,2\tWarm:=1\n"
                      "install\tP\n"))
                .status,
            OpenStatus::kRead);
  ASSERT_EQ(record.installations.size(), 3u);
  ExpectEvents(record.installations[0], "P",
               {Event(EventKind::kFileCreated, kScene), Event(EventKind::kFileCreated, kTitle),
                Event(EventKind::kSectionCreated, kTextIn, "Fade"),
                Event(EventKind::kAdded, kTextIn, "Fade", "FadeLeaves:=0,99"),
                Event(EventKind::kChanged, kTextStay, "Stay", "Hold:=2", "Hold:=1"),
                Event(EventKind::kFound, kScene, "Nature", "Sunrise"),
                Event(EventKind::kTitleAdded, kTitle)});
  ExpectEvents(
      record.installations[1], "Q",
      {Event(EventKind::kTitleFound, kTitle), Event(EventKind::kFound, kTextOut, "Out", "x"),
       Event(EventKind::kFound, kStyle, "S", "y"), Event(EventKind::kAdded, kAdjust, "A", "a:=1"),
       Event(EventKind::kChanged, kTone, "Warm", "Warm:=2,2", "Warm:=1")});
  ExpectEvents(record.installations[2], "P", {});
  EXPECT_TRUE(record.Holds("Q"));
  EXPECT_FALSE(record.Holds("R"));
}

TEST_F(InstallRecordTest, SkipsBlankLinesAndComments) {
  ASSERT_EQ(Load(Crlf("# before the version line\n\n"
                      "fxinstall-record\t2\n"
                      "\n"
                      "install\tP\n"
                      "# install\tQ\n"
                      "#added\tSceneList.txt\tG\tL\n"
                      "\n"
                      "found\tSceneList.txt\tG\tx\n"
                      "#\n"))
                .status,
            OpenStatus::kRead);
  ASSERT_EQ(record.installations.size(), 1u);
  ExpectEvents(record.installations[0], "P", {Event(EventKind::kFound, kScene, "G", "x")});
}

// Every byte of a text comes back as it was; the four escaped ones are written escaped.
TEST_F(InstallRecordTest, TextsRoundTripByteForByte) {
  InstallRecord saved;
  saved.installations.push_back({"P\\ \t\r\n\xB3\xF5",
                                 {Event(EventKind::kSectionCreated, kScene, "G\t\\"),
                                  Event(EventKind::kAdded, kScene, "G\t\\", "a\rb\nc\\t"),
                                  Event(EventKind::kChanged, kTextIn, "\\n", "n:=\t2", "n:=\r1"),
                                  Event(EventKind::kFound, kTone, "#G", " \0 x\\\\"sv)}});
  saved.installations.push_back({"#Q", {Event(EventKind::kTitleFound, kTitle)}});
  ASSERT_TRUE(SaveInstallRecord(saved, Path()).ok);
  const std::string bytes = std::string(kHead) +
                            "install\tP\\\\ \\t\\r\\n\xB3\xF5\r\n"
                            "section\tSceneList.txt\tG\\t\\\\\r\n"
                            "added\tSceneList.txt\tG\\t\\\\\ta\\rb\\nc\\\\t\r\n"
                            "changed\tTextInEffectList.txt\t\\\\n\tn:=\\t2\tn:=\\r1\r\n"
                            "found\tToneList.txt\t#G\t \0 x\\\\\\\\\r\n"
                            "install\t#Q\r\n"
                            "title\tfound\r\n"s;
  EXPECT_EQ(dir.Read(kInstallRecordFile), bytes);

  ASSERT_EQ(LoadInstallRecord(record, Path()).status, OpenStatus::kRead);
  ASSERT_EQ(record.installations.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    ExpectEvents(record.installations[i], saved.installations[i].package,
                 saved.installations[i].events);
  }
  ASSERT_TRUE(SaveInstallRecord(record, Path()).ok);
  EXPECT_EQ(dir.Read(kInstallRecordFile), bytes);
}

// Its blocks become installations: created is a new section and a line added, overwritten a
// line changed (fields OLD before NEW), present a line found.
TEST_F(InstallRecordTest, ReadsARecordOfTheFirstVersionAsInstallations) {
  ASSERT_EQ(Load(Crlf("# What fxinstall changed for each package.\n"
                      "package\tOld\\tOne\n"
                      "created\tSceneList.txt\tNature\tSunrise\n"
                      "appended\tSceneList.txt\tNature\tDusk\\\\\n"
                      "overwritten\tTextInEffectList.txt\tFade\tFadeLeaves:=0\tFadeLeaves:=1\n"
                      "present\tToneList.txt\tWarm\tWarm:=1\n"
                      "title\tadded\n"
                      "\n"
                      "package\tTwo\n"
                      "title\tpresent\n"))
                .status,
            OpenStatus::kRead);
  ASSERT_EQ(record.installations.size(), 2u);
  ExpectEvents(
      record.installations[0], "Old\tOne",
      {Event(EventKind::kSectionCreated, kScene, "Nature"),
       Event(EventKind::kAdded, kScene, "Nature", "Sunrise"),
       Event(EventKind::kAdded, kScene, "Nature", "Dusk\\"),
       Event(EventKind::kChanged, kTextIn, "Fade", "FadeLeaves:=1", "FadeLeaves:=0"),
       Event(EventKind::kFound, kTone, "Warm", "Warm:=1"), Event(EventKind::kTitleAdded, kTitle)});
  ExpectEvents(record.installations[1], "Two", {Event(EventKind::kTitleFound, kTitle)});
}

using RecordForAppendingTest = InstallRecordTest;

// The installation appended in the tests below.
Installation Appended() {
  return {"P", {Event(EventKind::kAdded, kScene, "G", "L"), Event(EventKind::kTitleFound, kTitle)}};
}
constexpr char kAppendedBlock[] = "install\tP\r\nadded\tSceneList.txt\tG\tL\r\ntitle\tfound\r\n";

TEST_F(RecordForAppendingTest, AppendWritesTheRecordAsReadThenTheInstallation) {
  const struct {
    const char* rule;
    std::optional<std::string> before;
    OpenStatus read;
    std::string after;
  } kCases[] = {
      {"no record: a new one", std::nullopt, OpenStatus::kMissing,
       std::string(kHead) + kAppendedBlock},
      {"an empty file: a record without installations", "", OpenStatus::kRead,
       std::string(kHead) + kAppendedBlock},
      // Comments, blank lines and a CR within a line are kept as they are.
      {"this version: its bytes are kept",
       "fxinstall-record\t2\r\n# mine\r\n\r\ninstall\tA\rB\r\nfound\tSceneList.txt\tG\tx\r\n",
       OpenStatus::kRead,
       "fxinstall-record\t2\r\n# mine\r\n\r\ninstall\tA\rB\r\nfound\tSceneList.txt\tG\tx\r\n"s +
           kAppendedBlock},
      {"the first version: written anew",
       Crlf("# old\npackage\tA\ncreated\tSceneList.txt\tG\tx\n"
            "overwritten\tSceneList.txt\tG\tn:=1\tn:=2\npackage\tB\ntitle\tpresent\n"),
       OpenStatus::kRead,
       std::string(kHead) +
           Crlf("install\tA\nsection\tSceneList.txt\tG\nadded\tSceneList.txt\tG\tx\n"
                "changed\tSceneList.txt\tG\tn:=2\tn:=1\ninstall\tB\ntitle\tfound\n") +
           kAppendedBlock},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.rule);
    std::filesystem::remove(Path());
    if (c.before) dir.Write(kInstallRecordFile, *c.before);
    RecordForAppending appending;
    ASSERT_EQ(appending.Read(Path(), "P").status, c.read);
    ASSERT_TRUE(appending.Append(Appended()).ok);
    EXPECT_EQ(dir.Read(kInstallRecordFile), c.after);
    record = InstallRecord();
    ASSERT_EQ(LoadInstallRecord(record, Path()).status, OpenStatus::kRead);
    ASSERT_FALSE(record.installations.empty());
    ExpectEvents(record.installations.back(), "P", Appended().events);

    // An installation that in the end left nothing puts back the record as read, or none.
    ASSERT_TRUE(appending.Append({"P", {}}).ok);
    const std::string asRead = c.after.substr(0, c.after.size() - std::strlen(kAppendedBlock));
    EXPECT_EQ(dir.Read(kInstallRecordFile),
              c.read == OpenStatus::kMissing ? std::nullopt : std::optional(asRead));
  }
}

TEST_F(RecordForAppendingTest, RepeatsOnlyWhatTheLastInstallationOfThePackageLeft) {
  const std::string history = Crlf(
      "fxinstall-record\t2\n"
      "install\tP\nfound\tSceneList.txt\tNature\tEarlier\n"
      "install\tQ\nfound\tSceneList.txt\tNature\tQLine\n"
      "install\tP\n"
      "file\tSceneList.txt\n"
      "section\tSceneList.txt\tNa\\tture\n"
      "added\tSceneList.txt\tNa\\tture\tA\\\\B\n"
      "changed\tTextInEffectList.txt\tFade\tn:=2\tn:=1\n"
      "found\tToneList.txt\tWarm\tWarm:=1\n"
      "title\tadded\n");
  const std::string untitled = Crlf("fxinstall-record\t2\ninstall\tP\nfound\tToneList.txt\tW\tw\n");
  // Its texts are what it holds, not how they are written: a comment is none, a CR within a
  // field is one.
  const std::string edited = Crlf(
      "fxinstall-record\t2\ninstall\tP\nfound\tToneList.txt\tW\tw\n"
      "#\tToneList.txt\tW\tx\nfound\tSceneList.txt\tA\rB\tC\n");
  const RecordEvent added = Event(EventKind::kFound, kScene, "Na\tture", "A\\B");
  const RecordEvent changed = Event(EventKind::kFound, kTextIn, "Fade", "n:=2");
  const RecordEvent found = Event(EventKind::kFound, kTone, "Warm", "Warm:=1");
  const RecordEvent title = Event(EventKind::kTitleFound, kTitle);
  const struct {
    const char* rule;
    const std::string* record;  // nothing: no record
    std::string_view package;
    std::vector<RecordEvent> events;
    bool repeats;
  } kCases[] = {
      {"a line it added", &history, "P", {added}, true},
      {"a line it changed, as it left it", &history, "P", {changed}, true},
      {"a line it found", &history, "P", {found}, true},
      {"all of them, and the title it added", &history, "P", {title, added, changed, found}, true},
      {"a line it found, in a record without the title",
       &untitled,
       "P",
       {Event(EventKind::kFound, kTone, "W", "w")},
       true},
      {"the title it did not list",
       &untitled,
       "P",
       {Event(EventKind::kFound, kTone, "W", "w"), title},
       false},
      {"a line it changed, as it was before",
       &history,
       "P",
       {Event(EventKind::kFound, kTextIn, "Fade", "n:=1")},
       false},
      {"a line only an earlier installation left",
       &history,
       "P",
       {Event(EventKind::kFound, kScene, "Nature", "Earlier")},
       false},
      {"one line more than it left",
       &history,
       "P",
       {found, Event(EventKind::kFound, kTone, "Warm", "Cool:=1")},
       false},
      {"its text in another group",
       &history,
       "P",
       {Event(EventKind::kFound, kScene, "Nature", "A\\B")},
       false},
      {"its text in another list",
       &history,
       "P",
       {Event(EventKind::kFound, kAdjust, "Na\tture", "A\\B")},
       false},
      {"another package, even one the record holds",
       &history,
       "Q",
       {Event(EventKind::kFound, kScene, "Nature", "QLine")},
       false},
      {"another package finding the same lines", &history, "R", {found}, false},
      {"a line added", &history, "P", {Event(EventKind::kAdded, kTone, "Warm", "Warm:=1")}, false},
      {"a line changed",
       &history,
       "P",
       {Event(EventKind::kChanged, kTextIn, "Fade", "n:=2", "n:=1")},
       false},
      {"the title added", &history, "P", {Event(EventKind::kTitleAdded, kTitle)}, false},
      {"a file created", &history, "P", {Event(EventKind::kFileCreated, kScene), found}, false},
      {"a section created",
       &history,
       "P",
       {Event(EventKind::kSectionCreated, kScene, "Na\tture"), added},
       false},
      {"a line only a comment names",
       &edited,
       "P",
       {Event(EventKind::kFound, kTone, "W", "x")},
       false},
      {"a group with a CR, which the record holds unescaped",
       &edited,
       "P",
       {Event(EventKind::kFound, kTone, "W", "w"), Event(EventKind::kFound, kScene, "A\rB", "C")},
       true},
      {"no record", nullptr, "P", {found}, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.rule);
    std::filesystem::remove(Path());
    if (c.record) dir.Write(kInstallRecordFile, *c.record);
    RecordForAppending appending;
    ASSERT_NE(appending.Read(Path(), "P").status, OpenStatus::kFailed);
    EXPECT_EQ(appending.Repeats({c.package, c.events}), c.repeats);
  }
}

// A record of the first version is converted before its last installation is compared.
TEST_F(RecordForAppendingTest, RepeatsWhatAFirstVersionRecordLeft) {
  dir.Write(kInstallRecordFile,
            Crlf("package\tP\noverwritten\tSceneList.txt\tG\tn:=1\tn:=2\ntitle\tpresent\n"));
  RecordForAppending appending;
  ASSERT_EQ(appending.Read(Path(), "P").status, OpenStatus::kRead);
  EXPECT_TRUE(appending.Repeats(
      {"P",
       {Event(EventKind::kFound, kScene, "G", "n:=2"), Event(EventKind::kTitleFound, kTitle)}}));
  EXPECT_FALSE(appending.Repeats({"P", {Event(EventKind::kFound, kScene, "G", "n:=1")}}));
}

// The record is written before any list takes its place: a record that exists but cannot be
// written stops the installation before anything changes, and a retry finishes.
TEST(InstallRecordInRunsTest, ARecordThatCannotBeWrittenStopsTheInstallation) {
  test::HostDir host;
  host.dir.Write("SceneList.txt", "+G\r\nn:=0\r\n");
  host.dir.Write("ExEffConfig.ini", "[Q]\nScene=H>q\n[P]\nScene=G>n:=1\n");
  ASSERT_EQ(host.Install("Q"), 0);
  const std::string record = host.dir.Read("fxinstall-record.txt").value();
  const std::string scene = host.dir.Read("SceneList.txt").value();
  const std::string path = host.dir.PathOf("fxinstall-record.txt");
  {
    test::FileHolder holder(path);
    ASSERT_TRUE(holder.Holding());
    EXPECT_EQ(host.Install("P"), 2);
    EXPECT_EQ(host.err.str(), "fxinstall: cannot record the installation in " + path +
                                  ": locked by another process; nothing was installed, since "
                                  "fxremove could not undo it: make the record writable, or "
                                  "close the program that holds it, and run the setup again\n");
    EXPECT_EQ(host.dir.Read("SceneList.txt"), scene);
  }
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  EXPECT_EQ(host.Install("P"), 2);
  EXPECT_NE(host.err.str().find("the file is read-only; nothing was installed"), std::string::npos)
      << host.err.str();
  EXPECT_EQ(host.dir.Read("SceneList.txt"), scene);
  EXPECT_EQ(host.dir.Read("fxinstall-record.txt"), record);
  EXPECT_EQ(host.dir.List(),
            (std::vector<std::string>{"ExEffConfig.ini", "SceneList.txt", "fxinstall-record.txt"}));

  std::filesystem::permissions(
      path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(host.Install("P"), 0) << host.err.str();
  EXPECT_EQ(host.Remove("P"), 0) << host.err.str();
  EXPECT_EQ(host.Lines("SceneList.txt"), "+G\nn:=0\n\n+H\nq\n\n");
}

// A record cut off in its last line, or of a later version, is never guessed at.
TEST(InstallRecordInRunsTest, ARecordThatIsNotWholeIsRefused) {
  const struct {
    const char* record;
    const char* reason;
  } kRecords[] = {
      {"fxinstall-record\t2\r\ninstall\tP\r\nadded\tSceneList.txt\tG\tn",
       "its last line is cut off"},
      {"fxinstall-record\t3\r\ninstall\tP\r\n", "it is a record of version 3"},
  };
  for (const auto& bad : kRecords) {
    SCOPED_TRACE(bad.record);
    test::HostDir host;
    host.dir.Write("SceneList.txt", "+G\r\nn\r\nm\r\n");
    host.dir.Write("ExEffConfig.ini", "[P]\nScene=G>x\n");
    host.dir.Write("fxinstall-record.txt", bad.record);
    EXPECT_EQ(host.Remove("P"), 2);
    EXPECT_NE(host.err.str().find(bad.reason), std::string::npos) << host.err.str();
    EXPECT_EQ(host.Install("P"), 2);
    EXPECT_NE(host.err.str().find(bad.reason), std::string::npos) << host.err.str();
    EXPECT_EQ(host.Lines("SceneList.txt"), "+G\nn\nm\n");
    EXPECT_EQ(host.dir.Read("fxinstall-record.txt"), bad.record);
  }
}

// A record of the first version is read as installations, and written anew in the current
// format by the next run that changes it.
TEST(InstallRecordInRunsTest, ARecordOfTheFirstVersionIsConverted) {
  test::HostDir host;
  host.dir.Write("SceneList.txt", "+G\r\nn:=2\r\nx\r\n\r\n+N\r\ny\r\n\r\n");
  host.dir.Write("ExEffConfig.ini", "[Q]\nScene=G>q\n");
  host.dir.Write("fxinstall-record.txt",
                 "# What fxinstall changed for each package, so that fxremove can undo it.\r\n"
                 "package\tP\r\n"
                 "overwritten\tSceneList.txt\tG\tn:=1\tn:=2\r\n"
                 "appended\tSceneList.txt\tG\tx\r\n"
                 "created\tSceneList.txt\tN\ty\r\n");
  ASSERT_EQ(host.Install("Q"), 0) << host.err.str();
  EXPECT_EQ(host.Lines("fxinstall-record.txt").rfind("fxinstall-record\t2\n", 0), 0u);
  ASSERT_EQ(host.Remove("P"), 0) << host.err.str();
  EXPECT_EQ(host.err.str(), "");
  EXPECT_EQ(host.Lines("SceneList.txt"), "+G\nn:=1\nq\n\n");
}

}  // namespace
}  // namespace fx
