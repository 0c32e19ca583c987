// fxcheck's command line: its forms, its help (Text::kCheckUsage and kCheckHelp), and how argv
// is read into them.
#pragma once

#include <optional>
#include <string>

#include "app/command_line.h"

namespace fx {

inline constexpr ProgramText kCheckProgram = {"fxcheck", Text::kCheckUsage, Text::kCheckHelp};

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

// Reads argv[1..argc-1] as one of the forms of Text::kCheckUsage. None when they do not fit: no or
// an empty package name, --config without a file, an argument too many, or an option (an
// argument starting with "--") that is none of fxcheck's.
std::optional<CheckArguments> ParseCheckArguments(int argc, const char* const* argv);

}  // namespace fx
