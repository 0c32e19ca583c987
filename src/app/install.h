// fxinstall PackageName: installs a package's section of ExEffConfig.ini into the host editor's
// lists in the program's own directory. The run, step by step, is in docs/design.md ("One run,
// top to bottom"), and reads top to bottom in install.cpp.
#pragma once

#include "app/run.h"

namespace fx {

// Installs the package named by argv[1], exactly as given; later arguments are ignored.
// Returns (run.h):
//   kExitDone           installed, or nothing to install: no or an empty package name (nothing
//                       is touched), no config file, no section of the package;
//   kExitStartUpFailed  the process could not start: its one message on out, nothing touched;
//   kExitPartlyFailed   a file could not be read or written, another run held the directory
//                       too long, or a running host editor did not take the message.
// Each problem is one line on err, after "fxinstall: ".
int InstallEffects(int argc, char** argv, const RunEnvironment& environment);

}  // namespace fx
