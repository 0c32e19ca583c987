#include "record/install_record.h"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "effects/list_file.h"
#include "effects/merge_index.h"
#include "platform/text_file.h"

namespace fx {
namespace {

constexpr std::string_view kVersionKey = "fxinstall-record";
constexpr std::string_view kComments =
    "# What each installation found and left in the lists, in the order they ran, so that\n"
    "# fxremove can undo one exactly. Written by fxinstall and fxremove; do not edit.\n";

std::string Escaped(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '\\':
        escaped += "\\\\";
        break;
      case '\t':
        escaped += "\\t";
        break;
      case '\r':
        escaped += "\\r";
        break;
      case '\n':
        escaped += "\\n";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

// The text of an escaped field: a view of the field itself when it holds no escape, else a copy
// in store. Nothing for an escape that is not one of the four.
std::optional<std::string_view> Unescaped(std::string_view field, TextStore& store) {
  if (field.find('\\') == std::string_view::npos) return field;
  std::string plain;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\') {
      plain += field[i];
      continue;
    }
    if (++i == field.size()) return std::nullopt;
    switch (field[i]) {
      case '\\':
        plain += '\\';
        break;
      case 't':
        plain += '\t';
        break;
      case 'r':
        plain += '\r';
        break;
      case 'n':
        plain += '\n';
        break;
      default:
        return std::nullopt;
    }
  }
  return store.Add(plain);
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

std::optional<RecordFileIndex> FileNamed(std::string_view name, bool titleToo) {
  for (const HostFile& file : kHostFiles) {
    if (file.name == name && (titleToo || file.index != kTitleFileIndex)) return file.index;
  }
  return std::nullopt;
}

bool IsComment(std::string_view line) {
  return line.empty() || line[0] == '#';
}

// Whether line can have overwritten old: a named line overwrites only the line of its name.
bool Overwrites(std::string_view line, std::string_view old) {
  const std::string_view name = NameOfLine(line);
  return !name.empty() && NameOfLine(old) == name;
}

// Reads the lines of a record, of either version, into installations.
class RecordParser {
 public:
  // Without keepEvents, the lines are checked and the installations named, but no event is
  // kept (except those of the installations of keepOf, when it is given): for a caller that
  // only needs to know that the record is one, and what one package did.
  explicit RecordParser(InstallRecord& record, bool keepEvents = true,
                        std::optional<std::string_view> keepOf = std::nullopt)
      : record_(record), keepEvents_(keepEvents), keepOf_(keepOf) {}

  // False, with reason, at the first line that is not of the format.
  bool Parse(platform::TextFileReader& file, std::string& reason) {
    std::string_view line;
    std::size_t number = 0;
    while (file.ReadLine(line)) {
      ++number;
      if (IsComment(line)) continue;
      const std::vector<std::string_view> fields = Fields(line);
      bool ok = false;
      if (version_ == 0) {
        ok = ReadVersion(fields, reason);
        // A record of the first version has no version line: its first line is a block's.
        if (!ok && version_ == 1) ok = ParseFirstVersion(fields);
      } else {
        ok = version_ == 1 ? ParseFirstVersion(fields) : Parse(fields);
      }
      if (!ok) {
        if (reason.empty()) reason = "line " + std::to_string(number) + " is not a record line";
        return false;
      }
    }
    return true;
  }

 private:
  bool ReadVersion(const std::vector<std::string_view>& fields, std::string& reason) {
    if (fields.size() == 2 && fields[0] == kVersionKey) {
      if (fields[1] != std::to_string(kRecordVersion)) {
        const bool later = !fields[1].empty() && fields[1].size() < 9 &&
                           fields[1].find_first_not_of("0123456789") == std::string_view::npos &&
                           std::stoi(std::string(fields[1])) > kRecordVersion;
        if (later) {
          reason = "it is a record of version " + std::string(fields[1]) +
                   ", written by a later fxinstall";
        }
        return false;
      }
      version_ = kRecordVersion;
      return true;
    }
    if (!fields.empty() && fields[0] == "package") version_ = 1;
    return false;
  }

  std::optional<std::string_view> Text(std::string_view field) {
    return Unescaped(field, record_.text);
  }

  // The line that starts an installation ("install" or, in the first version, "package"), and
  // a title line ("title" and "added" or found, which the first version calls "present").
  bool StartInstallation(const std::vector<std::string_view>& fields) {
    const auto package = fields.size() == 2 ? Text(fields[1]) : std::nullopt;
    if (!package || package->empty()) return false;
    record_.installations.push_back({*package, {}});
    keeping_ = keepEvents_ || *package == keepOf_;
    return true;
  }
  bool AddTitle(const std::vector<std::string_view>& fields, std::string_view found) {
    if (fields.size() != 2 || (fields[1] != "added" && fields[1] != found)) return false;
    RecordEvent event;
    event.kind = fields[1] == "added" ? EventKind::kTitleAdded : EventKind::kTitleFound;
    event.file = kTitleFileIndex;
    return Add(event);
  }

