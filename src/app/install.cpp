#include "app/install.h"

#include <vector>

#include "app/install_plan.h"
#include "app/problems.h"
#include "app/write_back.h"
#include "effects/host_lists.h"
#include "package/declaration.h"
#include "package/dispatch.h"
#include "package/package_section.h"
#include "platform/file.h"
#include "record/install_record.h"
#include "record/removal.h"
#include "record/upgrade.h"

namespace fx {

namespace {

// An installation of a package whose earlier installations put lines in the lists that its
// section no longer declares (record/upgrade.h): the merge as for any installation, then those
// lines taken out, all written back together. The record is written twice: ahead of the lists,
// with the new installation after the earlier ones as they are, so that a run stopped before
// every list is in place is finished by the next one (the lines to take out are still
// recorded); and once the lists are in place, without what was taken out.
ChangeMask UpgradeLocked(const PackageSection& section, const std::string& packageName,
                         const DeclaredLines& declared, HostLists& lists, const Speech& say,
                         RunReport& report) {
  const std::string recordPath = lists.PathOf(kInstallRecordFile);
  InstallRecord record;
  const LoadResult loaded = LoadInstallRecord(record, recordPath);
  if (loaded.status != platform::OpenStatus::kRead) {
    report.Problem(problem::RecordBlocksInstallation(say, recordPath, loaded.reason));
    return 0;
  }
  const DispatchReport dispatched = DispatchPackageSection(section, packageName, lists);
  const InstallingAgain again =
      PlanInstallingAgain(record, packageName, declared, dispatched, lists, /*everyStep=*/false);
  const RemovalPlan& removal = again.upgrade.removal;
  for (std::string& line : problem::FilesLeftUnread(say, lists)) report.Problem(std::move(line));

  StagedWriteBack writeBack;
  writeBack.HoldUntilCommit();
  for (const PlannedWrite& write : FilesOf(again.written)) writeBack.Write(write, lists);
  InstallRecord ahead;  // views into record's text
  ahead.installations = record.installations;
  ahead.installations.back() = again.recorder.Of(again.installed & writeBack.Staged());
  const SaveResult saved = SaveInstallRecord(ahead, recordPath);
  if (!saved.ok) {
    writeBack.Abandon();
    report.Problem(problem::RecordBlocksInstallation(say, recordPath, saved.reason));
    return 0;
  }

  WriteBackResult written = writeBack.Finish(say);
  DeleteFiles(say, removal.deleted, lists, written);
  for (std::string& line : written.failures) report.Problem(std::move(line));
  for (std::string& line : problem::LinesChangedByHand(say, removal, lists)) {
    report.Note(std::move(line));
  }
  // A list that could not take its place keeps its old text: the new installation keeps only
  // what landed, and the parts taken out keep what did not.
  record.installations.back() = again.recorder.Of(again.installed & written.written);
  if (auto failure = WriteRecordAfterRemoval(say, record, again.upgrade.takenOut, removal,
                                             written.written, recordPath)) {
    report.Problem(std::move(*failure));
  }
  return written.mask;
}

// Everything between the lock taken and released: read, merge, write the lists beside their
// files, record, put the lists in place. The mask of the files whose write was attempted.
//
// The record goes to disk before any list takes its place (write-ahead): whatever stops the
// run, no list holds a change that the record cannot undo. A record that exists but cannot be
// read or written therefore stops the installation before any list changes.
ChangeMask InstallLocked(const std::string& packageName, const std::string& directory,
                         const Speech& say, RunReport& report) {
  HostLists lists(directory);
  const std::string config = lists.PathOf(kPackageConfigFile);
  const PackageSection section = ReadPackageSection(config, packageName);
  if (section.load.status == platform::OpenStatus::kFailed) {
    report.Problem(problem::CannotRead(say, config, section.load.reason, Text::kNothingInstalled));
    return 0;
  }
  const std::string recordPath = lists.PathOf(kInstallRecordFile);
  RecordForAppending record;
  const LoadResult recordRead = record.Read(recordPath, packageName);
  if (recordRead.status == platform::OpenStatus::kFailed) {
    report.Problem(problem::RecordBlocksInstallation(say, recordPath, recordRead.reason));
    return 0;
  }
  const DeclaredLines declared = DeclarationOf(packageName, section.table).Lines();
  if (TakesOut(record.History(), packageName, declared)) {
    return UpgradeLocked(section, packageName, declared, lists, say, report);
  }

  // Each list is written beside its file as soon as its category is merged, so that the disk
  // works while the next one is merged, and only one list is held at a time.
  StagedWriteBack writeBack;
  writeBack.HoldUntilCommit();
  SectionDispatch dispatch(section, packageName, lists);
  while (const EffectCategory* category = dispatch.Next()) writeBack.WriteList(lists, *category);
  const DispatchReport& dispatched = dispatch.Report();
  for (std::string& line : problem::FilesLeftUnread(say, lists)) report.Problem(std::move(line));
  writeBack.WriteTitleList(lists);

  const InstallationRecorder recorder = RecorderOf(packageName, dispatched, lists);
  const ChangeMask staged = writeBack.Staged();
  const Installation installation = recorder.Of(staged);
  bool recorded = false;
  if (!installation.events.empty() && !record.Repeats(installation)) {
    const SaveResult saved = record.Append(installation);
    if (saved.ok) {
      recorded = true;
    } else if (recordRead.status == platform::OpenStatus::kRead) {
      writeBack.Abandon();
      report.Problem(problem::RecordBlocksInstallation(say, recordPath, saved.reason));
      return 0;
    } else {
      report.Note(problem::CannotRecord(say, recordPath, saved.reason));
    }
  }

  WriteBackResult written = writeBack.Finish(say);
  for (std::string& line : written.failures) report.Problem(std::move(line));
  if (recorded && (written.written & staged) != staged) {
    // A list that could not take its place keeps its old text: the record keeps only what
    // landed (should this fail too, the lines of that list read as undone already).
    record.Append(recorder.Of(written.written));
  }
  return written.mask;
}

void Run(const std::string& packageName, const RunEnvironment& environment, RunReport& report) {
  const Speech& say = environment.speech;
  std::string directory;
  std::string reason;
  if (!FindAppDirectory(environment.executablePath, directory, reason)) {
    report.Problem(problem::NoAppDirectory(say, reason, problem::kInstallationStopped));
    return;
  }
  ChangeFilesInHostDirectory(directory, environment, problem::kInstallationStopped, report,
                             [&] { return InstallLocked(packageName, directory, say, report); });
}

}  // namespace

int InstallEffects(int argc, char** argv, const RunEnvironment& environment) {
  if (!environment.startUp()) {
    *environment.out << kStartUpFailedMessage << std::flush;
    return kExitStartUpFailed;
  }
  if (argc < 2 || argv[1][0] == '\0') return kExitDone;
  const std::string packageName = argv[1];

  RunReport report;
  RunGuarded(environment.speech, report, [&] { Run(packageName, environment, report); });
  WriteReport("fxinstall", report, environment);
  return report.failed ? kExitPartlyFailed : kExitDone;
}

}  // namespace fx
