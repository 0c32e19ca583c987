// Random hosts and random histories of installations, reinstallations, upgrades (a package's
// section changes, and it is installed again over what is there), removals and lines the user
// adds by hand, checked after every upgrade and removal against an independent oracle: a fresh
// copy of the host on which only the installations left (and the same hand edits) run, in
// their order, each earlier installation of a package declaring only what its section declares
// now. The lists must show the host editor the same sections, lines and first lines of each
// name; the title list must be the same line for line; a file must exist in both or in
// neither. At the end every package is removed: the record is gone and the lists are the
// host's with the hand edits.
//
// FX_HISTORY_SEEDS sets the number of histories (default below), FX_HISTORY_SECONDS runs
// histories until that many seconds have passed, FX_HISTORY_FIRST_SEED the first seed.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>

#include "app/remove.h"
#include "effects/effect_category.h"
#include "effects/merge_index.h"

#include "support/host_dir.h"

namespace fx {
namespace {

using Random = std::mt19937;

constexpr const char* kLists[] = {"TextInEffectList.txt", "SceneList.txt"};
constexpr const char* kKeys[] = {"TextIn", "Scene"};
constexpr int kPackages = 4;

std::size_t Pick(Random& random, std::size_t n) {
  return random() % n;
}
bool Chance(Random& random, int percent) {
  return static_cast<int>(random() % 100) < percent;
}

std::string PlainLine(Random& random) {
  return std::string(1, "abcd"[Pick(random, 4)]);
}
std::string NamedLine(Random& random) {
  return std::string(1, "nmk"[Pick(random, 3)]) + ":=" + std::to_string(Pick(random, 4));
}
std::string AnyLine(Random& random) {
  return Chance(random, 50) ? PlainLine(random) : NamedLine(random);
}

// A list file as hosts have them: lines before the first header, "+" and "*" headers, a header
// that is a bare marker (joining the next named one), sections of the same name twice, lines
// twice, blanks, blank lines, LF or CR LF line ends, a last line without one. Lines after a
// last bare marker, or in a file without a named header, join the first section that an
// installation creates, and which one that is depends on the order of installations: they are
// the user's own here ("t1", "t2"), which no package declares.
std::string HostList(Random& random) {
  std::vector<std::string> lines;
  const std::size_t sections = Pick(random, 4);
  if (sections > 0 && Chance(random, 30)) lines.push_back(AnyLine(random));
  for (std::size_t s = 0; s < sections; ++s) {
    if (Chance(random, 15)) {
      lines.push_back("+");
      lines.push_back(AnyLine(random));
    }
    lines.push_back(std::string(Chance(random, 80) ? "+" : "*") + "ABCD"[Pick(random, 4)]);
    for (std::size_t l = Pick(random, 4); l > 0; --l) lines.push_back(AnyLine(random));
  }
  if (sections == 0 || Chance(random, 20)) {
    if (sections > 0) lines.push_back("+");
    for (std::size_t l = 1 + Pick(random, 2); l > 0; --l) {
      lines.push_back("t" + std::to_string(1 + Pick(random, 2)));
    }
  }
  std::string text;
  for (const std::string& line : lines) {
    if (Chance(random, 10)) text += "\r\n";
    text += (Chance(random, 10) ? "  " : "") + line + (Chance(random, 50) ? "\r\n" : "\n");
  }
  if (!text.empty() && Chance(random, 15)) text.erase(text.find_last_not_of("\r\n") + 1);
  return text;
}

// A package's section: its values, each a list of entries, and whether it registers the title.
struct Section {
  std::map<std::string, std::vector<std::string>> values;  // by key
  bool title = false;

