#include "app/check.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "app/install_plan.h"
#include "app/problems.h"
#include "app/version.h"
#include "app/write_back.h"
#include "common/narrow_string.h"
#include "effects/effect_category.h"
#include "effects/host_lists.h"
#include "effects/title_list.h"
#include "package/dispatch.h"
#include "package/package_section.h"
#include "platform/directory_lock.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/text_file.h"
#include "record/install_record.h"
#include "record/removal.h"
#include "record/upgrade.h"

namespace fx {
namespace {

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// The text without any white space and in lower case, to spot near misses.
std::string Folded(std::string_view text) {
  std::string folded;
  for (const char c : Lower(text)) {
    if (!IsWhiteSpace(c)) folded += c;
  }
  return folded;
}

std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::vector<std::string> KnownKeys() {
  std::vector<std::string> keys;
  for (const HostFile& file : kHostFiles) keys.emplace_back(file.key);
  return keys;
}

// The known key that key most resembles, or empty.
std::string Resembling(std::string_view key) {
  std::string best;
  std::size_t bestDistance = 3;
  for (const std::string& known : KnownKeys()) {
    const std::size_t distance = Lower(known) == Lower(key) ? 0 : EditDistance(known, key);
    if (distance < bestDistance) {
      best = known;
      bestDistance = distance;
    }
  }
  return best;
}

std::string Hex(ChangeMask mask) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", mask);
  return text;
}

// The bits of mask in ascending order, each named by what puts something into its file: the
// key, or where one value of it does, that value ("MovieTitle").
std::string BitNames(ChangeMask mask) {
  std::vector<std::pair<ChangeMask, std::string>> bits;
  for (const HostFile& file : kHostFiles) {
    bits.emplace_back(file.changeBit, std::string(file.value.empty() ? file.key : file.value));
  }
  std::sort(bits.begin(), bits.end());
  std::string names;
  for (const auto& [bit, name] : bits) {
    if (mask & bit) names += (names.empty() ? "" : " | ") + name + " " + Hex(bit);
  }
  return names;
}

// The most characters an NSIS string holds (1,024 with the terminating zero). NSIS cuts a
// longer value without a word, so a value of this length or more may be what is left of one.
constexpr std::size_t kLongestInstallerString = 1023;

// The UTF-8 byte-order mark, which some editors put at the start of a file.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// What the start of a config file shows of its encoding. The installer takes the file byte for
// byte, in the system's code page.
enum class Encoding {
  kCodePage,         // nothing that says otherwise
  kUtf8Mark,         // a UTF-8 byte-order mark, which sticks to line 1
  kUtf16LittleMark,  // the UTF-16 byte-order mark FF FE
  kUtf16BigMark,     // FE FF
  kUtf16,            // UTF-16 without a byte-order mark
};

Encoding EncodingOf(std::string_view start) {
  if (start.starts_with(kUtf8Mark)) return Encoding::kUtf8Mark;
  if (start.starts_with("\xFF\xFE")) return Encoding::kUtf16LittleMark;
  if (start.starts_with("\xFE\xFF")) return Encoding::kUtf16BigMark;
  // UTF-16 text of mostly ASCII characters, as keys, brackets and line ends are, has a NUL in
  // every other byte; text in a code page has none.
  const std::size_t pairs = start.size() / 2;
  std::size_t nulFirst = 0;
  std::size_t nulSecond = 0;
  for (std::size_t i = 0; i < pairs; ++i) {
    const bool first = start[2 * i] == '\0';
    const bool second = start[2 * i + 1] == '\0';
    nulFirst += first && !second;
    nulSecond += second && !first;
  }
  return pairs > 0 && 2 * std::max(nulFirst, nulSecond) >= pairs ? Encoding::kUtf16
                                                                 : Encoding::kCodePage;
}

// Up to count bytes from the start of the file at path; none when it cannot be read.
std::string FirstBytes(const std::string& path, std::size_t count) {
  platform::File file;
  std::string reason;
  if (platform::OpenForReading(path, file, reason) != platform::OpenStatus::kRead) return {};
  std::string bytes(count, '\0');
  std::size_t size = 0;
  while (size < count) {
    const std::int64_t got = platform::ReadSome(file, bytes.data() + size, count - size, reason);
    if (got <= 0) break;
    size += static_cast<std::size_t>(got);
  }
  bytes.resize(size);
  return bytes;
}

// Whether the installer could write the file at path, decided by the installer's own first step
// of writing it: FileReplacement::Begin(), undone at once by Abandon(). That never changes the
// file, but for that moment it holds the file open for writing and locked (an installation
// reading it just then finds it locked), and it may create an empty temporary file beside it,
// which Abandon() removes again (or, should this process be killed in between, the next
// installation's clean-up of stray files).
bool CanBeWritten(const std::string& path, std::string& reason) {
  platform::FileReplacement replacement;
  if (!replacement.Begin(path, reason)) return false;
  replacement.Abandon();
  return true;
}

// How much a line of the plan asks of the reader; the worst one sets the exit code.
enum class Level { kNote, kWarning, kError };

// The lines of a plan, and the exit code they come to.
class PlanOutput {
 public:
  explicit PlanOutput(std::ostream& out) : out_(out) {}

