#include "record/install_record.h"

#include <algorithm>
#include <array>
#include <unordered_set>
#include <utility>

#include "effects/list_file.h"
#include "effects/merge_index.h"
#include "platform/failures.h"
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

// Whether line, read from file, ended in CR LF (the reader leaves the CR out of the line).
bool EndedInCrLf(const platform::TextFileReader& file, std::string_view line) {
  const std::string_view text = file.Text();
  const auto end = static_cast<std::size_t>(line.data() + line.size() - text.data());
  return end < text.size() && text[end] == '\r';
}

// Reads the lines of a record, of either version, into installations: the one reader of the
// format, which says whether a file is a record, of which version, and what it holds.
class RecordParser {
 public:
  // With keepOnlyOf, every line is checked and every installation named, but only the events
  // of keepOnlyOf's installations and of the last installation are kept: for an installation
  // about to append, which takes out only what its package put there and repeats only the
  // last installation.
  explicit RecordParser(InstallRecord& record,
                        std::optional<std::string_view> keepOnlyOf = std::nullopt)
      : record_(record), keepOnlyOf_(keepOnlyOf) {}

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
        startsAsWritten_ = ok && number == 1 && EndedInCrLf(file, line);
        // A record of the first version has no version line: its first line is a block's.
        if (!ok && version_ == 1) ok = ParseFirstVersion(fields);
      } else {
        ok = version_ == 1 ? ParseFirstVersion(fields) : Parse(fields);
      }
      if (!ok) {
        if (reason.empty())
          reason = platform::failure::Fill(kNotARecordLine, std::to_string(number));
        return false;
      }
    }
    return true;
  }

  // Whether the record starts as this program writes it: its first line is the current
  // version's, ending in CR LF.
  bool StartsAsWritten() const { return startsAsWritten_; }

 private:
  bool ReadVersion(const std::vector<std::string_view>& fields, std::string& reason) {
    if (fields.size() == 2 && fields[0] == kVersionKey) {
      if (fields[1] != std::to_string(kRecordVersion)) {
        const bool later = !fields[1].empty() && fields[1].size() < 9 &&
                           fields[1].find_first_not_of("0123456789") == std::string_view::npos &&
                           std::stoi(std::string(fields[1])) > kRecordVersion;
        if (later) {
          reason = platform::failure::Fill(kLaterRecordVersion, fields[1]);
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
    // The installation before this one is no longer the last: its events go unless its package
    // is kept, and their room is used again.
    std::vector<RecordEvent> events;
    if (!record_.installations.empty() && keepOnlyOf_ &&
        record_.installations.back().package != *keepOnlyOf_) {
      events.swap(record_.installations.back().events);
      events.clear();
    }
    record_.installations.push_back({*package, std::move(events)});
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
    record_.installations.back().events.push_back(event);
    return true;
  }

  InstallRecord& record_;
  std::optional<std::string_view> keepOnlyOf_;
  int version_ = 0;  // 0: no record line read yet
  bool startsAsWritten_ = false;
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
    result.reason = kRecordCutOff;
  }
  return result;
}

// A line as an installation left it: its list, group and text, whatever it found.
struct LineLeft {
  RecordFileIndex file;
  std::string_view group;
  std::string_view line;
  bool operator==(const LineLeft&) const = default;
};

struct LineLeftHash {
  std::size_t operator()(const LineLeft& left) const {
    const std::hash<std::string_view> hash;
    return (hash(left.group) * 31 + hash(left.line)) * 11 + left.file;
  }
};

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
  history_ = InstallRecord();
  platform::TextFileReader file;
  LoadResult result = ReadRecordFile(file, path);
  if (result.status != platform::OpenStatus::kRead) return result;
  // Checked line by line, as LoadInstallRecord() checks it; only the events of the package's
  // installations are kept, and the last installation's: an installation adds to the record,
  // takes out only what the package's own earlier ones put there, and repeats only the last.
  RecordParser parser(history_, package);
  if (!parser.Parse(file, result.reason)) {
    result.status = platform::OpenStatus::kFailed;
    history_ = InstallRecord();
    return result;
  }
  if (parser.StartsAsWritten()) {
    // Taken as it is. The CR of each line end goes; a CR within a line is part of it.
    const std::string_view text = file.Text();
    bytes_.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t cr; (cr = text.find("\r\n", start)) != std::string_view::npos;
         start = cr + 1) {
      bytes_.append(text, start, cr - start);
    }
    bytes_.append(text, start);
    history_.text.Adopt(file.TakeBytes());
    return result;
  }
  // Anything else (a record of the first version, an empty file, a version line after comments
  // or without its CR) is written anew in the current format, from every installation's
  // events: the record is read again whole.
  history_ = InstallRecord();
  const LoadResult loaded = LoadInstallRecord(history_, path);
  if (loaded.status != platform::OpenStatus::kRead) return loaded;
  bytes_ = RecordHeader();
  for (const Installation& installation : history_.installations) {
    FormatInstallation(installation, bytes_);
  }
  return result;
}

bool RecordForAppending::Repeats(const Installation& installation) const {
  if (history_.installations.empty()) return false;
  const Installation& last = history_.installations.back();
  if (last.package != installation.package) return false;
  // What the last installation left, however it got there, and whether it listed the title.
  std::unordered_set<LineLeft, LineLeftHash> left;
  bool title = false;
  for (const RecordEvent& event : last.events) {
    if (event.IsLine()) left.insert({event.file, event.group, event.line});
    title = title || event.IsTitle();
  }
  for (const RecordEvent& event : installation.events) {
    if (event.kind == EventKind::kTitleFound && title) continue;
    if (event.kind != EventKind::kFound) return false;  // it changed something
    if (!left.contains({event.file, event.group, event.line})) return false;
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

}  // namespace fx
