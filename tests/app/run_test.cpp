/*
 * Checks the shared start-up failures of fxinstall, fxremove and fxcheck: the program's own
 * directory cannot be found, another holder keeps the directory's lock past the timeout, or
 * (outside Windows) the lock cannot be taken at all. A table pairs each entry point with a failure
 * and the exact line it must print. Each case runs in a fresh test::HostDir whose environment is
 * altered before the run. Every case must exit with 2, leave only ExEffConfig.ini, and send no
 * masks.
 */
#include "app/run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/check.h"
#include "app/install.h"
#include "app/remove.h"
#include "platform/path.h"
#include "support/held_lock.h"
#include "support/host_dir.h"

namespace fx {
namespace {

// Gives fxcheck an entry point of the same type as InstallEffects and RemoveEffects, so all three
// fit the table's run pointer.
int Check(int argc, char** argv, const RunEnvironment& environment) {
  return RunCheck(argc, argv, environment);
}

// The sentence says why the run stopped; each program says what that means for its own job.
// fxcheck changes nothing, so it says only why.
TEST(RunFrame, EachProgramSaysWhatItDidNotDo) {
  enum class Failure { kNoAppDirectory, kLockHeld, kLockFailed };
  const struct {
    const char* program;
    int (*run)(int, char**, const RunEnvironment&);
    std::vector<std::string> args;
    Failure failure;
    std::string line;  // "@" stands for the directory
  } cases[] = {
      {"fxinstall",
       InstallEffects,
       {"P"},
       Failure::kNoAppDirectory,
       "fxinstall: cannot find the program's own directory: no path; nothing was installed\n"},
      {"fxremove",
       RemoveEffects,
       {"P"},
       Failure::kNoAppDirectory,
       "fxremove: cannot find the program's own directory: no path; nothing was removed\n"},
      {"fxcheck",
       Check,
       {"P"},
       Failure::kNoAppDirectory,
       "fxcheck: cannot find the program's own directory: no path\n"},
      {"fxinstall",
       InstallEffects,
       {"P"},
       Failure::kLockHeld,
       "fxinstall: another installation in @ did not finish within 1 s; nothing was installed: "
       "run the setup again once it has finished\n"},
      {"fxremove",
       RemoveEffects,
       {"P"},
       Failure::kLockHeld,
       "fxremove: another installation in @ did not finish within 1 s; nothing was removed: "
       "run fxremove again once it has finished\n"},
      {"fxcheck",
       Check,
       {"P"},
       Failure::kLockHeld,
       "error: cannot check @ now: another installation there did not finish within 1 s\n"},
#ifndef _WIN32
      // Windows names the lock of a folder it cannot open by its path, and takes it.
      {"fxinstall",
       InstallEffects,
       {"P"},
       Failure::kLockFailed,
       "fxinstall: cannot lock @ against other installations: No such file or directory; "
       "nothing was installed\n"},
      {"fxremove",
       RemoveEffects,
       {"P"},
       Failure::kLockFailed,
       "fxremove: cannot lock @ against other installations: No such file or directory; "
       "nothing was removed\n"},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + std::to_string(static_cast<int>(c.failure)));
    test::HostDir host;
    host.dir.Write("ExEffConfig.ini", "[P]\r\nTextIn=G>a\r\n");
    // This is shorter than the 300 ms the HeldLock below keeps the lock, so the waiting program
    // gives up while the lock is still held.
    host.environment.lockTimeout = std::chrono::milliseconds(100);
    std::string directory = host.dir.Name();
    if (c.failure == Failure::kNoAppDirectory) {
      // The failure, with its reason, stops the program before it locks or reads anything; "no
      // path" reappears in the printed line.
      host.environment.executablePath = [](std::string&, std::string& reason) {
        reason = "no path";
        return false;
      };
    } else if (c.failure == Failure::kLockFailed) {
      // Points the executable into a directory that does not exist, so taking the lock there fails
      // with the system's no-such-file reason.
      directory = host.dir.PathOf("missing");
      host.environment.executablePath = [directory](std::string& path, std::string&) {
        path = directory + platform::kPathSeparator + "fx";
        return true;
      };
    }
    int exit = 0;
    if (c.failure == Failure::kLockHeld) {
      // Another holder takes the directory's lock for this run only; it is released when the block
      // ends, before the next case.
      test::HeldLock other(directory, std::chrono::milliseconds(300));
      exit = host.Run(c.run, c.args);
    } else {
      exit = host.Run(c.run, c.args);
    }
    std::string line = c.line;
    // "@" in the expected text becomes the directory actually used, which for kLockFailed is the
    // missing one.
    if (const std::size_t at = line.find('@'); at != std::string::npos) {
      line.replace(at, 1, directory);
    }
    // Joined so that the comparison holds whichever of the two streams a program writes its line
    // to.
    EXPECT_EQ(host.out.str() + host.err.str(), line);
    EXPECT_EQ(exit, 2);  // kExitPartlyFailed, kCheckFailed
    // No record or other file may be created, and the host editor must be told of no change.
    EXPECT_EQ(host.dir.List(), std::vector<std::string>{"ExEffConfig.ini"});
    EXPECT_TRUE(host.masks.empty());
  }
}

}  // namespace
}  // namespace fx