  // Fields 1 and 2 of a line about a list: the list's name and a group, into event.
  bool ListAndGroup(const std::vector<std::string_view>& fields, RecordEvent& event) {
    const auto file = FileNamed(fields[1], false);
    const auto group = file ? Text(fields[2]) : std::nullopt;
    if (!group || group->empty()) return false;
    event.file = *file;
    event.group = *group;
    return true;
  }

  // install / file / section / added / changed / found / title.
  bool Parse(const std::vector<std::string_view>& fields) {
    const std::string_view kind = fields[0];
    if (kind == "install") return StartInstallation(fields);
    if (record_.installations.empty()) return false;
    if (kind == "title") return AddTitle(fields, "found");
    RecordEvent event;
    if (kind == "file") {
      const auto file = fields.size() == 2 ? FileNamed(fields[1], true) : std::nullopt;
      if (!file) return false;
      event.kind = EventKind::kFileCreated;
      event.file = *file;
      return Add(event);
    }
    if (fields.size() < 3 || !ListAndGroup(fields, event)) return false;
    if (kind == "section") {
      event.kind = EventKind::kSectionCreated;
      return fields.size() == 3 && Add(event);
    }
    const std::size_t expected = kind == "changed" ? 5 : 4;
    if (kind == "added") {
      event.kind = EventKind::kAdded;
    } else if (kind == "changed") {
      event.kind = EventKind::kChanged;
    } else if (kind == "found") {
      event.kind = EventKind::kFound;
    } else {
      return false;
    }
    if (fields.size() != expected) return false;
    const auto line = Text(fields[3]);
    if (!line || line->empty()) return false;
    event.line = *line;
    if (event.kind == EventKind::kChanged) {
      const auto old = Text(fields[4]);
      if (!old || *old == *line || !Overwrites(*line, *old)) return false;
      event.oldLine = *old;
    }
    return Add(event);
  }

  // The first version: "package" blocks, one per package, of created / appended / overwritten /
  // present / title lines; each block becomes one installation.
  bool ParseFirstVersion(const std::vector<std::string_view>& fields) {
    const std::string_view kind = fields[0];
    if (kind == "package") return StartInstallation(fields);
    if (record_.installations.empty()) return false;
    if (kind == "title") return AddTitle(fields, "present");
    const std::size_t expected = kind == "overwritten" ? 5 : 4;
    RecordEvent at;
    if (fields.size() != expected || !ListAndGroup(fields, at)) return false;
    const auto last = Text(fields[expected - 1]);
    if (!last || last->empty()) return false;
    if (kind == "created") {
      if (!Add({EventKind::kSectionCreated, at.file, at.group, {}, {}})) return false;
      return Add(LineEvent(at.file, at.group, std::nullopt, *last));
    }
    if (kind == "appended") return Add(LineEvent(at.file, at.group, std::nullopt, *last));
    if (kind == "present") return Add(LineEvent(at.file, at.group, *last, *last));
    if (kind == "overwritten") {
      // Only the line of its name is overwritten: any other would be written anew as a
      // "changed" line that no record may hold.
      const auto old = Text(fields[3]);
      return old && (*old == *last || Overwrites(*last, *old)) &&
             Add(LineEvent(at.file, at.group, *old, *last));
    }
    return false;
  }

  bool Add(const RecordEvent& event) {
    if (keeping_) record_.installations.back().events.push_back(event);
    return true;
  }