 protected:
  void Say(Level level, const std::string& line) {
    worst_ = std::max(worst_, level);
    out_ << (level == Level::kWarning ? "warning: "
             : level == Level::kError ? "error: "
                                      : "")
         << line << '\n';
  }

  // The files that would be written, each only if the installer could write it, the mask the
  // host editor would receive (with the bits of the files deleted), and the files deleted.
  void SayWriteBack(const std::vector<PlannedWrite>& plan, const HostLists& lists,
                    ChangeMask deleted = 0) {
    std::string files;
    ChangeMask mask = deleted;
    for (const PlannedWrite& write : plan) {
      // The installer keeps the bit of a file that it could not write.
      mask |= write.bit;
      const std::string path = lists.PathOf(write.fileName);
      std::string reason;
      if (!CanBeWritten(path, reason)) {
        Say(Level::kError, problem::CannotWrite(path, reason));
        continue;
      }
      files += (files.empty() ? "" : ", ") + write.fileName;
    }
    Say(Level::kNote, files.empty() ? "would write nothing" : "would write: " + files);
    Say(Level::kNote,
        mask == 0 ? "the host editor would not be told"
                  : "the host editor would receive " + Hex(mask) + " (" + BitNames(mask) + ")");
    for (const PlannedWrite& file : FilesOf(deleted)) {
      Say(Level::kNote, "deletes " + file.fileName + ": the installations created it");
    }
  }

  // One step of taking a package's lines out (of a removal, or of installing it again).
  void ExplainRemovalStep(const RemovalStep& step, std::string_view package) {
    using Effect = RemovalStep::Effect;
    const std::string title = "title: " + Quoted(package);
    const std::string at =
        "  " + std::string(RecordFileName(step.file)) + ", section " + Quoted(step.group) + ": ";
    const std::string line = Quoted(step.line);
    switch (step.effect) {
      case Effect::kLineRemoved:
        Say(Level::kNote, at + "removes " + line);
        break;
      case Effect::kLineRestored:
        Say(Level::kNote, at + "restores " + Quoted(step.target) + " in place of " + line);
        break;
      case Effect::kLineHandedOn:
        Say(Level::kNote, at + "sets " + Quoted(step.target) + " in place of " + line + ", as " +
                              std::string(step.other) + " left it");
        break;
      case Effect::kLineStays:
        Say(Level::kNote, at + line + " stays: " + std::string(step.other) + " puts it there too");
        break;
      case Effect::kNothingToUndo:
        Say(Level::kNote, at + line + " was there before the package: it stays");
        break;
      case Effect::kAlreadyUndone:
        Say(Level::kNote, at + line + " is undone already");
        break;
      case Effect::kChangedByHand:
        Say(Level::kWarning, at + line + " " + problem::ChangedSinceInstalled(step.line, step.now) +
                                 ": left as it is");
        break;
      case Effect::kListUnreadable:
        if (step.file == kTitleFileIndex) {
          Say(Level::kError, "title: " + std::string(kTitleListFile) + " cannot be read");
        } else {
          Say(Level::kError, at + line + ": the list file cannot be read");
        }
        break;
      case Effect::kSectionRemoved:
        Say(Level::kNote, at + "removes the section, which the installations created and which "
                               "is left empty");
        break;
      case Effect::kFileDeleted:
        break;  // said with the files written
      case Effect::kTitleRemoved:
        Say(Level::kNote, title + " would be removed from " + std::string(kTitleListFile));
        break;
      case Effect::kTitleStays:
        Say(Level::kNote, title + " was listed before the package: it stays");
        break;
    }
  }

