/*
 * Machinery that the programs share. A run finds its app directory from the executable's path.
 * Inside RunGuarded it changes files under ChangeFilesInHostDirectory, and it ends with
 * WriteReport. Real() wires the system's functions, the standard streams and the user's speech
 * into a RunEnvironment.
 */
#include "app/run.h"

#include <exception>
#include <iostream>
#include <vector>

#include "app/host_notification.h"
#include "app/write_back.h"
#include "platform/directory_lock.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/stray_files.h"

namespace fx {

RunEnvironment RunEnvironment::Real() {
  return {.startUp = platform::StartUp,
          .executablePath = platform::ExecutablePath,
          .notifyHost = NotifyHost,
          .lockTimeout = kInstallLockTimeout,
          .out = &std::cout,
          .err = &std::cerr,
          .pathArguments = platform::PathArguments,
          .speech = UserSpeech()};
}

// "C:\\App\\fx.exe" gives "C:\\App", with no separator left at the end.
std::string AppDirectoryOf(const std::string& executablePath) {
  // As the system gives it: blanks at either end are part of a folder's name, and trimming
  // them would name another folder.
  return executablePath.substr(0, platform::FindLastPathSeparator(executablePath));
}

bool FindAppDirectory(const ExecutablePathQuery& executablePath, std::string& directory,
                      std::string& reason) {
  std::string executable;
  // The query fills reason itself; directory is untouched on failure.
  if (!executablePath(executable, reason)) return false;
  directory = AppDirectoryOf(executable);
  return true;
}

void ChangeFilesInHostDirectory(const std::string& directory, const RunEnvironment& environment,
                                const problem::StoppedRun& stopped, RunReport& report,
                                const std::function<ChangeMask()>& change) {
  ChangeMask mask = 0;
  {
    platform::DirectoryLock lock;
    std::string reason;
    // lock lives only in this inner block, so it is released before the host is told below.
    switch (lock.Acquire(directory, environment.lockTimeout, reason)) {
      case platform::LockStatus::kAcquired: {
        std::vector<std::string> paths;
        for (const std::string& name : WritableFileNames()) {
          paths.push_back(platform::PathIn(directory, name));
        }
        // Runs while the lock is held, so no other run in this directory is in the middle of
        // replacing a file that this clean-up looks at.
        platform::CleanUpInterruptedReplacements(paths);
        mask = change();
        break;
      }
      case platform::LockStatus::kTimedOut:
        report.Problem(problem::OtherInstallationRunning(environment.speech, directory,
                                                         environment.lockTimeout, stopped));
        // On timeout or lock failure, change never runs and the host is not told.
        return;
      case platform::LockStatus::kFailed:
        report.Problem(problem::CannotLock(environment.speech, directory, reason, stopped));
        return;
    }
  }
  // Every file is closed and the lock released: the next run need not wait for the editor.
  if (mask != 0) {
    // HostNotTold turns the send outcome into a sentence; an empty one means the editor took the
    // message.
    const std::string notTold =
        problem::HostNotTold(environment.speech, environment.notifyHost(mask));
    if (!notTold.empty()) report.Problem(notTold);
  }
}

// Only std::exception and its subclasses are caught; anything else propagates.
void RunGuarded(const Speech& say, RunReport& report, const std::function<void()>& body) {
  try {
    body();
  } catch (const std::exception& error) {
    report.Problem(problem::Unexpected(say, error.what()));
  }
}

void WriteReport(std::string_view program, const RunReport& report,
                 const RunEnvironment& environment) {
  // Each line gets the prefix, as in "fxremove: " + line; the stream is flushed once, after the
  // last line.
  for (const std::string& line : report.lines) *environment.err << program << ": " << line << '\n';
  environment.err->flush();
}

}  // namespace fx
