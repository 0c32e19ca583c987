// What the command lines of fxcheck and fxremove have in common: "--help" (or "-h") alone prints
// the usage and what each option does, "--version" alone the program's name and version, both on
// standard output with exit code 0; and an argument that starts with "--", an option of another
// program or a mistyped one, is never taken for a package name or a directory. fxinstall keeps its
// own contract: its first argument is always the package name.
#pragma once

#include <ostream>
#include <string_view>

#include "app/speech.h"

namespace fx {

// What a program says about itself.
struct ProgramText {
  std::string_view name;  // "fxcheck"
  Text usage;             // the usage lines, each ending in LF
  Text help;              // what each option does, after the usage
};

enum class InfoRequest {
  kNone,     // a command line of the program's own
  kHelp,     // "--help" or "-h" alone
  kVersion,  // "--version" alone
};

// Which of the requests argv[1..argc-1] is.
InfoRequest InfoRequestOf(int argc, const char* const* argv);

// Writes the answer to request (kHelp or kVersion) to out: the usage and the help as say says
// them, or the name and the version.
void WriteInfo(InfoRequest request, const ProgramText& program, const Speech& say,
               std::ostream& out);

// Whether arg may be a package name or a directory: it is not empty and does not start with "--".
bool IsOperand(std::string_view arg);

}  // namespace fx
