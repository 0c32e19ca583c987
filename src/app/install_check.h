// fxcheck PackageName: the plan of an installation, told without changing a file.
#pragma once

#include <ostream>
#include <string>

#include "app/speech.h"

namespace fx {

// Reads what an installation of packageName in appDirectory would read, runs the same
// merge in memory, and prints the plan to out, one item per line. The package's section comes
// from configFile, or from ExEffConfig.ini in appDirectory when configFile is empty. Changes no
// file; whether the installer could write each planned file is decided by the installer's first
// step of writing it, undone at once (CanBeWritten in plan_output.cpp says what that touches).
// Returns fxcheck's exit code (check.h).
int CheckPackage(const std::string& appDirectory, const std::string& packageName,
                 const std::string& configFile, const Speech& say, std::ostream& out);

}  // namespace fx
