// fxremove [--from-config] PackageName: undoes what fxinstall did for a package in the program's
// own directory. How a removal is computed is in docs/design.md ("Removal") and
// record/removal.h; the run reads top to bottom in remove.cpp.
#pragma once

#include "app/run.h"

namespace fx {

// Exit codes of fxremove besides kExitDone, kExitStartUpFailed and kExitPartlyFailed (run.h).
inline constexpr int kExitNoRecord = 1;  // no record of the package: nothing was changed
inline constexpr int kExitUsage = 2;     // a command line that does not fit: nothing was changed

// Removes the package named by the last argument: every installation of it that the record
// holds, or with "--from-config" before the name (a package installed before records were
// kept), the lines its section in ExEffConfig.ini declares. "--help", "-h" or "--version" alone
// is answered on out (command_line.h).
// Returns:
//   kExitDone           removed;
//   kExitNoRecord       no record of the package (with --from-config: no section), one line;
//   kExitStartUpFailed  the process could not start: its one message on out, nothing touched;
//   kExitPartlyFailed   a file could not be read or written (running fxremove again finishes),
//                       another run held the directory too long, or a running host editor did
//                       not take the message;
//   kExitUsage          the command line does not fit: the usage on err.
// Each problem is one line on err, after "fxremove: "; so is each line changed by hand since it
// was installed, which is left as it is.
int RemoveEffects(int argc, char** argv, const RunEnvironment& environment);

}  // namespace fx
