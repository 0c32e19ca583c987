// fxcheck: what installing a package would do, told without changing a file.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "app/run.h"

namespace fx {

inline constexpr int kCheckAllApplied = 0;  // every entry would be added, overwritten or found
inline constexpr int kCheckWarnings = 1;    // something would be ignored, or a warning was printed
inline constexpr int kCheckFailed = 2;      // no package to install, or a file cannot be read
                                            // or written

inline constexpr char kCheckUsage[] =
    "usage: fxcheck [--config FILE | --remove] PackageName [HostDirectory]\n"
    "       fxcheck --installed [HostDirectory]\n"
    "       fxcheck --help | --version\n";

// The command line of fxcheck.
struct CheckArguments {
  enum class Mode {
    kInstall,    // what fxinstall would do
    kRemove,     // --remove: what fxremove would do
    kInstalled,  // --installed: the installations the record holds
    kHelp,       // --help, -h
    kVersion,    // --version
  };
  Mode mode = Mode::kInstall;
  std::string configFile;  // --config FILE: the section is read there; empty: ExEffConfig.ini
                           // in the host directory
  std::string packageName;
  std::optional<std::string> hostDirectory;  // none: the program's own directory
};

// Reads argv[1..argc-1] as one of the forms of kCheckUsage. None when they do not fit: no or
// an empty package name, --config without a file, an argument too many, or an option (an
// argument starting with "--") that is none of fxcheck's.
std::optional<CheckArguments> ParseCheckArguments(int argc, const char* const* argv);

// Runs fxcheck with the command line argv: the usage on err and kCheckFailed when it does not
// fit; the help or the version on out; otherwise the plan (or the list of installations) on
// out, in the directory given or the program's own (asked of the environment's
// executablePath), once no installation or removal is under way there (waiting up to its
// lockTimeout). Its start-up and host editor are not used.
int RunCheck(int argc, const char* const* argv, const RunEnvironment& environment);

// Prints the installations that the record in appDirectory holds, in the order they ran: for
// each, the lines it changed in each list, the files and sections it created, and whether it
// registered its title. kCheckFailed when the record cannot be read.
int ListInstallations(const std::string& appDirectory, std::ostream& out);

// Reads what an installation of packageName in appDirectory would read, runs the same
// merge in memory, and prints the plan to out, one item per line. The package's section comes
// from configFile, or from ExEffConfig.ini in appDirectory when configFile is empty. Changes no
// file; whether the installer could write each planned file is decided by the installer's first
// step of writing it, undone at once (CanBeWritten in check.cpp says what that touches).
int CheckPackage(const std::string& appDirectory, const std::string& packageName,
                 const std::string& configFile, std::ostream& out);

// Prints what fxremove would do with packageName in appDirectory, step by step: the same
// removal, in memory. Exit codes as for CheckPackage (2: no record of the package).
int CheckRemoval(const std::string& appDirectory, const std::string& packageName,
                 std::ostream& out);

}  // namespace fx
