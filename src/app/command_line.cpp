/*
 * Recognises the help and version requests, which count only as the sole argument, and writes
 * their answers. It also tells operands apart from options; ParseCheckArguments relies on both
 * tests.
 */
#include "app/command_line.h"

#include "app/version.h"

namespace fx {

InfoRequest InfoRequestOf(int argc, const char* const* argv) {
  // Beside any other argument, "--help" or "--version" is read as an ordinary argument, which
  // ParseCheckArguments then rejects as an option.
  if (argc != 2) return InfoRequest::kNone;
  const std::string_view arg = argv[1];
  if (arg == "--help" || arg == "-h") return InfoRequest::kHelp;
  if (arg == "--version") return InfoRequest::kVersion;
  return InfoRequest::kNone;
}

void WriteInfo(InfoRequest request, const ProgramText& program, const Speech& say,
               std::ostream& out) {
  if (request == InfoRequest::kHelp) {
    out << say(program.usage) << say(program.help);
  } else if (request == InfoRequest::kVersion) {
    out << program.name << ' ' << kVersion << '\n';
  }
  out.flush();
}

bool IsOperand(std::string_view arg) {
  return !arg.empty() && !arg.starts_with("--");
}

}  // namespace fx