  int ExitCode() const {
    return worst_ == Level::kError     ? kCheckFailed
           : worst_ == Level::kWarning ? kCheckWarnings
                                       : kCheckAllApplied;
  }

 private:
  std::ostream& out_;
  Level worst_ = Level::kNote;
};

class Checker : PlanOutput {
 public:
  Checker(const std::string& appDirectory, const std::string& packageName,
          const std::string& configFile, std::ostream& out)
      : PlanOutput(out),
        package_(packageName),
        configPath_(configFile.empty() ? platform::PathIn(appDirectory, kPackageConfigFile)
                                       : configFile),
        configName_(configFile.empty() ? kPackageConfigFile : configFile),
        lists_(appDirectory) {}

  int Run() {
    const PackageSection section = ReadPackageSection(configPath_, package_);
    if (section.load.status != platform::OpenStatus::kRead) {
      Say(Level::kError, section.load.status == platform::OpenStatus::kMissing
                             ? "no " + platform::DisplayPath(configPath_)
                             : problem::CannotRead(configPath_, section.load.reason));
      return ExitCode();
    }
    ReportEncoding(section.found);
    if (!section.found) {
      Say(Level::kError,
          "no section " + SectionHeaderOf(package_) + " in " + platform::DisplayPath(configName_));
      PointOutNearHeaders(false);
      return ExitCode();
    }
    Say(Level::kNote, "package [" + package_ + "]: " + configName_ + " line " +
                          std::to_string(section.headerLine));
    PointOutNearHeaders(true);
    ExplainBody(section);

    const DispatchReport report = DispatchPackageSection(section, package_, lists_);
    for (const EffectCategory& category : kEffectCategories) ExplainCategory(category, report);
    if (report.title) ExplainTitle(*report.title);
    ChangeMask written = MaskOf(PlanWriteBack(lists_));
    ChangeMask deleted = 0;
    ExplainTakingOut(section, report, written, deleted);
    for (const std::string& line : problem::FilesLeftUnread(lists_)) Say(Level::kError, line);

    SayWriteBack(FilesOf(written), lists_, deleted);
    return ExitCode();
  }

 private:
  // A config file that is not in a code page. A UTF-8 byte-order mark spoils line 1 only, which
  // is why the section is missing when its header was there; UTF-16 spoils every line, and the
  // INI functions of Windows keep writing UTF-16 into a file that starts with its mark.
  void ReportEncoding(bool sectionFound) {
    const std::string mustBe = ": the file must be in the system's code page";
    const auto utf16 = [&](const char* sign) {
      return configName_ + " is in UTF-16 (" + sign + ")" + mustBe;
    };
    switch (EncodingOf(FirstBytes(configPath_, 4096))) {
      case Encoding::kCodePage:
        break;
      case Encoding::kUtf8Mark:
        Say(sectionFound ? Level::kWarning : Level::kError,
            configName_ +
                " starts with a UTF-8 byte-order mark (EF BB BF), which becomes part of line 1" +
                mustBe);
        break;
      case Encoding::kUtf16LittleMark:
        Say(Level::kError, utf16("it starts with the byte-order mark FF FE"));
        break;
      case Encoding::kUtf16BigMark:
        Say(Level::kError, utf16("it starts with the byte-order mark FE FF"));
        break;
      case Encoding::kUtf16:
        Say(Level::kError, utf16("a NUL byte in every other byte"));
        break;
    }
  }

