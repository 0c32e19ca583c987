// fxcheck --installed: the installations that the record holds, told without changing a file.
#pragma once

#include <ostream>
#include <string>

namespace fx {

// Prints the installations that the record in appDirectory holds, in the order they ran: for
// each, the lines it changed in each list, the files and sections it created, and whether it
// registered its title. Returns fxcheck's exit code (check.h): kCheckFailed when the record
// cannot be read, otherwise kCheckAllApplied.
int ListInstallations(const std::string& appDirectory, std::ostream& out);

}  // namespace fx
