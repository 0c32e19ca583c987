// The example host directory (examples/host) with two packages that share lines, for whole
// installations, removals and checks in-process.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "support/host_dir.h"

namespace fx::test {

// P1 overwrites a host line, appends one, creates a section, finds "Sunrise" present and appends
// "Dusk"; P2 shares "Shine" and "Dusk" with P1 and overwrites P1's "NewOne".
inline constexpr char kTwoPackages[] =
    "\r\n[P1]\r\n"
    "TextIn=Fade>FadeLeaves:=0,99,9;Fade>NewOne:=1;Glow>Shine\r\n"
    "Scene=Nature>Sunrise;Nature>Dusk\r\n"
    "Dir=MovieTitle\r\n"
    "\r\n[P2]\r\n"
    "TextIn=Glow>Shine;Fade>NewOne:=2\r\n"
    "Scene=Nature>Dusk\r\n";

// A copy of the example host directory whose config holds kTwoPackages too.
class ExampleHost : public HostDir {
 public:
  ExampleHost() {
    for (const auto& entry : std::filesystem::directory_iterator(FX_EXAMPLE_HOST)) {
      std::filesystem::copy_file(entry.path(), dir.Path() / entry.path().filename());
    }
    dir.Write("ExEffConfig.ini", dir.Read("ExEffConfig.ini").value() + kTwoPackages);
    original = Lists();
  }

  // Every file of the directory but the config and the record, by name.
  std::map<std::string, std::string> Lists() const {
    std::map<std::string, std::string> files;
    for (const std::string& name : dir.List()) {
      if (name != "ExEffConfig.ini" && name != "fxinstall-record.txt") {
        files[name] = dir.Read(name).value();
      }
    }
    return files;
  }

  std::map<std::string, std::string> original;  // Lists() before any run
};

}  // namespace fx::test