  std::string Text(int package) const {
    std::string text = "[P" + std::to_string(package) + "]\r\n";
    for (const auto& [key, entries] : values) {
      text += key + "=";
      for (std::size_t e = 0; e < entries.size(); ++e) text += (e > 0 ? ";" : "") + entries[e];
      text += "\r\n";
    }
    return text + (title ? "Dir=MovieTitle\r\n" : "");
  }
};

std::string Entry(Random& random) {
  return Chance(random, 5) ? "junk"
                           : std::string(1, "ABCDE"[Pick(random, 5)]) + ">" + AnyLine(random);
}

Section NewSection(Random& random) {
  Section section;
  for (const char* key : kKeys) {
    if (!Chance(random, 70)) continue;
    std::vector<std::string>& entries = section.values[key];
    for (std::size_t e = 1 + Pick(random, 4); e > 0; --e) entries.push_back(Entry(random));
  }
  section.title = Chance(random, 40);
  return section;
}

// The key by which an installation finds an entry's line: list, group, and name or text;
// empty for an entry that declares nothing.
std::string KeyOfEntry(const std::string& key, const std::string& entry) {
  const ParsedEntry parsed = ParseEffectEntry(entry);
  if (parsed.group.empty() || parsed.line.empty()) return "";
  bool named = false;
  const std::string_view line = KeyOfLine(parsed.line, named);
  return key + '\n' + parsed.group + '\n' + (named ? "n" : "p") + std::string(line);
}

bool DeclaresAnything(const Section& section) {
  if (section.title) return true;
  for (const auto& [key, entries] : section.values) {
    for (const std::string& entry : entries) {
      if (!KeyOfEntry(key, entry).empty()) return true;
    }
  }
  return false;
}

// A new version of a section: entries dropped, parameters changed, entries and keys added, the
// title dropped or added; it declares something.
Section NewVersion(Section section, Random& random) {
  for (auto& [key, entries] : section.values) {
    std::vector<std::string> kept;
    for (const std::string& entry : entries) {
      if (Chance(random, 30)) continue;
      const std::size_t equals = entry.find(":=");
      kept.push_back(equals != std::string::npos && Chance(random, 40)
                         ? entry.substr(0, equals) + ":=" + std::to_string(4 + Pick(random, 3))
                         : entry);
    }
    if (Chance(random, 40)) kept.push_back(Entry(random));
    entries = kept;
  }
  for (const char* key : kKeys) {
    if (!section.values.contains(key) && Chance(random, 20)) {
      section.values[key].push_back(Entry(random));
    }
  }
  if (Chance(random, 30)) section.title = !section.title;
  if (!DeclaresAnything(section)) section.values["Scene"].push_back("E>" + AnyLine(random));
  return section;
}

// What an earlier version of a section gives had it declared only what current declares.
Section Restricted(const Section& earlier, const Section& current) {
  std::set<std::string> declared;
  for (const auto& [key, entries] : current.values) {
    for (const std::string& entry : entries) declared.insert(KeyOfEntry(key, entry));
  }
  Section restricted;
  for (const auto& [key, entries] : earlier.values) {
    for (const std::string& entry : entries) {
      if (declared.contains(KeyOfEntry(key, entry))) restricted.values[key].push_back(entry);
    }
  }
  restricted.title = earlier.title && current.title;
  return restricted;
}

// The user adds a line of their own to a section that the host had.
struct HandEdit {
  std::string file;
  std::string header;  // the header line, as the file has it
  std::string line;
};

void Apply(const HandEdit& edit, const test::TempDir& dir) {
  std::string text = dir.Read(edit.file).value();
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      end = text.size();
      text += "\r\n";
    }
    std::string_view line(text.data() + start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    if (line == edit.header) {
      text.insert(text.find('\n', start) + 1, edit.line + "\r\n");
      dir.Write(edit.file, text);
      return;
    }
    start = end + 1;
  }
  ADD_FAILURE() << "no header " << edit.header << " in " << edit.file;
}

struct Step {
  enum Kind { kInstall, kRemove, kEdit } kind;
  int package = 0;
  bool live = true;  // an installation not removed since
  HandEdit edit;
  Section section;  // kInstall: the package's section as it was installed
};

class History {
 public:
  History(unsigned seed, const std::filesystem::path& base)
      : random_(seed), base_(base), host_(base) {
    for (const char* list : kLists) {
      if (Chance(random_, 75)) host_files_[list] = HostList(random_);
    }
    if (Chance(random_, 50)) {
      host_files_["MovieTitle.txt"] = Chance(random_, 30) ? "X\r\nP1\r\n" : "X\r\n\r\n";
    }
    for (Section& section : sections_) section = NewSection(random_);
    Prepare(host_);
  }

  void Run() {
    for (std::size_t n = 3 + Pick(random_, 8); n > 0; --n) {
      const int choice = static_cast<int>(Pick(random_, 12));
      if (choice < 5) {
        Install(static_cast<int>(Pick(random_, kPackages)));
      } else if (choice < 7) {
        Upgrade(static_cast<int>(Pick(random_, kPackages)));
      } else if (choice < 10) {
        Remove(static_cast<int>(Pick(random_, kPackages)));
      } else {
        Edit();
      }
      if (::testing::Test::HasFailure()) return;
    }
    for (int p = 0; p < kPackages; ++p) Remove(p);
    EXPECT_FALSE(host_.dir.Read("fxinstall-record.txt").has_value());
  }

 private:
  void Prepare(test::HostDir& host) const {
    for (const auto& [file, bytes] : host_files_) host.dir.Write(file, bytes);
    host.dir.Write("ExEffConfig.ini", Config());
  }

  std::string Config() const {
    std::string config;
    for (int p = 0; p < kPackages; ++p) config += sections_[p].Text(p);
    return config;
  }

  std::string HostText(const std::string& file) const {
    const auto found = host_files_.find(file);
    return found == host_files_.end() ? "<none>" : found->second;
  }

  void Install(int package) {
    steps_.push_back({Step::kInstall, package, true, {}, sections_[package]});
    EXPECT_EQ(host_.Install("P" + std::to_string(package)), 0) << host_.err.str();
    EXPECT_EQ(host_.err.str(), "");
  }

  // A new version of the package's section, installed over what is there.
  void Upgrade(int package) {
    sections_[package] = NewVersion(sections_[package], random_);
    host_.dir.Write("ExEffConfig.ini", Config());
    Install(package);
    CompareWithOracle("after upgrading P" + std::to_string(package));
  }

