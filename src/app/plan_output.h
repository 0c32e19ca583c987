// fxcheck's plans as they are printed: one line per item, the worst of which sets the exit code,
// and what the plan of an installation and the plan of a removal say alike: the files written
// back, and each step of taking a package's lines out.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/speech.h"
#include "app/write_back.h"
#include "effects/host_files.h"
#include "effects/host_lists.h"
#include "record/removal.h"

namespace fx {

// How much a line of the plan asks of the reader; the worst one sets the exit code.
enum class Level { kNote, kWarning, kError };

// The lines of a plan, and the exit code they come to.
class PlanOutput {
 public:
  PlanOutput(const Speech& say, std::ostream& out) : say_(say), out_(out) {}

  // Prints line, after "warning: " or "error: " at those levels.
  void Say(Level level, const std::string& line);

  // The speech that the plan's lines are said in.
  const Speech& speech() const { return say_; }

  // The files that would be written, each only if the installer could write it (an error line
  // for each one it could not), the mask the host editor would receive (with the bits of the
  // files deleted), and the files deleted.
  void SayWriteBack(const std::vector<PlannedWrite>& plan, const HostLists& lists,
                    ChangeMask deleted = 0);

  // One step of taking a package's lines out (of a removal, or of installing it again).
  void ExplainRemovalStep(const RemovalStep& step, std::string_view package);

  // kCheckAllApplied, kCheckWarnings or kCheckFailed (check.h), by the worst line printed.
  int ExitCode() const;

 private:
  const Speech& say_;
  std::ostream& out_;
  Level worst_ = Level::kNote;
};

}  // namespace fx
