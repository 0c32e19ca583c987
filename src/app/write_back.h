// The end of a run: which files are written back, in which order, with which change bits.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/speech.h"
#include "effects/effect_category.h"
#include "effects/host_files.h"
#include "effects/host_lists.h"
#include "platform/file.h"
#include "record/install_record.h"
#include "record/removal.h"

namespace fx {

struct PlannedWrite {
  std::string fileName;
  ChangeMask bit;
  const EffectCategory* category;  // null for the title list
};

// Whether an installation writes the list of category back (it holds a section), and as what.
std::optional<PlannedWrite> ListWriteBack(const HostLists& lists, const EffectCategory& category);

// Whether an installation writes the title list back (it holds a line), and as what.
std::optional<PlannedWrite> TitleWriteBack(const HostLists& lists);

// An installation's write-back: every category list that holds a section, in table order,
// then the title list if it holds a line.
std::vector<PlannedWrite> PlanWriteBack(const HostLists& lists);

// The files whose bits are in mask, in the same order: what a removal writes back (also a list
// that has no section left) or deletes.
std::vector<PlannedWrite> FilesOf(ChangeMask mask);

// The name of every file that a run may write: the host files (kHostFiles) and the installation
// record.
std::vector<std::string> WritableFileNames();

struct WriteBackResult {
  ChangeMask mask = 0;                // the bits of the files whose write was attempted
  ChangeMask written = 0;             // the bits of the files written
  std::vector<std::string> failures;  // one line for each file that could not be written
};

// Writes files back into the lists' directory while a run still works on the later ones: each
// file's new text goes to disk at once, and all of them take their places together in Finish(),
// in the order they were written (platform/file.h, ReplacementQueue). A file that could not be
// written keeps its bit, and the later files are written all the same.
class StagedWriteBack {
 public:
  // Writes the planned file from lists, into their directory.
  void Write(const PlannedWrite& write, const HostLists& lists);

  // Writes the list of category if an installation writes it back (ListWriteBack), and empties
  // it, so that an installation holds one list at a time; how it was read
  // (CategoryList::load) stays.
  void WriteList(HostLists& lists, const EffectCategory& category);

  // Writes the title list if an installation writes it back (TitleWriteBack).
  void WriteTitleList(const HostLists& lists);

  // The bits of the files whose new text is ready to take their places.
  ChangeMask Staged() const;

  // Keeps every file as it is until Finish(), also one written in place (platform/file.h).
  void HoldUntilCommit() { queue_.HoldUntilCommit(); }

  // Puts every file written in place, in order; say words the failures.
  WriteBackResult Finish(const Speech& say);

  // Leaves every file that is not in place yet as it was.
  void Abandon();

 private:
  struct Written {
    std::string path;
    ChangeMask bit = 0;
    bool queued = false;  // its text is in queue_; otherwise failure says why not
    std::string failure;
  };

  platform::ReplacementQueue queue_;
  std::vector<Written> written_;
};

// Writes the planned files of lists into their directory, as StagedWriteBack does, then deletes
// the files whose bits are in deleted (in table order), each with its bit.
WriteBackResult WriteBack(const Speech& say, const std::vector<PlannedWrite>& plan,
                          const HostLists& lists, ChangeMask deleted = 0);

// The record once the lists of a removal (plan, of the installations marked in removed) are in
// place, written the bits of the files written or deleted: the removed installations' lines go
// from every file written, deleted or left as it was, while a file that could not be read or
// written keeps them, so that a later run finishes the job. Then the record is written to path,
// or deleted when no installation is left in it. The line that says why that failed, or none.
std::optional<std::string> WriteRecordAfterRemoval(const Speech& say, InstallRecord& record,
                                                   const std::vector<bool>& removed,
                                                   const RemovalPlan& plan, ChangeMask written,
                                                   const std::string& path);

// Deletes the files of lists whose bits are in deleted, in table order, and adds to result
// what became of each: its bit in mask, and in written or a line in failures.
void DeleteFiles(const Speech& say, ChangeMask deleted, const HostLists& lists,
                 WriteBackResult& result);

}  // namespace fx
