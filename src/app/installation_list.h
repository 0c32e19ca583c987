// fxcheck --installed: the installations that the record holds, told without changing a file.
#pragma once

#include <ostream>
#include <string>

#include "app/speech.h"

namespace fx {

// Prints the installations that the record in appDirectory holds, in the order they ran: for
// each, the lines it changed in each list, the files and sections it created, whether it
// registered its title, and whether its lines are in the lists now as the record left them
// (how many are missing or read otherwise, and that installing the package again puts them
// back). Returns fxcheck's exit code (check.h): kCheckFailed when the record or a list it
// names cannot be read, kCheckWarnings when a line is missing, otherwise kCheckAllApplied.
int ListInstallations(const std::string& appDirectory, const Speech& say, std::ostream& out);

}  // namespace fx