  // Headers that the package's own would match if letter case did not count, and (when the
  // section is missing) commented-out ones. The INI functions of Windows ignore letter case:
  // a setup writing the package's section may have written into one of these instead, and
  // when the section is missing, one of them is usually why.
  void PointOutNearHeaders(bool sectionFound) {
    platform::TextFileReader file;
    if (file.ReadAll(configPath_) != platform::OpenStatus::kRead) return;
    const std::string exact = SectionHeaderOf(package_);
    const std::string header = Lower(exact);
    std::string_view line;
    for (std::size_t number = 1; file.ReadLine(line); ++number) {
      const bool afterMark = number == 1 && line.starts_with(kUtf8Mark);
      if (afterMark) line.remove_prefix(kUtf8Mark.size());
      const std::string_view trimmed = Trim(line);
      const std::string at = "  line " + std::to_string(number) + ": " + std::string(trimmed);
      if (afterMark && trimmed == exact) {
        Say(sectionFound ? Level::kWarning : Level::kError, at + " follows the byte-order mark");
      } else if (trimmed != exact && Lower(trimmed) == header) {
        Say(sectionFound ? Level::kWarning : Level::kError, at + " differs only in letter case");
      } else if (!sectionFound && !trimmed.empty() && trimmed[0] == '#' &&
                 Lower(Trim(trimmed.substr(1))) == header) {
        Say(Level::kError, at + " is commented out");
      }
    }
  }

  void ExplainBody(const PackageSection& section) {
    const std::vector<std::string> known = KnownKeys();
    for (const BodyLine& body : section.body) {
      const std::string line = "  line " + std::to_string(body.number) + ": ";
      const std::string at = line + body.text + ": ";
      switch (body.effect) {
        case BodyLine::Effect::kBlank:
          break;
        case BodyLine::Effect::kComment:
          Say(Level::kNote, at + "a comment");
          break;
        case BodyLine::Effect::kNoEquals:
          Say(Level::kWarning, at + "no effect: no \"=\"");
          break;
        case BodyLine::Effect::kEmptyKey:
          Say(Level::kWarning, at + "no effect: no key before \"=\"");
          break;
        case BodyLine::Effect::kRepeatedKey:
          Say(Level::kWarning, at + "no effect: key " + Quoted(body.key) + " is repeated; line " +
                                   std::to_string(keyLines_[body.key]) + " counts");
          break;
        case BodyLine::Effect::kKey: {
          keyLines_[body.key] = body.number;
          const std::string& value = section.table.at(body.key);
          if (std::find(known.begin(), known.end(), body.key) == known.end()) {
            const std::string like = Resembling(body.key);
            if (!like.empty() && Lower(like) == Lower(body.key)) {
              Say(Level::kWarning, at + "no effect: key " + Quoted(body.key) + " differs from " +
                                       Quoted(like) + " only in letter case");
            } else {
              Say(Level::kWarning,
                  at + "no effect: unknown key " + Quoted(body.key) +
                      (like.empty() ? "" : " (did you mean " + Quoted(like) + "?)"));
            }
          } else if (value.empty()) {
            Say(Level::kWarning, at + "no effect: no entries");
          } else if (body.key == kTitleKey && value != kTitleValue) {
            Say(Level::kWarning,
                at + "no effect: " +
                    (Lower(value) == Lower(kTitleValue)
                         ? Quoted(value) + " differs from " + Quoted(kTitleValue) +
                               " only in letter case"
                         : "only " + Quoted(kTitleValue) + " registers a title package"));
          }
          // Counted in bytes, which a character of a double-byte code page takes two of: no
          // value that was cut is missed.
          if (value.size() >= kLongestInstallerString) {
            const std::size_t semicolon = value.rfind(';');
            const std::string_view last = Trim(
                std::string_view(value).substr(semicolon == std::string::npos ? 0 : semicolon + 1));
            Say(Level::kWarning, line + body.key + ": the value is " +
                                     std::to_string(value.size()) +
                                     " bytes long: an installer may have cut it (an NSIS string "
                                     "holds 1,023 characters); its last entry is " +
                                     Quoted(last));
          }
          break;
        }
      }
    }
  }

