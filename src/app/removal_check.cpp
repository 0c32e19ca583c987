/*
 * Prints, without changing any file, what a removal of one package would do. CheckRemoval builds a
 * RemovalChecker, whose Run loads the install record through the app directory's HostLists and
 * counts the package's installations. It then plans the removal in memory and hands each step, the
 * files left unread and the would-be write-back to PlanOutput. Every path ends with PlanOutput's
 * exit code, so errors said along the way decide what the caller gets.
 */
#include "app/removal_check.h"

#include <algorithm>

#include "app/plan_output.h"
#include "app/problems.h"
#include "app/write_back.h"
#include "effects/host_lists.h"
#include "record/install_record.h"
#include "record/removal.h"

namespace fx {
namespace {

// What fxremove would do: the same removal, in memory, step by step.
class RemovalChecker {
 public:
  RemovalChecker(const std::string& appDirectory, const std::string& packageName, const Speech& say,
                 std::ostream& out)
      : say_(say), plan_(say, out), package_(packageName), lists_(appDirectory) {}

  int Run() {
    const std::string path = lists_.PathOf(kInstallRecordFile);
    InstallRecord record;
    const LoadResult loaded = LoadInstallRecord(record, path);
    // Only a failed open stops the check; any other status goes on with the record as it loaded.
    if (loaded.status == platform::OpenStatus::kFailed) {
      plan_.Say(Level::kError, problem::CannotRead(say_, path, loaded.reason));
      return plan_.ExitCode();
    }
    // The record may hold the package more than once: with 2 of 5 installations, the note below
    // gets {name, "2", "5"}.
    const auto installations =
        std::count_if(record.installations.begin(), record.installations.end(),
                      [&](const Installation& i) { return i.package == package_; });
    // Zero installations is said at error level rather than as a note, so the check does not pass
    // silently when nothing would change.
    if (installations == 0) {
      plan_.Say(Level::kError,
                problem::NoRecord(say_, package_, path, Text::kRemovalWouldChangeNothing));
      return plan_.ExitCode();
    }
    plan_.Say(Level::kNote, say_(Text::kRemovalOf, {package_, std::to_string(installations),
                                                    std::to_string(record.installations.size())}));
    // The plan is computed against lists_, the same in-memory HostLists that the write-back
    // summary below reads, so what is told matches the plan.
    const RemovalPlan plan = PlanRemoval(record, package_, lists_);
    for (const RemovalStep& step : plan.steps) plan_.ExplainRemovalStep(step, package_);
    for (const std::string& line : problem::FilesLeftUnread(say_, lists_))
      plan_.Say(Level::kError, line);
    plan_.SayWriteBack(FilesOf(plan.changed), lists_, plan.deleted);
    return plan_.ExitCode();
  }

 private:
  const Speech& say_;
  PlanOutput plan_;
  std::string package_;
  HostLists lists_;
};

}  // namespace

int CheckRemoval(const std::string& appDirectory, const std::string& packageName, const Speech& say,
                 std::ostream& out) {
  return RemovalChecker(appDirectory, packageName, say, out).Run();
}

}  // namespace fx
