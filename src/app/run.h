// What the three programs share: the world outside their files (RunEnvironment), their exit
// codes, the program's own directory, and the one way of changing files in a host directory
// (lock, clean-up, change, host message).
#pragma once

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/problems.h"
#include "app/speech.h"
#include "effects/effect_category.h"
#include "platform/host_window.h"

namespace fx {

// Exit codes of fxinstall and fxremove (fxremove adds its own in remove.h).
inline constexpr int kExitDone = 0;           // done, or nothing to do
inline constexpr int kExitStartUpFailed = 1;  // the process could not be started
inline constexpr int kExitPartlyFailed = 2;   // a file could not be read or written, or the
                                              // running host editor could not be told

// The one message on standard output: "致命错误: MFC 初始化失败" and LF in code page 936.
inline constexpr char kStartUpFailedMessage[] =
    "\xD6\xC2\xC3\xFC\xB4\xED\xCE\xF3: MFC \xB3\xF5\xCA\xBC\xBB\xAF\xCA\xA7\xB0\xDC\n";

using ExecutablePathQuery = std::function<bool(std::string& path, std::string& reason)>;

// How long a run waits by default for another one in its directory.
inline constexpr std::chrono::seconds kInstallLockTimeout{60};

// What a run needs of the world outside its files. Real() gives the real ones; tests replace
// them.
struct RunEnvironment {
  std::function<bool()> startUp;
  ExecutablePathQuery executablePath;
  std::function<platform::SendOutcome(ChangeMask)> notifyHost;
  // How long a run waits for another installation in the same directory to finish.
  std::chrono::milliseconds lockTimeout;
  std::ostream* out;  // standard output
  std::ostream* err;  // standard error: one line per problem, naming the file and the reason
  // The program's arguments as paths, one for each of argv (platform::PathArguments); none:
  // each argument is taken as platform::PathArgument() reads it.
  std::function<std::vector<std::string>(int argc, const char* const* argv)> pathArguments;
  // The language and the bytes of every sentence the run writes (English in UTF-8 unless set).
  Speech speech;

  static RunEnvironment Real();
};

// The app directory of an executable: everything before the last path separator, as it is.
std::string AppDirectoryOf(const std::string& executablePath);

// The app directory of the running program, asked of executablePath (the system's, or a
// test's). False, with reason, when the system cannot say where the program is.
bool FindAppDirectory(const ExecutablePathQuery& executablePath, std::string& directory,
                      std::string& reason);

// What installing and removing share: takes the directory's lock (waiting up to lockTimeout for
// another run), cleans up what killed runs left beside the files, runs change, which returns the
// mask of the files whose write it attempted, releases the lock and tells the host editor a
// non-zero mask. Problems go to report; a lock that was not taken is said with what stopped
// says (problems.h).
void ChangeFilesInHostDirectory(const std::string& directory, const RunEnvironment& environment,
                                const problem::StoppedRun& stopped, RunReport& report,
                                const std::function<ChangeMask()>& change);

// Runs body; an error that it did not foresee (out of memory, say) becomes one problem of
// report. Whatever was written by then is complete, since every file is replaced as a whole.
void RunGuarded(const Speech& say, RunReport& report, const std::function<void()>& body);

// Writes the lines of report on standard error, each after program and ": ".
void WriteReport(std::string_view program, const RunReport& report,
                 const RunEnvironment& environment);

}  // namespace fx