  InstallRecord& record_;
  bool keepEvents_;
  std::optional<std::string_view> keepOf_;
  bool keeping_ = false;  // the events of the installation being read are kept
  int version_ = 0;       // 0: no record line read yet
};

void FormatEvent(const RecordEvent& event, std::string& text) {
  const std::string_view file = RecordFileName(event.file);
  switch (event.kind) {
    case EventKind::kFileCreated:
      text += "file\t";
      text += file;
      break;
    case EventKind::kSectionCreated:
      text += "section\t";
      text += file;
      text += '\t' + Escaped(event.group);
      break;
    case EventKind::kAdded:
    case EventKind::kChanged:
    case EventKind::kFound:
      text += event.kind == EventKind::kAdded     ? "added\t"
              : event.kind == EventKind::kChanged ? "changed\t"
                                                  : "found\t";
      text += file;
      text += '\t' + Escaped(event.group) + '\t' + Escaped(event.line);
      if (event.kind == EventKind::kChanged) text += '\t' + Escaped(event.oldLine);
      break;
    case EventKind::kTitleAdded:
      text += "title\tadded";
      break;
    case EventKind::kTitleFound:
      text += "title\tfound";
      break;
  }
  text += '\n';
}

void FormatInstallation(const Installation& installation, std::string& text) {
  text += "install\t" + Escaped(installation.package) + '\n';
  for (const RecordEvent& event : installation.events) FormatEvent(event, text);
}

std::string RecordHeader() {
  return std::string(kVersionKey) + '\t' + std::to_string(kRecordVersion) + '\n' +
         std::string(kComments);
}

SaveResult WriteRecordText(const std::string& path, std::string_view text) {
  return ReplaceWholeFile(path, [&](platform::TextFileWriter& file) { file.WriteString(text); });
}

// Reads the file at path whole; a record whose last line has no line end was cut off.
LoadResult ReadRecordFile(platform::TextFileReader& file, const std::string& path) {
  LoadResult result = ReadWholeFile(file, path);
  if (result.status == platform::OpenStatus::kRead && !file.Text().empty() &&
      file.Text().back() != '\n') {
    result.status = platform::OpenStatus::kFailed;
    result.reason = "its last line is cut off";
  }
  return result;
}

// A line's key: its file, group, and name (or whole text, for a line without a name).
std::string KeyOf(RecordFileIndex file, std::string_view group, std::string_view line) {
  const std::string_view name = NameOfLine(line);
  std::string key(1, static_cast<char>(file));
  key += group;
  key += name.empty() ? '\1' : '\2';
  key += name.empty() ? line : name;
  return key;
}

}  // namespace

std::optional<std::string_view> RecordEvent::Before() const {
  switch (kind) {
    case EventKind::kChanged:
      return oldLine;
    case EventKind::kFound:
      return line;
    default:
      return std::nullopt;
  }
}

RecordEvent LineEvent(RecordFileIndex file, std::string_view group,
                      std::optional<std::string_view> before, std::string_view after) {
  RecordEvent event;
  event.file = file;
  event.group = group;
  event.line = after;
  if (!before) {
    event.kind = EventKind::kAdded;
  } else if (*before == after) {
    event.kind = EventKind::kFound;
  } else {
    event.kind = EventKind::kChanged;
    event.oldLine = *before;
  }
  return event;
}

bool InstallRecord::Holds(std::string_view package) const {
  return std::any_of(installations.begin(), installations.end(),
                     [&](const Installation& i) { return i.package == package; });
}

LoadResult LoadInstallRecord(InstallRecord& record, const std::string& path) {
  platform::TextFileReader file;
  LoadResult result = ReadRecordFile(file, path);
  if (result.status != platform::OpenStatus::kRead) return result;
  if (!RecordParser(record).Parse(file, result.reason)) {
    result.status = platform::OpenStatus::kFailed;
    record.installations.clear();
    return result;
  }
  record.text.Adopt(file.TakeBytes());
  return result;
}

SaveResult SaveInstallRecord(const InstallRecord& record, const std::string& path) {
  std::string text = RecordHeader();
  for (const Installation& installation : record.installations) {
    FormatInstallation(installation, text);
  }
  return WriteRecordText(path, text);
}

LoadResult RecordForAppending::Read(const std::string& path, std::string_view package) {
  path_ = path;
  bytes_.clear();
  lastBlock_ = {};
  history_ = InstallRecord();
  platform::TextFileReader file;
  LoadResult result = ReadRecordFile(file, path);
  if (result.status != platform::OpenStatus::kRead) return result;
  const std::string_view text = file.Text();
  // A record of the current version is taken as it is, once every line is checked: a line that
  // is not of the format refuses it, as it does for LoadInstallRecord().
  const std::string header = std::string(kVersionKey) + '\t' + std::to_string(kRecordVersion);
  if (text.substr(0, header.size() + 2) == header + "\r\n") {
    // Checked line by line; only the package's installations are kept: an installation adds
    // to the record, and takes out only what the package's own earlier ones put there.
    if (!RecordParser(history_, /*keepEvents=*/false, package).Parse(file, result.reason)) {
      result.status = platform::OpenStatus::kFailed;
      history_ = InstallRecord();
      return result;
    }
    // The CR of each line end goes; a CR within a line is part of it.
    bytes_.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t cr; (cr = text.find("\r\n", start)) != std::string_view::npos;
         start = cr + 1) {
      bytes_.append(text, start, cr - start);
    }
    bytes_.append(text, start);
    history_.text.Adopt(file.TakeBytes());
  } else {
    // Anything else is read whole: converted when it is a record of the first version,
    // refused otherwise.
    const LoadResult loaded = LoadInstallRecord(history_, path);
    if (loaded.status != platform::OpenStatus::kRead) return loaded;
    bytes_ = RecordHeader();
    for (const Installation& installation : history_.installations) {
      FormatInstallation(installation, bytes_);
    }
  }
  const std::size_t install = bytes_.rfind("\ninstall\t");  // lines end in LF here
  if (install != std::string::npos) lastBlock_ = std::string_view(bytes_).substr(install + 1);
  return result;
}