  void ExplainCategory(const EffectCategory& category, const DispatchReport& report) {
    const CategoryList& categoryList = lists_.categories[category.row];
    if (!categoryList.load) return;  // no entry of this category
    const EffectList& list = categoryList.list;
    const std::string file(category.listFile);
    const platform::OpenStatus status = categoryList.load->status;
    Say(Level::kNote,
        std::string(category.key) + ": " + file +
            (status == platform::OpenStatus::kFailed ? " (cannot be read)"
             : status == platform::OpenStatus::kRead ? " (exists)"
                                                     : " (missing: would be created)"));
    for (const DispatchReport::Item& item : report.items) {
      if (item.category != &category) continue;
      ExplainEntry(list, item);
      // A Unicode setup writes "?" for each character that the system's code page cannot hold.
      if (item.item.find('?') != std::string::npos) {
        Say(Level::kWarning, "  line " + std::to_string(keyLines_[std::string(category.key)]) +
                                 ": \"?\" in " + Quoted(item.item) +
                                 ": characters may have been lost in a code-page conversion");
      }
    }

    for (const EffectSection& section : list.sections) {
      if (!section.name.empty()) continue;
      Say(Level::kWarning, "  " + file + " has " + std::to_string(section.lines.size()) +
                               " lines in no named section (kept as they are)");
    }
  }

  void ExplainEntry(const EffectList& list, const DispatchReport::Item& entry) {
    const ParsedEntry& parsed = entry.report.entry;
    const MergeReport& r = entry.report.merge;
    const std::string at = "  " + Quoted(entry.item) + ": ";
    const std::string group = Quoted(parsed.group);
    const std::string lineNumber = "line " + std::to_string(r.line + 1);
    switch (r.outcome) {
      case MergeOutcome::kIgnoredNoGroup:
        Say(Level::kWarning,
            at + "ignored: " +
                (entry.item.find('>') == std::string::npos ? "no \">\"" : "no group before \">\""));
        return;
      case MergeOutcome::kIgnoredEmptyLine:
        Say(Level::kWarning, at + "ignored: nothing after \">\"");
        return;
      case MergeOutcome::kListUnreadable:
        Say(Level::kError, at + "dropped: the list file cannot be read");
        return;
      case MergeOutcome::kSectionCreated:
        Say(Level::kNote,
            at + "adds section \"+" + parsed.group + "\" with " + Quoted(parsed.line));
        for (std::size_t i = 0; i + 1 < list.sections.size(); ++i) {
          const std::string_view name = list.sections[i].name;
          if (!name.empty() && Folded(name) == Folded(parsed.group)) {
            Say(Level::kWarning, "  section " + Quoted(name) + " exists; it differs from " + group +
                                     " only in letter case or blanks");
            break;
          }
        }
        break;
      case MergeOutcome::kLineAppended:
        Say(Level::kNote, at + "appends " + Quoted(parsed.line) + " to section " + group);
        break;
      case MergeOutcome::kLineOverwritten:
        if (r.oldLine == parsed.line) {
          Say(Level::kNote, at + "already present: " + lineNumber + " of section " + group);
        } else {
          Say(Level::kNote, at + "overwrites " + lineNumber + " of section " + group + ": " +
                                Quoted(r.oldLine) + " -> " + Quoted(parsed.line));
        }
        break;
      case MergeOutcome::kAlreadyPresent:
        Say(Level::kNote, at + "already present: " + lineNumber + " of section " + group);
        break;
    }
    if (!parsed.name.empty() && IsWhiteSpace(parsed.name.back())) {
      Say(Level::kWarning, "  the name " + Quoted(parsed.name) +
                               " ends in blanks before \":=\"; they are part of the name");
    }
  }

