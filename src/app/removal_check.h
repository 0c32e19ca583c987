// fxcheck --remove PackageName: the plan of a removal, told without changing a file.
#pragma once

#include <ostream>
#include <string>

#include "app/speech.h"

namespace fx {

// Prints what fxremove would do with packageName in appDirectory, step by step: the same
// removal, in memory. Returns fxcheck's exit code (check.h): kCheckFailed also when the record
// holds no installation of the package.
int CheckRemoval(const std::string& appDirectory, const std::string& packageName, const Speech& say,
                 std::ostream& out);

}  // namespace fx
