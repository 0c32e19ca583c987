// Removing a package: the lists as the installations without it would have left them.
//
// The record (install_record.h) holds every installation in the order they ran, and for every
// line each one touched what it found there and what it left. Removing package P is computed,
// not patched. For each line that P touched, take the first installation of P that touched it:
// what that one found is what the line held without P at that moment; then every later
// installation of another package that touched the line, in order, leaves its text (a line
// without a name: the line is there if any of them puts it there). That gives the line without
// P. It is compared with what the line holds now and with what the whole record left:
//   - it holds the line without P already: nothing to do (P's change was overtaken by a later
//     installation, or an interrupted removal did it);
//   - it holds what the whole record left: it gets the line without P (taken out, or the text
//     it had or another installation gave it);
//   - anything else was changed by hand: it is left as it is, and named.
// A section or file that an installation of P created (it was missing) goes when nothing of
// it is left; when a later installation of another package touched it, that installation
// created it in the record without P. A line that stood in the list before the installations
// is never taken out, and P's own line is the one it put there: where the same text stands
// twice in a section, the last one after the section's header (lines before a list's first
// header belong to its first section, but no installation puts a line there).
//
// Afterwards the record becomes the record of the installations without P: P's lines go, and
// every later line that P's removal changed is written as that installation would have found
// it. This is the same computation every time, so that removing any set of packages, in any
// order, leaves every list as installing only the others would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "effects/host_lists.h"
#include "record/install_record.h"

namespace fx {

struct RemovalStep {
  enum class Effect {
    kLineRemoved,     // the package's line is taken out
    kLineRestored,    // the line gets back the text it had before the package (target)
    kLineHandedOn,    // the line gets the text that a later installation gave it (target, other)
    kLineStays,       // another installation puts the same line there (other)
    kNothingToUndo,   // the package found the line as it left it
    kAlreadyUndone,   // the line holds what it would without the package (an interrupted removal)
    kChangedByHand,   // left as it is (now: what it holds; empty when it is gone)
    kListUnreadable,  // its file cannot be read: nothing in it is undone
    kSectionRemoved,  // a section the package created, with nothing left in it
    kFileDeleted,     // a file the package created, with nothing left in it
    kTitleRemoved,    // the package's line in "MovieTitle.txt", which it added
    kTitleStays,      // the package's line in "MovieTitle.txt", which was there before it
  };
  // The texts are views into the record, the lists and the declarations the plan was made of.
  Effect effect = Effect::kNothingToUndo;
  RecordFileIndex file = 0;
  std::string_view group;
  std::string_view line;    // the package's line (the text it left)
  std::string_view target;  // kLineRestored, kLineHandedOn
  std::string_view now;     // kChangedByHand
  std::string_view other;   // kLineStays, kLineHandedOn: the package whose line it is
};

// What removing a package does, and what the record becomes.
struct RemovalPlan {
  std::vector<RemovalStep> steps;  // in the order of the package's record lines
  ChangeMask changed = 0;          // the files to write back (bits as in the host message)
  ChangeMask deleted = 0;          // the files to delete
  ChangeMask unreadable = 0;       // the files that could not be read

  // For UpdateRecordAfterRemoval(): record lines of other installations that change
  // (installation, line, what it becomes), and record lines of the package that move to
  // another installation (installation, line, to installation).
  struct Edit {
    std::uint32_t installation;
    std::uint32_t event;
    RecordEvent becomes;
  };
  struct Move {
    std::uint32_t installation;
    std::uint32_t event;
    std::uint32_t to;
  };
  std::vector<Edit> edits;
  std::vector<Move> moves;
};

// Computes the removal of every installation of package in record and applies it to lists,
// which read each list file at its first use. Files are neither written nor
// deleted here. A package the record does not hold gives an empty plan. Without everyStep,
// the plan's steps are only those a user must hear of (lines changed by hand, files that
// cannot be read), so that a removal of a million lines holds no million steps.
RemovalPlan PlanRemoval(const InstallRecord& record, std::string_view package, HostLists& lists,
                        bool everyStep = true);

// The same for the installations of record marked in removed, all of them installations of
// package (whose title line is the one taken out).
RemovalPlan PlanRemoval(const InstallRecord& record, const std::vector<bool>& removed,
                        std::string_view package, HostLists& lists, bool everyStep);

// Which installations of record are package's.
std::vector<bool> InstallationsOf(const InstallRecord& record, std::string_view package);

// Makes record the record without the installations marked in removed in every file whose bit is in
// done (written, deleted, or left as it was): a file that could not be read or written keeps its
// lines, so that a later removal finishes the job. Installations left without a line go.
void UpdateRecordAfterRemoval(InstallRecord& record, const std::vector<bool>& removed,
                              const RemovalPlan& plan, ChangeMask done);

// What a removal does that the removal by declaration (package/declared_removal.h) does too:
// takes package's line out of the title list of lists, the last line equal to it, and says so
// in plan (kTitleRemoved; kAlreadyUndone when no line is; kListUnreadable).
RemovalStep::Effect TakeOutTitle(HostLists& lists, std::string_view package, RemovalPlan& plan);
// Takes out the header lines[header] of a section whose lines after it are all taken out (a
// line taken out is an empty view until CompactList()); false when a line is left.
bool TakeOutHeaderIfAlone(std::vector<std::string_view>& lines, std::size_t header);
// Drops the lines taken out of list, and the sections left without a line.
void CompactList(EffectList& list);

}  // namespace fx