  // What installing the package again takes out of its earlier installations, step by step,
  // computed as the installer does (record/upgrade.h); written and deleted become the files
  // the installation writes back and deletes.
  void ExplainTakingOut(const PackageSection& section, const DispatchReport& report,
                        ChangeMask& written, ChangeMask& deleted) {
    const std::string path = lists_.PathOf(kInstallRecordFile);
    InstallRecord record;
    const LoadResult loaded = LoadInstallRecord(record, path);
    if (loaded.status == platform::OpenStatus::kFailed) {
      Say(Level::kError, problem::CannotRead(path, loaded.reason));
      return;
    }
    const DeclaredLines declared = DeclaredLinesOf(section.table);
    if (!TakesOut(record, package_, declared)) return;
    const InstallationRecorder recorder = RecorderOf(package_, report, lists_);
    const UpgradePlan upgrade =
        PlanUpgrade(record, package_, declared, recorder.Of(written), lists_);
    Say(Level::kNote, "installed before: what the section no longer declares is taken out");
    for (const RemovalStep& step : upgrade.removal.steps) ExplainRemovalStep(step, package_);
    written = (written | upgrade.removal.changed) & ~upgrade.removal.deleted;
    deleted = upgrade.removal.deleted;
  }

  void ExplainTitle(TitleOutcome outcome) {
    switch (outcome) {
      case TitleOutcome::kAdded:
        Say(Level::kNote,
            "title: " + Quoted(package_) + " would be added to " + std::string(kTitleListFile));
        break;
      case TitleOutcome::kAlreadyListed:
        Say(Level::kNote,
            "title: " + Quoted(package_) + " is already listed in " + std::string(kTitleListFile));
        break;
      case TitleOutcome::kUnreadable:
        Say(Level::kError, "title: " + std::string(kTitleListFile) + " cannot be read");
        break;
    }
  }

  std::string package_;
  std::string configPath_;                       // where the package's section is read
  std::string configName_;                       // how the plan names that file
  std::map<std::string, std::size_t> keyLines_;  // the line of each key that counts
  HostLists lists_;                              // of the host directory
};

constexpr char kCheckHelp[] =
    "Shows what fxinstall would do with an effect package, and changes nothing.\n"
    "  PackageName     the package: its section in ExEffConfig.ini\n"
    "  HostDirectory   the host editor's directory (default: the one fxcheck is in)\n"
    "  --config FILE   read the package's section from FILE instead of ExEffConfig.ini\n"
    "  --remove        show what fxremove would do with the package instead\n"
    "  --installed     list the installations that fxinstall-record.txt holds\n"
    "  -h, --help      show this help\n"
    "  --version       show the version\n"
    "Exit codes: 0 every entry would be applied; 1 an entry would be ignored, or a warning;\n"
    "2 nothing to install, a file that cannot be read or written, or a wrong command line.\n";

// What fxremove would do: the same removal, in memory, step by step.
class RemovalChecker : PlanOutput {
 public:
  RemovalChecker(const std::string& appDirectory, const std::string& packageName, std::ostream& out)
      : PlanOutput(out), package_(packageName), lists_(appDirectory) {}

