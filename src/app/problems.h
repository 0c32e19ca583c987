// Every sentence that the programs write about a problem, in one place: one line each, naming
// the file (or the window), the reason and what the user can do. fxinstall and fxremove write
// them after their name; fxcheck after "error: " or "warning: ", where its plan meets the same
// problem (what it adds of its own is about the plan).
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "effects/host_lists.h"
#include "platform/host_window.h"
#include "record/removal.h"

namespace fx {

// The lines a run writes on standard error, in order, and whether one of them is a problem
// that makes the exit code 2 (a note does not).
struct RunReport {
  std::vector<std::string> lines;
  bool failed = false;

  void Problem(std::string line) {
    lines.push_back(std::move(line));
    failed = true;
  }
  void Note(std::string line) { lines.push_back(std::move(line)); }
};

}  // namespace fx

namespace fx::problem {

// A file that exists but could not be read; consequence: what the run did about it.
std::string CannotRead(const std::string& path, const std::string& reason, const char* consequence);
// The same without a consequence, for fxcheck, which changes nothing.
std::string CannotRead(const std::string& path, const std::string& reason);
inline constexpr char kLeftUnchanged[] = "it is left unchanged";
inline constexpr char kNothingInstalled[] = "nothing was installed";
inline constexpr char kNothingRemoved[] = "nothing was removed";

// What a run that changes the host's files says when it stops before changing one: what did
// not happen, and how to try again. The sentences below say why the run stopped; the program
// says what that means for its own job.
struct StoppedRun {
  const char* consequence;  // kNothingInstalled, kNothingRemoved
  const char* retry;        // how the user runs it again
};
inline constexpr StoppedRun kInstallationStopped = {kNothingInstalled, "run the setup again"};
inline constexpr StoppedRun kRemovalStopped = {kNothingRemoved, "run fxremove again"};

// One line for each list file that exists but could not be read, which the run left alone.
std::vector<std::string> FilesLeftUnread(const HostLists& lists);

std::string CannotWrite(const std::string& path, const std::string& reason);
std::string CannotDelete(const std::string& path, const std::string& reason);
// The installation record exists but cannot be read or written: nothing was installed, since
// fxremove could not undo it.
std::string RecordBlocksInstallation(const std::string& path, const std::string& reason);
// No installation record can be made: the lists were installed all the same.
std::string CannotRecord(const std::string& path, const std::string& reason);
// The program cannot say where it is; the same without a consequence for fxcheck.
std::string NoAppDirectory(const std::string& reason, const StoppedRun& stopped);
std::string NoAppDirectory(const std::string& reason);
// Another run held the directory's lock longer than waited.
std::string OtherInstallationRunning(const std::string& directory, std::chrono::milliseconds waited,
                                     const StoppedRun& stopped);
std::string CannotLock(const std::string& directory, const std::string& reason,
                       const StoppedRun& stopped);
// The line for a host editor that is running but was not told, or nothing.
std::string HostNotTold(const platform::SendOutcome& outcome);
std::string Unexpected(const char* what);

// fxremove's lines.
// No record of the package in the record at recordPath; consequence: what that means for the
// removal; and how a package installed before records were kept is removed.
std::string NoRecord(const std::string& package, const std::string& recordPath,
                     const char* consequence);
inline constexpr char kNothingChanged[] = "nothing was changed";
inline constexpr char kRemovalWouldChangeNothing[] = "fxremove would change nothing";
std::string NoSection(const std::string& package, const std::string& configPath);
std::string ChangedByHand(const std::string& path, const std::string& group,
                          const std::string& expected, const std::string& now);
// What ChangedByHand and fxcheck say of the line expected, which a package put there and which
// is not what it left: gone (now empty), or, for a line with a name, what the section's first
// line of that name reads now. That may be another line of the name, which stood after it
// before the user deleted it: nothing tells the two apart, so the sentence does not say that
// the line was edited.
std::string ChangedSinceInstalled(std::string_view expected, std::string_view now);
std::string CannotRestore(const std::string& package);
// One ChangedByHand line for each line of plan that was changed by hand.
std::vector<std::string> LinesChangedByHand(const RemovalPlan& plan, const HostLists& lists);

// fxcheck's lines.
// Another run held directory longer than waited, so it cannot be checked now.
std::string CannotCheckNow(const std::string& directory, std::chrono::milliseconds waited);
// The plan's line for a title list that exists but cannot be read.
std::string TitleListUnreadable();

}  // namespace fx::problem
