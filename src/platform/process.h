// The process: start-up, its executable's path, and its standard output.
#pragma once

#include <string>

namespace fx::platform {

// Prepares the process for the run (Windows: standard output passes bytes through unchanged,
// also when start-up then fails, and the module handle is there; Linux: freed heap memory is
// kept for reuse). False when the process cannot run.
bool StartUp();

// The full path of the running executable, of any length, exactly as the system gives it
// (Windows: in UTF-8, see wide_path_win32.h). False, with reason, when the system cannot say.
bool ExecutablePath(std::string& path, std::string& reason);

// A system error number with the system's own words for it ("Windows error 5 (Access is
// denied)"), for messages; on POSIX the C library's.
std::string SystemErrorText(unsigned long error);

}  // namespace fx::platform
