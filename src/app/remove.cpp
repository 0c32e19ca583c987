/*
 * Implements fxremove: reads an optional "--from-config" and one package name, finds the app
 * directory, and inside ChangeFilesInHostDirectory removes the package one of two ways. One way
 * uses the installations in the install record, the other the lines its section in the package
 * config declares. Both build a RemovalPlan against HostLists and pass it to WriteBackRemoval.
 * Every step adds to one RemovalRun, whose report and noRecord flag RemoveEffects turns into
 * standard-error lines and an exit code.
 */
#include "app/remove.h"

#include <string_view>

#include "app/command_line.h"
#include "app/problems.h"
#include "app/write_back.h"
#include "effects/host_lists.h"
#include "package/declared_removal.h"
#include "package/package_section.h"
#include "platform/file.h"
#include "platform/path.h"
#include "record/install_record.h"
#include "record/removal.h"

namespace fx {
namespace {

constexpr std::string_view kFromConfig = "--from-config";

constexpr ProgramText kRemoveProgram = {"fxremove", Text::kRemoveUsage, Text::kRemoveHelp};

// State shared by every step of one run; the report collects problems and notes and is written
// only once, at the end of RemoveEffects.
struct RemovalRun {
  const Speech& say;
  std::string package{};
  bool fromConfig = false;
  std::string directory{};
  RunReport report{};
  // Set only when the package was not found at all; RemoveEffects reads it only when the report
  // did not fail.
  bool noRecord = false;
};

// Writes back and deletes what plan changed, reports what could not be read or written, and
// names the lines changed by hand.
WriteBackResult WriteBackRemoval(const RemovalPlan& plan, const HostLists& lists, RemovalRun& run) {
  // Files that could not be read are reported before anything is written, so one run's report
  // holds both kinds of problem.
  for (std::string& line : problem::FilesLeftUnread(run.say, lists))
    run.report.Problem(std::move(line));
  // The result carries three things used afterwards: failures for the report, written for the
  // record update, and mask for the host message.
  WriteBackResult written = WriteBack(run.say, FilesOf(plan.changed), lists, plan.deleted);
  for (std::string& line : written.failures) run.report.Problem(std::move(line));
  // Lines changed by hand are notes, not problems, since leaving them is the intended outcome.
  for (std::string& line : problem::LinesChangedByHand(run.say, plan, lists)) {
    run.report.Note(std::move(line));
  }
  return written;
}

ChangeMask RemoveRecorded(RemovalRun& run) {
  const std::string path = platform::PathIn(run.directory, kInstallRecordFile);
  InstallRecord record;
  const LoadResult loaded = LoadInstallRecord(record, path);
  if (loaded.status == platform::OpenStatus::kFailed) {
    run.report.Problem(problem::CannotRead(run.say, path, loaded.reason, Text::kNothingRemoved));
    // A zero mask means ChangeFilesInHostDirectory sends no host message.
    return 0;
  }
  if (!record.Holds(run.package)) {
    run.noRecord = true;
    run.report.Note(problem::NoRecord(run.say, run.package, path, Text::kNothingChanged));
    return 0;
  }
  HostLists lists(run.directory);
  // One flag per installation in the record; the same vector goes to the plan and to
  // WriteRecordAfterRemoval, so the record drops exactly the installations the plan removed.
  const std::vector<bool> removed = InstallationsOf(record, run.package);
  const RemovalPlan plan = PlanRemoval(record, removed, run.package, lists, /*everyStep=*/false);
  const WriteBackResult written = WriteBackRemoval(plan, lists, run);
  // Last: what could not be undone stays, so that a later run finishes the job.
  if (auto failure =
          WriteRecordAfterRemoval(run.say, record, removed, plan, written.written, path)) {
    run.report.Problem(std::move(*failure));
  }
  return written.mask;
}

// Serves packages that have no record: their removal is derived from the declarations in the
// config file instead.
ChangeMask RemoveDeclaredInConfig(RemovalRun& run) {
  const std::string path = platform::PathIn(run.directory, kPackageConfigFile);
  const ConfigSections config = ReadEverySection(path);
  if (config.load.status == platform::OpenStatus::kFailed) {
    run.report.Problem(
        problem::CannotRead(run.say, path, config.load.reason, Text::kNothingRemoved));
    return 0;
  }
  std::vector<PackageDeclaration> others;
  const PackageTable* own = nullptr;
  // If several sections carry the package's name, own ends on the last of them; all other sections
  // go to others, which RemoveDeclared receives alongside the package's own declaration.
  for (const auto& [name, table] : config.sections) {
    if (name == run.package) {
      own = &table;
    } else {
      others.push_back(DeclarationOf(name, table));
    }
  }
  if (own == nullptr) {
    run.noRecord = true;
    run.report.Note(problem::NoSection(run.say, run.package, path));
    return 0;
  }
  // Said whenever a section is found, before any file is written.
  run.report.Note(problem::CannotRestore(run.say, run.package));
  HostLists lists(run.directory);
  const PackageDeclaration declaration = DeclarationOf(run.package, *own);
  const RemovalPlan plan = RemoveDeclared(declaration, others, lists);
  return WriteBackRemoval(plan, lists, run).mask;
}

// Without an app directory there is nothing to lock, so the run stops before
// ChangeFilesInHostDirectory.
void Run(RemovalRun& run, const RunEnvironment& environment) {
  std::string reason;
  if (!FindAppDirectory(environment.executablePath, run.directory, reason)) {
    run.report.Problem(problem::NoAppDirectory(run.say, reason, problem::kRemovalStopped));
    return;
  }
  ChangeFilesInHostDirectory(run.directory, environment, problem::kRemovalStopped, run.report, [&] {
    // The choice of source is made inside the lock, so either removal reads and writes the files
    // under it.
    return run.fromConfig ? RemoveDeclaredInConfig(run) : RemoveRecorded(run);
  });
}

}  // namespace

// Start-up is checked first, so even "--help" is not answered when the process cannot start.
int RemoveEffects(int argc, char** argv, const RunEnvironment& environment) {
  if (!environment.startUp()) {
    *environment.out << kStartUpFailedMessage << std::flush;
    return kExitStartUpFailed;
  }
  if (const InfoRequest request = InfoRequestOf(argc, argv); request != InfoRequest::kNone) {
    WriteInfo(request, kRemoveProgram, environment.speech, *environment.out);
    return kExitDone;
  }
  RemovalRun run{.say = environment.speech};
  // "--from-config" is recognised only as the first argument, and exactly one operand must follow:
  // {"fxremove", "--from-config", "Pkg"} gives argc 3 and next 2 == argc - 1. With {"fxremove"},
  // next 1 != 0, so argv[next] is never read.
  int next = 1;
  if (next < argc && argv[next] == kFromConfig) {
    run.fromConfig = true;
    ++next;
  }
  if (next != argc - 1 || !IsOperand(argv[next])) {
    *environment.err << environment.speech(Text::kRemoveUsage) << std::flush;
    return kExitUsage;
  }
  run.package = argv[next];
  // An unforeseen exception becomes a report line, so the report below is still written.
  RunGuarded(run.say, run.report, [&] { Run(run, environment); });
  WriteReport("fxremove", run.report, environment);
  // A failure outranks a missing record.
  if (run.report.failed) return kExitPartlyFailed;
  return run.noRecord ? kExitNoRecord : kExitDone;
}

}  // namespace fx