  int Run() {
    const std::string path = lists_.PathOf(kInstallRecordFile);
    InstallRecord record;
    const LoadResult loaded = LoadInstallRecord(record, path);
    if (loaded.status == platform::OpenStatus::kFailed) {
      Say(Level::kError, problem::CannotRead(path, loaded.reason));
      return ExitCode();
    }
    const auto installations =
        std::count_if(record.installations.begin(), record.installations.end(),
                      [&](const Installation& i) { return i.package == package_; });
    if (installations == 0) {
      Say(Level::kError, problem::NoRecordOf(package_, path) +
                             ": fxremove would change nothing (for a package installed before "
                             "records were kept: fxremove --from-config " +
                             package_ + ")");
      return ExitCode();
    }
    Say(Level::kNote, "package " + package_ + ": " + std::to_string(installations) +
                          " installation(s) of " + std::to_string(record.installations.size()) +
                          " recorded; the lists become what the others would have left");
    const RemovalPlan plan = PlanRemoval(record, package_, lists_);
    for (const RemovalStep& step : plan.steps) ExplainRemovalStep(step, package_);
    for (const std::string& line : problem::FilesLeftUnread(lists_)) Say(Level::kError, line);
    SayWriteBack(FilesOf(plan.changed), lists_, plan.deleted);
    return ExitCode();
  }

 private:
  std::string package_;
  HostLists lists_;
};

}  // namespace

std::optional<CheckArguments> ParseCheckArguments(int argc, const char* const* argv) {
  using Mode = CheckArguments::Mode;
  CheckArguments arguments;
  int next = 1;
  const auto option = [&](std::string_view name) {
    if (next >= argc || std::string_view(argv[next]) != name) return false;
    ++next;
    return true;
  };
  if (argc == 2 && (option("--help") || option("-h"))) {
    arguments.mode = Mode::kHelp;
    return arguments;
  }
  if (argc == 2 && option("--version")) {
    arguments.mode = Mode::kVersion;
    return arguments;
  }
  if (option("--installed")) {
    arguments.mode = Mode::kInstalled;
  } else if (option("--remove")) {
    arguments.mode = Mode::kRemove;
  } else if (option("--config")) {
    if (next >= argc || argv[next][0] == '\0') return std::nullopt;
    arguments.configFile = argv[next++];
  }
  if (arguments.mode != Mode::kInstalled) {
    // An option of another program, or a mistyped one, is never taken for a package.
    if (next >= argc || argv[next][0] == '\0' || std::string_view(argv[next]).starts_with("--")) {
      return std::nullopt;
    }
    arguments.packageName = argv[next++];
  }
  if (next < argc) {
    if (argv[next][0] == '\0' || std::string_view(argv[next]).starts_with("--")) {
      return std::nullopt;
    }
    arguments.hostDirectory = argv[next++];
  }
  // A path with blanks that was not quoted arrives as several arguments.
  if (next != argc) return std::nullopt;
  return arguments;
}

namespace {

int CheckAsArgued(const CheckArguments& arguments, const RunEnvironment& environment,
                  RunReport& report) {
  using Mode = CheckArguments::Mode;
  std::ostream& out = *environment.out;
  std::string directory;
  if (arguments.hostDirectory) {
    directory = platform::PathArgument(*arguments.hostDirectory);
  } else {
    std::string reason;
    if (!FindAppDirectory(environment.executablePath, directory, reason)) {
      report.Problem(problem::NoAppDirectory(reason));
      return kCheckFailed;
    }
  }
  // Not while an installation or removal changes the files (and the check of whether a list
  // could be written takes the list's lock for a moment, which would disturb one).
  platform::DirectoryLock lock;
  std::string reason;
  // A directory that cannot be locked (one that does not exist, say) has nothing to disturb.
  if (lock.Acquire(directory, environment.lockTimeout, reason) == platform::LockStatus::kTimedOut) {
    out << "error: cannot check " << platform::DisplayPath(directory)
        << " now: another installation there did not finish within a minute\n";
    return kCheckFailed;
  }
  switch (arguments.mode) {
    case Mode::kRemove:
      return CheckRemoval(directory, arguments.packageName, out);
    case Mode::kInstalled:
      return ListInstallations(directory, out);
    default:
      return CheckPackage(directory, arguments.packageName,
                          arguments.configFile.empty()
                              ? std::string()
                              : platform::PathArgument(arguments.configFile),
                          out);
  }
}

}  // namespace

