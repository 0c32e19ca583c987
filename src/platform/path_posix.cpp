// POSIX paths: "/" alone separates, and a path is bytes that go to the system as they are.
#include "platform/path.h"

namespace fx::platform {

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::size_t FindLastPathSeparator(std::string_view path) {
  return FindLastSeparator(path, '/', nullptr);
}

std::string PathArgument(const std::string& argument) {
  return argument;
}

std::vector<std::string> PathArguments(int argc, const char* const* argv) {
  return std::vector<std::string>(argv, argv + argc);
}

std::string DisplayPath(std::string_view path) {
  return std::string(path);
}

}  // namespace fx::platform
