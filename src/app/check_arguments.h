// fxcheck's command line: its forms, its help, and how argv is read into them.
#pragma once

#include <optional>
#include <string>

#include "app/command_line.h"

namespace fx {

inline constexpr char kCheckUsage[] =
    "usage: fxcheck [--config FILE | --remove] PackageName [HostDirectory]\n"
    "       fxcheck --installed [HostDirectory]\n"
    "       fxcheck --help | --version\n";

inline constexpr char kCheckHelp[] =
    "Shows what fxinstall would do with an effect package, and changes nothing.\n"
    "  PackageName     the package: its section in ExEffConfig.ini\n"
    "  HostDirectory   the host editor's directory (default: the one fxcheck is in)\n"
    "  --config FILE   read the package's section from FILE instead of ExEffConfig.ini\n"
    "  --remove        show what fxremove would do with the package instead\n"
    "  --installed     list the installations that fxinstall-record.txt holds\n"
    "  -h, --help      show this help\n"
    "  --version       show the version\n"
    "Exit codes: 0 every entry would be applied; 1 an entry would be ignored, or a warning;\n"
    "2 nothing to install, a file that cannot be read or written, or a wrong command line.\n";

inline constexpr ProgramText kCheckProgram = {"fxcheck", kCheckUsage, kCheckHelp};

// The command line of fxcheck.
struct CheckArguments {
  enum class Mode {
    kInstall,    // what fxinstall would do
    kRemove,     // --remove: what fxremove would do
    kInstalled,  // --installed: the installations the record holds
  };
  InfoRequest info = InfoRequest::kNone;  // --help, -h or --version alone: nothing else counts
  Mode mode = Mode::kInstall;
  std::string configFile;  // --config FILE: the section is read there; empty: ExEffConfig.ini
                           // in the host directory
  std::string packageName;
  std::optional<std::string> hostDirectory;  // none: the program's own directory
  // Where configFile and hostDirectory stand in argv (0: not given).
  int configFileArgument = 0;
  int hostDirectoryArgument = 0;
};

// Reads argv[1..argc-1] as one of the forms of kCheckUsage. None when they do not fit: no or
// an empty package name, --config without a file, an argument too many, or an option (an
// argument starting with "--") that is none of fxcheck's.
std::optional<CheckArguments> ParseCheckArguments(int argc, const char* const* argv);

}  // namespace fx
