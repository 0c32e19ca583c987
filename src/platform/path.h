// Paths, with the rules of the system behind them: how the program holds a path, how it joins,
// splits and shows one.
//
// The program holds a path as bytes: on Windows in UTF-8 (wide_path_win32.h turns it into the
// wide path the system takes), elsewhere as the system gives it. A path is split at its last
// separator: "/" on POSIX; "\" or "/" on Windows, where UTF-8 has no character with a "\" byte
// inside it. Joining puts the system's own separator between a directory and a name. Nothing
// here touches the file system or cleans a path up ("." and ".." stay as they are).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fx::platform {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// The path of the file fileName in directory.
inline std::string PathIn(const std::string& directory, std::string_view fileName) {
  std::string path = directory;
  path += kPathSeparator;
  path += fileName;
  return path;
}

// The directory that holds the file at path: path up to its last separator; "." when it has
// none; POSIX: "/" for a file in the root.
std::string DirectoryOf(const std::string& path);

// The index of the last path separator in path, or npos.
std::size_t FindLastPathSeparator(std::string_view path);

// The same search for a code page whose lead bytes isLeadByte names (a double-byte character's
// second byte may be a separator's, and is skipped), so that it can be tested on any system.
std::size_t FindLastSeparator(std::string_view path, char separator,
                              bool (*isLeadByte)(unsigned char));

// A path given on the command line (in the ANSI code page on Windows) as the program holds
// paths (UTF-8 on Windows); elsewhere as it is.
std::string PathArgument(const std::string& argument);

// The arguments of the running program, argv being what main() was given, as the program holds
// paths: on Windows each read from the wide command line as UTF-8, so that a folder named in
// characters outside the ANSI code page can be named (argv has them as "?"), or as
// PathArgument() reads it where the wide command line does not have argc arguments; elsewhere
// argv as it is.
std::vector<std::string> PathArguments(int argc, const char* const* argv);

// path as a message shows it: on Windows in the console's code page (or, written to a pipe or
// file, the ANSI code page), a character it lacks as "?"; elsewhere as it is.
std::string DisplayPath(std::string_view path);

}  // namespace fx::platform
