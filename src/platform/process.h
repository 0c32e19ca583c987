// The process: start-up, its executable's path, and its standard output.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fx::platform {

// Prepares the process for the run (Windows: standard output passes bytes through unchanged,
// also when start-up then fails, and the module handle is there; Linux: freed heap memory is
// kept for reuse). False when the process cannot run.
bool StartUp();

// The full path of the running executable, of any length, exactly as the system gives it
// (Windows: in UTF-8, see wide_path_win32.h). False, with reason, when the system cannot say.
bool ExecutablePath(std::string& path, std::string& reason);

// The index of the last path separator in path, or npos.
std::size_t FindLastPathSeparator(std::string_view path);

// A path given on the command line (in the ANSI code page on Windows) as the program holds
// paths (UTF-8 on Windows); elsewhere as it is.
std::string PathArgument(const std::string& argument);

// path as a message shows it: on Windows in the console's code page (or, written to a pipe or
// file, the ANSI code page), a character it lacks as "?"; elsewhere as it is.
std::string DisplayPath(std::string_view path);

// A system error number with the system's own words for it ("Windows error 5 (Access is
// denied)"), for messages; on POSIX the C library's.
std::string SystemErrorText(unsigned long error);

// The same search for a code page whose lead bytes isLeadByte names, so that it can be tested
// on any system.
std::size_t FindLastSeparator(std::string_view path, char separator,
                              bool (*isLeadByte)(unsigned char));

}  // namespace fx::platform
