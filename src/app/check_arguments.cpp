/*
 * Reads fxcheck's argv left to right with one cursor, next. A help or version request ends the
 * reading at once. Otherwise at most one option is taken, then the package name (none for
 * --installed), then an optional directory, and nothing may follow. The argv position of the
 * config file and the directory is kept, so the caller can look up the same argument in its own
 * list of paths.
 */
#include "app/check_arguments.h"

#include <string_view>

namespace fx {

std::optional<CheckArguments> ParseCheckArguments(int argc, const char* const* argv) {
  using Mode = CheckArguments::Mode;
  CheckArguments arguments;
  arguments.info = InfoRequestOf(argc, argv);
  if (arguments.info != InfoRequest::kNone) return arguments;
  int next = 1;
  // Moves past argv[next] only on an exact match, so a mistyped option stays where it is and then
  // fails IsOperand below.
  const auto option = [&](std::string_view name) {
    if (next >= argc || std::string_view(argv[next]) != name) return false;
    ++next;
    return true;
  };
  if (option("--installed")) {
    arguments.mode = Mode::kInstalled;
  } else if (option("--remove")) {
    arguments.mode = Mode::kRemove;
  } else if (option("--config")) {
    if (next >= argc || argv[next][0] == '\0') return std::nullopt;
    arguments.configFileArgument = next;
    arguments.configFile = argv[next++];
  }
  if (arguments.mode != Mode::kInstalled) {
    if (next >= argc || !IsOperand(argv[next])) return std::nullopt;
    arguments.packageName = argv[next++];
  }
  if (next < argc) {
    if (!IsOperand(argv[next])) return std::nullopt;
    arguments.hostDirectoryArgument = next;
    arguments.hostDirectory = argv[next++];
  }
  // A path with blanks that was not quoted arrives as several arguments.
  if (next != argc) return std::nullopt;
  return arguments;
}

}  // namespace fx
