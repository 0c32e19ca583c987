// A host directory for whole installations and removals in-process, and a view of its lists
// that says what the host editor sees in them: which sections there are, which lines each
// holds, and the first line of each name (the one an installation would overwrite).
#pragma once

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/install.h"
#include "app/remove.h"
#include "effects/effect_list.h"
#include "effects/merge_index.h"
#include "effects/title_list.h"
#include "support/in_process.h"
#include "support/temp_dir.h"

namespace fx::test {

class HostDir {
 public:
  explicit HostDir(const std::filesystem::path& base = {}) : dir(base) {}

  int Install(const std::string& package) { return Run(InstallEffects, {package}); }
  int Remove(const std::string& package) { return Run(RemoveEffects, {package}); }
  int Run(int (*program)(int, char**, const RunEnvironment&), std::vector<std::string> args) {
    err.str("");
    return RunProgram(program, std::move(args), environment);
  }

  // The file's text with every CR taken out, or "<none>" when there is no file.
  std::string Lines(const std::string& file) const {
    std::string text = dir.Read(file).value_or("<none>");
    std::erase(text, '\r');
    return text;
  }

  TempDir dir;
  std::vector<ChangeMask> masks;
  std::ostringstream out;
  std::ostringstream err;
  // How the host editor answers each message; a test may change it between runs.
  platform::SendOutcome hostOutcome{platform::Delivery::kDelivered};
  RunEnvironment environment = InProcessEnvironment(dir, masks, hostOutcome, out, err);
};

// What the host editor sees in a list file: for each section (by name, and which of that name
// it is), its lines from its header on as a set, and the first line of each name; and the lines
// that stand before a header (or in no named section) as one sorted list. Not the order of
// lines or sections, which installations that ran in another order leave differently, nor
// which section lines before a header join: at the end of a file without a named header they
// join the section that was created first, which depends on who created what when.
struct ListView {
  struct Section {
    std::set<std::string> lines;
    std::map<std::string, std::string> firstOfName;
    bool operator==(const Section&) const = default;
  };
  bool exists = false;
  std::map<std::pair<std::string, int>, Section> sections;
  std::multiset<std::string> loose;
  bool operator==(const ListView&) const = default;
};

inline ListView ViewOf(const TempDir& dir, const std::string& file) {
  ListView view;
  EffectList list;
  view.exists = LoadEffectList(list, dir.PathOf(file)).status == platform::OpenStatus::kRead;
  std::map<std::string, int> seen;
  for (const EffectSection& section : list.sections) {
    const std::string name(section.name);
    ListView::Section& into = view.sections[{name, seen[name]++}];
    bool header = false;
    for (const std::string_view line : section.lines) {
      header = header || (!name.empty() && IsSectionHeader(line) && line.substr(1) == name);
      if (!header) {
        view.loose.emplace(line);
        continue;
      }
      into.lines.emplace(line);
      const std::string_view lineName = NameOfLine(line);
      if (!lineName.empty()) into.firstOfName.try_emplace(std::string(lineName), line);
    }
  }
  return view;
}

inline std::string Describe(const ListView& view) {
  if (!view.exists) return "<no file>";
  std::string text;
  for (const auto& [key, section] : view.sections) {
    text += "[" + key.first + "#" + std::to_string(key.second) + "]";
    for (const std::string& line : section.lines) text += " " + line;
    text += " |";
    for (const auto& [name, line] : section.firstOfName) text += " " + line;
    text += "\n";
  }
  text += "before headers:";
  for (const std::string& line : view.loose) text += " " + line;
  return text + "\n";
}

}  // namespace fx::test
