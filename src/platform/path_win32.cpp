// Windows paths: "\" and "/" both separate; the program holds paths in UTF-8
// (wide_path_win32.h), and command lines and messages speak the system's code pages.
#include "platform/path.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "platform/wide_path_win32.h"

namespace fx::platform {

std::string DirectoryOf(const std::string& path) {
  const size_t separator = FindLastPathSeparator(path);
  return separator == std::string::npos ? std::string(".") : path.substr(0, separator);
}

std::size_t FindLastPathSeparator(std::string_view path) {
  // Paths are UTF-8 here, in which a backslash byte is always a backslash.
  return path.find_last_of("\\/");
}

std::string PathArgument(const std::string& argument) {
  return Utf8(WideFrom(argument, CP_ACP));
}

std::vector<std::string> PathArguments(int argc, const char* const* argv) {
  std::vector<std::string> paths;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  for (int i = 0; i < argc; ++i) {
    paths.push_back(wide != nullptr && count == argc ? Utf8(wide[i]) : PathArgument(argv[i]));
  }
  if (wide != nullptr) LocalFree(wide);
  return paths;
}

std::string DisplayPath(std::string_view path) {
  return NarrowTo(Utf16(path), MessageCodePage());
}

}  // namespace fx::platform
