#include "app/check.h"

#include <optional>
#include <string>
#include <vector>

#include "app/check_arguments.h"
#include "app/install_check.h"
#include "app/installation_list.h"
#include "app/problems.h"
#include "app/removal_check.h"
#include "platform/directory_lock.h"
#include "platform/path.h"

namespace fx {
namespace {

// The path that argument at position index of the command line names.
std::string PathOf(const std::vector<std::string>& paths, int index, const std::string& argument) {
  return paths.empty() ? platform::PathArgument(argument) : paths.at(index);
}

int CheckAsArgued(const CheckArguments& arguments, const std::vector<std::string>& paths,
                  const RunEnvironment& environment, RunReport& report) {
  using Mode = CheckArguments::Mode;
  std::ostream& out = *environment.out;
  const Speech& say = environment.speech;
  std::string directory;
  if (arguments.hostDirectory) {
    directory = PathOf(paths, arguments.hostDirectoryArgument, *arguments.hostDirectory);
  } else {
    std::string reason;
    if (!FindAppDirectory(environment.executablePath, directory, reason)) {
      report.Problem(problem::NoAppDirectory(say, reason));
      return kCheckFailed;
    }
  }
  // Not while an installation or removal changes the files (and the check of whether a list
  // could be written takes the list's lock for a moment, which would disturb one).
  platform::DirectoryLock lock;
  std::string reason;
  // A directory that cannot be locked (one that does not exist, say) has nothing to disturb.
  if (lock.Acquire(directory, environment.lockTimeout, reason) == platform::LockStatus::kTimedOut) {
    out << say(Text::kErrorLine, {problem::CannotCheckNow(say, directory, environment.lockTimeout)})
        << '\n';
    return kCheckFailed;
  }
  switch (arguments.mode) {
    case Mode::kRemove:
      return CheckRemoval(directory, arguments.packageName, say, out);
    case Mode::kInstalled:
      return ListInstallations(directory, say, out);
    case Mode::kInstall:
      break;
  }
  return CheckPackage(directory, arguments.packageName,
                      arguments.configFile.empty()
                          ? std::string()
                          : PathOf(paths, arguments.configFileArgument, arguments.configFile),
                      say, out);
}

}  // namespace

int RunCheck(int argc, const char* const* argv, const RunEnvironment& environment) {
  const std::optional<CheckArguments> parsed = ParseCheckArguments(argc, argv);
  if (!parsed) {
    *environment.err << environment.speech(Text::kCheckUsage);
    return kCheckFailed;
  }
  const CheckArguments& arguments = *parsed;
  if (arguments.info != InfoRequest::kNone) {
    WriteInfo(arguments.info, kCheckProgram, environment.speech, *environment.out);
    return kCheckAllApplied;
  }
  RunReport report;
  int exit = kCheckFailed;
  RunGuarded(environment.speech, report, [&] {
    // The paths as the command line names them: on Windows, also outside the ANSI code page.
    const std::vector<std::string> paths = environment.pathArguments
                                               ? environment.pathArguments(argc, argv)
                                               : std::vector<std::string>();
    exit = CheckAsArgued(arguments, paths, environment, report);
  });
  WriteReport("fxcheck", report, environment);
  return report.failed ? kCheckFailed : exit;
}

}  // namespace fx