int RunCheck(int argc, const char* const* argv, const RunEnvironment& environment) {
  using Mode = CheckArguments::Mode;
  std::ostream& out = *environment.out;
  std::ostream& err = *environment.err;
  const std::optional<CheckArguments> parsed = ParseCheckArguments(argc, argv);
  if (!parsed) {
    err << kCheckUsage;
    return kCheckFailed;
  }
  const CheckArguments& arguments = *parsed;
  if (arguments.mode == Mode::kHelp) {
    out << kCheckUsage << kCheckHelp;
    return kCheckAllApplied;
  }
  if (arguments.mode == Mode::kVersion) {
    out << "fxcheck " << kVersion << '\n';
    return kCheckAllApplied;
  }
  RunReport report;
  int exit = kCheckFailed;
  RunGuarded(report, [&] { exit = CheckAsArgued(arguments, environment, report); });
  WriteReport("fxcheck", report, environment);
  return report.failed ? kCheckFailed : exit;
}

int ListInstallations(const std::string& appDirectory, std::ostream& out) {
  const std::string path = platform::PathIn(appDirectory, kInstallRecordFile);
  InstallRecord record;
  const LoadResult loaded = LoadInstallRecord(record, path);
  if (loaded.status == platform::OpenStatus::kFailed) {
    out << "error: " << problem::CannotRead(path, loaded.reason) << '\n';
    return kCheckFailed;
  }
  if (record.installations.empty()) {
    out << "no installation is recorded in " << platform::DisplayPath(path) << '\n';
    return kCheckAllApplied;
  }
  out << record.installations.size() << " installation(s) recorded in "
      << platform::DisplayPath(path) << ", in the order they ran:\n";
  for (const Installation& installation : record.installations) {
    // For each file: lines added or changed, lines found, sections created; file created.
    struct Counts {
      std::size_t changed = 0, found = 0, sections = 0;
      bool created = false, touched = false;
    };
    std::array<Counts, kRecordFileCount> files{};
    std::string title = "";
    for (const RecordEvent& event : installation.events) {
      Counts& counts = files[event.file];
      counts.touched = true;
      switch (event.kind) {
        case EventKind::kFileCreated:
          counts.created = true;
          break;
        case EventKind::kSectionCreated:
          ++counts.sections;
          break;
        case EventKind::kAdded:
        case EventKind::kChanged:
          ++counts.changed;
          break;
        case EventKind::kFound:
          ++counts.found;
          break;
        case EventKind::kTitleAdded:
          title = "; registered its title";
          break;
        case EventKind::kTitleFound:
          title = "; its title was registered already";
          break;
      }
    }
    std::string lists;
    for (const EffectCategory& category : kEffectCategories) {
      const Counts& counts = files[category.row];
      if (!counts.touched) continue;
      if (!lists.empty()) lists += ", ";
      lists += std::string(category.listFile) + ": " + std::to_string(counts.changed) +
               " line(s) added or changed";
      if (counts.found > 0) lists += ", " + std::to_string(counts.found) + " found";
      if (counts.sections > 0) lists += ", " + std::to_string(counts.sections) + " new section(s)";
      if (counts.created) lists += ", created the file";
    }
    if (files[kTitleFileIndex].created) title += " (created " + std::string(kTitleListFile) + ")";
    out << "  " << installation.package << ": " << (lists.empty() ? "no list" : lists) << title
        << '\n';
  }
  return kCheckAllApplied;
}

int CheckPackage(const std::string& appDirectory, const std::string& packageName,
                 const std::string& configFile, std::ostream& out) {
  return Checker(appDirectory, packageName, configFile, out).Run();
}

int CheckRemoval(const std::string& appDirectory, const std::string& packageName,
                 std::ostream& out) {
  return RemovalChecker(appDirectory, packageName, out).Run();
}

}  // namespace fx
