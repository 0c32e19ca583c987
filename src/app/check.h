// fxcheck: what installing or removing a package would do, told without changing a file. The
// run reads top to bottom in check.cpp; its command line is in check_arguments.h, and its three
// plans in install_check.h, removal_check.h and installation_list.h.
#pragma once

#include "app/run.h"

namespace fx {

inline constexpr int kCheckAllApplied = 0;  // every entry would be added, overwritten or found
inline constexpr int kCheckWarnings = 1;    // something would be ignored, or a warning was printed
inline constexpr int kCheckFailed = 2;      // no package to install, or a file cannot be read
                                            // or written

// Runs fxcheck with the command line argv: the usage on err and kCheckFailed when it does not
// fit; the help or the version on out; otherwise the plan (or the list of installations) on
// out, in the directory given or the program's own (asked of the environment's
// executablePath), once no installation or removal is under way there (waiting up to its
// lockTimeout). Its start-up and host editor are not used.
int RunCheck(int argc, const char* const* argv, const RunEnvironment& environment);

}  // namespace fx