bool RecordForAppending::Repeats(const Installation& installation) const {
  const std::string install = "install\t" + Escaped(installation.package) + '\n';
  if (!lastBlock_.starts_with(install)) return false;  // another package, or none
  // What the last installation left, each as "LIST TAB GROUP TAB NEW", however it got there.
  std::unordered_set<std::string_view> left;
  bool title = false;
  for (std::string_view rest = lastBlock_.substr(install.size()); !rest.empty();) {
    const std::size_t end = std::min(rest.find('\n'), rest.size() - 1);
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    title = title || line.starts_with("title\t");
    if (line.starts_with("changed\t")) line = line.substr(0, line.rfind('\t'));
    const std::size_t kind = line.find('\t');
    if (kind != std::string_view::npos) left.insert(line.substr(kind + 1));
  }
  std::string mine;
  for (const RecordEvent& event : installation.events) {
    if (event.kind == EventKind::kTitleFound && title) continue;
    if (event.kind != EventKind::kFound) return false;  // it changed something
    mine.clear();
    FormatEvent(event, mine);
    if (!left.contains(std::string_view(mine).substr(6, mine.size() - 7))) return false;
  }
  return true;
}

SaveResult RecordForAppending::Append(const Installation& installation) const {
  if (installation.events.empty() && bytes_.empty()) {
    SaveResult result;
    result.ok = platform::RemoveFile(path_, result.reason);
    return result;
  }
  std::string text = bytes_.empty() ? RecordHeader() : bytes_;
  if (!installation.events.empty()) FormatInstallation(installation, text);
  return WriteRecordText(path_, text);
}

InstallationRecorder::InstallationRecorder(std::string_view package) {
  record_.installations.push_back({record_.text.Add(package), {}});
}

void InstallationRecorder::FileCreated(RecordFileIndex file) {
  record_.installations[0].events.push_back({EventKind::kFileCreated, file, {}, {}, {}});
}

void InstallationRecorder::Entry(const EffectCategory& category, const EntryReport& report) {
  const MergeReport& merge = report.merge;
  std::optional<std::string_view> before;
  switch (merge.outcome) {
    case MergeOutcome::kSectionCreated:
    case MergeOutcome::kLineAppended:
      break;
    case MergeOutcome::kLineOverwritten:
      before = merge.oldLine;
      break;
    case MergeOutcome::kAlreadyPresent:
      before = report.entry.line;
      break;
    case MergeOutcome::kIgnoredNoGroup:
    case MergeOutcome::kIgnoredEmptyLine:
    case MergeOutcome::kListUnreadable:
      return;
  }
  std::vector<RecordEvent>& events = record_.installations[0].events;
  const auto file = static_cast<RecordFileIndex>(category.row);
  const std::string_view group = record_.text.Add(report.entry.group);
  const std::string_view line = record_.text.Add(report.entry.line);
  if (merge.outcome == MergeOutcome::kSectionCreated) {
    events.push_back({EventKind::kSectionCreated, file, group, {}, {}});
  }
  const auto [known, added] = lines_.try_emplace(KeyOf(file, group, line), events.size());
  if (added) {
    if (before) before = record_.text.Add(*before);
    events.push_back(LineEvent(file, group, before, line));
  } else {
    // The same line again: it keeps what the first entry found and takes the last one's text.
    RecordEvent& event = events[known->second];
    event = LineEvent(file, group, event.Before(), line);
  }
}

void InstallationRecorder::Title(TitleOutcome outcome) {
  if (outcome == TitleOutcome::kUnreadable) return;
  record_.installations[0].events.push_back(
      {outcome == TitleOutcome::kAdded ? EventKind::kTitleAdded : EventKind::kTitleFound,
       kTitleFileIndex,
       {},
       {},
       {}});
}

Installation InstallationRecorder::Of(ChangeMask files) const {
  Installation installation{record_.installations[0].package, {}};
  for (const RecordEvent& event : record_.installations[0].events) {
    if (files & RecordFileBit(event.file)) installation.events.push_back(event);
  }
  return installation;
}

}  // namespace fx
