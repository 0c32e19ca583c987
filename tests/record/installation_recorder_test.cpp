/*
 * Checks that InstallationRecorder turns the merge reports of one package's installation into
 * events, one per line, from that line's state before its first merge to its state after its last.
 * Of then filters those events by a mask of lists. Record builds a short-lived EntryReport from a
 * Merged row and hands it to Entry, and each test reads the resulting Installation through Of.
 * Events are compared as whole ordered vectors, so order counts: a section's creation comes before
 * the line added with it, and lines keep the order in which they first appeared.
 */
#include "record/installation_recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/merge_index.h"
#include "support/record_events.h"

namespace fx {
namespace {

using namespace test;

// Short names for the outcomes the case tables use most; the ignored and unreadable outcomes are
// spelled out where they are used.
constexpr MergeOutcome kSectionCreated = MergeOutcome::kSectionCreated;
constexpr MergeOutcome kLineAppended = MergeOutcome::kLineAppended;
constexpr MergeOutcome kLineOverwritten = MergeOutcome::kLineOverwritten;
constexpr MergeOutcome kAlreadyPresent = MergeOutcome::kAlreadyPresent;

// One merge entry of the tests below.
struct Merged {
  // Index into kEffectCategories, which chooses the list the entry was merged into.
  RecordFileIndex file;
  const char* group;
  const char* line;
  MergeOutcome outcome;
  // The line an overwrite replaced; the rows leave it empty for every outcome but
  // kLineOverwritten.
  const char* oldLine = "";
};

void Record(InstallationRecorder& recorder, const Merged& merged) {
  // The report goes away after the call, as an installation's do: the recorder keeps copies.
  EntryReport report;
  // The entry's key comes from NameOfLine, so in the cases "n:=1" and "n:=2" are one line, while
  // the plain line "n" is expected to count as another line.
  report.entry = {merged.group, std::string(NameOfLine(merged.line)), merged.line};
  report.merge.outcome = merged.outcome;
  report.merge.oldLine = merged.oldLine;
  recorder.Entry(kEffectCategories[merged.file], report);
}

TEST(InstallationRecorderTest, GivesOneEventForEachLineFromItsFirstBeforeToItsLastAfter) {
  const struct {
    const char* rule;
    std::vector<Merged> entries;
    std::vector<RecordEvent> events;
  } kCases[] = {
      {"each outcome",
       {{kScene, "Nature", "Dusk", kLineAppended},
        {kTextIn, "Fade", "New", kSectionCreated},
        {kTextStay, "Hold", "Hold:=2", kLineOverwritten, "Hold:=1"},
        {kTone, "Warm", "Warm:=1", kAlreadyPresent}},
       {Event(EventKind::kAdded, kScene, "Nature", "Dusk"),
        Event(EventKind::kSectionCreated, kTextIn, "Fade"),
        Event(EventKind::kAdded, kTextIn, "Fade", "New"),
        Event(EventKind::kChanged, kTextStay, "Hold", "Hold:=2", "Hold:=1"),
        Event(EventKind::kFound, kTone, "Warm", "Warm:=1")}},
      {"ignored entries and unreadable lists",
       {{kScene, "", "x", MergeOutcome::kIgnoredNoGroup},
        {kScene, "G", "", MergeOutcome::kIgnoredEmptyLine},
        {kScene, "G", "x", MergeOutcome::kListUnreadable}},
       {}},
      {"overwritten twice: the first OLD, the last NEW",
       {{kScene, "G", "n:=2", kLineOverwritten, "n:=1"},
        {kScene, "G", "x", kLineAppended},
        {kScene, "G", "n:=3", kLineOverwritten, "n:=2"}},
       {Event(EventKind::kChanged, kScene, "G", "n:=3", "n:=1"),
        Event(EventKind::kAdded, kScene, "G", "x")}},
      {"overwritten and back: found",
       {{kScene, "G", "n:=2", kLineOverwritten, "n:=1"},
        {kScene, "G", "n:=1", kLineOverwritten, "n:=2"}},
       {Event(EventKind::kFound, kScene, "G", "n:=1")}},
      {"added, then overwritten: added",
       {{kScene, "G", "n:=1", kLineAppended}, {kScene, "G", "n:=2", kLineOverwritten, "n:=1"}},
       {Event(EventKind::kAdded, kScene, "G", "n:=2")}},
      {"found, then overwritten: changed",
       {{kScene, "G", "n:=1", kAlreadyPresent}, {kScene, "G", "n:=2", kLineOverwritten, "n:=1"}},
       {Event(EventKind::kChanged, kScene, "G", "n:=2", "n:=1")}},
      {"a plain line added, then found: added",
       {{kScene, "G", "x", kLineAppended}, {kScene, "G", "x", kAlreadyPresent}},
       {Event(EventKind::kAdded, kScene, "G", "x")}},
      {"a section created, then a line more in it",
       {{kScene, "G", "a", kSectionCreated}, {kScene, "G", "b", kLineAppended}},
       {Event(EventKind::kSectionCreated, kScene, "G"), Event(EventKind::kAdded, kScene, "G", "a"),
        Event(EventKind::kAdded, kScene, "G", "b")}},
      {"another group, list or kind of line is another line",
       {{kScene, "G", "n:=1", kLineAppended},
        {kScene, "H", "n:=2", kLineAppended},
        {kTone, "G", "n:=3", kLineAppended},
        {kScene, "G", "n", kLineAppended}},
       {Event(EventKind::kAdded, kScene, "G", "n:=1"),
        Event(EventKind::kAdded, kScene, "H", "n:=2"), Event(EventKind::kAdded, kTone, "G", "n:=3"),
        Event(EventKind::kAdded, kScene, "G", "n")}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.rule);
    // A fresh recorder for each case, so lines recorded in one case cannot merge with those of the
    // next.
    InstallationRecorder recorder(std::string("P"));
    for (const Merged& merged : c.entries) Record(recorder, merged);
    // Every bit of the mask is set, so no list is filtered out and each table checks the merging
    // of events alone.
    const Installation installation = recorder.Of(~ChangeMask{0});
    EXPECT_EQ(installation.package, "P");
    EXPECT_EQ(installation.events, c.events);
  }
}

TEST(InstallationRecorderTest, KeepsOnlyTheFilesOfTheMask) {
  InstallationRecorder recorder(std::string("P"));
  // FileCreated is called before the file's lines, and its event also comes first in the expected
  // lists.
  recorder.FileCreated(kScene);
  Record(recorder, {kScene, "Nature", "Dusk", kLineAppended});
  Record(recorder, {kTextIn, "Fade", "x", kAlreadyPresent});
  recorder.FileCreated(kTitle);
  recorder.Title(TitleOutcome::kAdded);
  // An unreadable title list is expected to add no event: no case lists one for it.
  recorder.Title(TitleOutcome::kUnreadable);
  const RecordEvent sceneFile = Event(EventKind::kFileCreated, kScene);
  const RecordEvent sceneLine = Event(EventKind::kAdded, kScene, "Nature", "Dusk");
  const RecordEvent textIn = Event(EventKind::kFound, kTextIn, "Fade", "x");
  const RecordEvent titleFile = Event(EventKind::kFileCreated, kTitle);
  const RecordEvent title = Event(EventKind::kTitleAdded, kTitle);
  const struct {
    const char* rule;
    ChangeMask mask;
    std::vector<RecordEvent> events;
  } kCases[] = {
      {"all", ~ChangeMask{0}, {sceneFile, sceneLine, textIn, titleFile, title}},
      {"the scene list", 0x100, {sceneFile, sceneLine}},
      {"TextIn and the title list", 0x2 | kTitleListBit, {textIn, titleFile, title}},
      {"other lists", 0x4 | 0x8 | 0x10 | 0x40 | 0x80, {}},
      {"none", 0, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.rule);
    // The same recorder answers every mask in turn, so Of must leave what was recorded in place;
    // the later cases still expect events after "all" has been read.
    const Installation installation = recorder.Of(c.mask);
    EXPECT_EQ(installation.package, "P");
    EXPECT_EQ(installation.events, c.events);
  }

  // A second recorder, because the one above already holds an added title; here the title was
  // already listed, so it comes back as found.
  InstallationRecorder listed(std::string("Q"));
  listed.Title(TitleOutcome::kAlreadyListed);
  EXPECT_EQ(listed.Of(kTitleListBit).events,
            std::vector<RecordEvent>{Event(EventKind::kTitleFound, kTitle)});
}

}  // namespace
}  // namespace fx