  void Remove(int package) {
    bool installed = false;
    for (Step& step : steps_) {
      if (step.kind == Step::kInstall && step.package == package && step.live) {
        step.live = false;
        installed = true;
      }
    }
    if (!installed) return;
    steps_.push_back({Step::kRemove, package, false, {}, {}});
    // A package whose installations changed no list has no record: there is nothing to undo.
    const int exit = host_.Remove("P" + std::to_string(package));
    if (exit == kExitNoRecord) {
      EXPECT_NE(host_.err.str().find("no record of the package"), std::string::npos);
    } else {
      EXPECT_EQ(exit, 0) << host_.err.str();
      EXPECT_EQ(host_.err.str(), "") << "removing P" << package;
    }
    CompareWithOracle("after removing P" + std::to_string(package));
  }

  void Edit() {
    std::vector<HandEdit> candidates;
    for (const char* list : kLists) {
      if (!host_files_.contains(list)) continue;
      EffectList loaded;
      LoadEffectList(loaded, host_.dir.PathOf(list));
      for (const EffectSection& section : loaded.sections) {
        for (const std::string_view line : section.lines) {
          if (line.size() > 1 && (line[0] == '+' || line[0] == '*') &&
              line.substr(1) == section.name &&
              host_files_.at(list).find(line) != std::string::npos) {
            candidates.push_back({list, std::string(line), ""});
          }
        }
      }
    }
    if (candidates.empty()) return;
    HandEdit edit = candidates[Pick(random_, candidates.size())];
    edit.line = "u" + std::to_string(++edits_);
    Apply(edit, host_.dir);
    steps_.push_back({Step::kEdit, 0, false, edit, {}});
  }

  std::string Steps() const {
    std::string text;
    for (const Step& step : steps_) {
      text += step.kind == Step::kInstall ? " +P" + std::to_string(step.package)
              : step.kind == Step::kRemove
                  ? " -P" + std::to_string(step.package)
                  : " edit(" + step.edit.file + "," + step.edit.header + "," + step.edit.line + ")";
    }
    return text;
  }

  // The oracle: a fresh host on which the installations not removed run in order, each of a
  // package's installations declaring only what its section declares now, with the same hand
  // edits.
  void CompareWithOracle(const std::string& when) {
    test::HostDir oracle(base_);
    Prepare(oracle);
    for (const Step& step : steps_) {
      if (step.kind == Step::kInstall && step.live) {
        const Section restricted = Restricted(step.section, sections_[step.package]);
        oracle.dir.Write("ExEffConfig.ini", restricted.Text(step.package));
        oracle.Install("P" + std::to_string(step.package));
      } else if (step.kind == Step::kEdit) {
        Apply(step.edit, oracle.dir);
      }
    }
    for (const char* list : kLists) {
      const test::ListView mine = test::ViewOf(host_.dir, list);
      const test::ListView expected = test::ViewOf(oracle.dir, list);
      EXPECT_EQ(mine, expected) << list << " " << when << "; history:" << Steps() << "\nhost "
                                << list << ":\n"
                                << HostText(list) << "\nconfig:\n"
                                << Versions() << "\nmine:\n"
                                << test::Describe(mine) << "expected:\n"
                                << test::Describe(expected);
    }
    EXPECT_EQ(host_.Lines("MovieTitle.txt"), oracle.Lines("MovieTitle.txt"))
        << when << "; history:" << Steps();
  }

  // Each installation's section, in order.
  std::string Versions() const {
    std::string text;
    for (const Step& step : steps_) {
      if (step.kind == Step::kInstall) text += step.section.Text(step.package);
    }
    return text;
  }

  Random random_;
  std::filesystem::path base_;
  std::map<std::string, std::string> host_files_;
  std::array<Section, kPackages> sections_;
  test::HostDir host_;
  std::vector<Step> steps_;
  int edits_ = 0;
};

long FromEnvironment(const char* name, long otherwise) {
  const char* value = std::getenv(name);
  return value ? std::atol(value) : otherwise;
}

TEST(HistoryPropertyTest, RemovingAnyPackagesGivesWhatInstallingOnlyTheOthersGives) {
#ifdef _WIN32
  constexpr long kDefaultSeeds = 10;  // every run is a real installation under Wine
#else
  constexpr long kDefaultSeeds = 150;
#endif
  // tmpfs, where there is one: the runs flush every file they write.
  std::filesystem::path base;
  std::error_code error;
  if (std::filesystem::is_directory("/dev/shm", error)) base = "/dev/shm";
  const long seconds = FromEnvironment("FX_HISTORY_SECONDS", 0);
  const long seeds = FromEnvironment("FX_HISTORY_SEEDS", kDefaultSeeds);
  const unsigned first = static_cast<unsigned>(FromEnvironment("FX_HISTORY_FIRST_SEED", 1));
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  long ran = 0;
  for (unsigned seed = first;; ++seed, ++ran) {
    if (seconds > 0 ? std::chrono::steady_clock::now() >= end : ran >= seeds) break;
    SCOPED_TRACE("seed " + std::to_string(seed));
    History(seed, base).Run();
    if (HasFailure()) break;
  }
  RecordProperty("histories", static_cast<int>(ran));
}

}  // namespace
}  // namespace fx
