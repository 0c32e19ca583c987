// What fxcheck says about the config file itself, before the entries: an encoding the installer
// cannot read, headers near the package's own, and each line of the package's section that has
// no effect or that a setup may have spoilt.
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "app/plan_output.h"
#include "package/package_section.h"

namespace fx {

// A config file that is not in a code page, read at configPath and named configName. A UTF-8
// byte-order mark spoils line 1 only, which is why the section is missing when its header was
// there (an error then, a warning when the section was found); UTF-16 spoils every line, and the
// INI functions of Windows keep writing UTF-16 into a file that starts with its mark.
void ReportEncoding(PlanOutput& plan, const std::string& configPath, const std::string& configName,
                    bool sectionFound);

// Headers that the package's own would match if letter case did not count, or if they did not
// follow a UTF-8 byte-order mark, and (when the section is missing) commented-out ones. The INI
// functions of Windows ignore letter case: a setup writing the package's section may have written
// into one of these instead, and when the section is missing, one of them is usually why. When
// the section was found at headerLine, a later header of exactly its name too: the keys under it
// count for nothing.
void PointOutNearHeaders(PlanOutput& plan, const std::string& configPath,
                         const std::string& package, bool sectionFound, std::size_t headerLine = 0);

// A "?" in the package's name: a Unicode setup writes "?" for each character that the system's
// code page cannot hold, so that two packages whose names differ there share one section.
void PointOutLostCharacters(PlanOutput& plan, const std::string& package);

// Each line of the section that has no effect, and why (a key that resembles a known one is
// named), a value that an installer may have cut, and comments. Returns the line of each key
// that counts.
std::map<std::string, std::size_t> ExplainBody(PlanOutput& plan, const PackageSection& section);

}  // namespace fx
