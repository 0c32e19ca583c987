#include "app/installation_list.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/check.h"
#include "app/problems.h"
#include "effects/effect_category.h"
#include "effects/host_lists.h"
#include "effects/merge_index.h"
#include "effects/title_list.h"
#include "platform/path.h"
#include "record/install_record.h"

namespace fx {
namespace {

// Whether the lines that the installations left are in the lists now: the text of each line as
// the whole record left it (the last installation that touched it), against what the first
// section of its group holds (the first line of its name, or a line of its text).
class LinesInPlace {
 public:
  LinesInPlace(const InstallRecord& record, HostLists& lists) : lists_(lists) {
    for (const Installation& installation : record.installations) {
      for (const RecordEvent& event : installation.events) {
        if (event.IsLine()) left_[LineKeyOf(event.file, event.group, event.line)] = event.line;
      }
    }
  }

  // Whether a line or title event's line is as the record left it. Unknown (true) for a list
  // that cannot be read.
  bool InPlace(const RecordEvent& event, std::string_view package) {
    if (event.IsTitle()) {
      const TitleList* titles = lists_.Titles();
      return titles == nullptr ||
             std::find(titles->lines.begin(), titles->lines.end(), package) != titles->lines.end();
    }
    CategoryList& list = lists_.List(CategoryOf(event.file));
    if (list.Unreadable()) return true;
    auto& firsts = firstSections_[event.file];
    if (firsts.empty()) firsts = FirstSectionsByName(list.list);
    const auto section = firsts.find(event.group);
    if (section == firsts.end()) return false;
    const std::vector<std::string_view>& lines = list.list.sections[section->second].lines;
    const std::string_view left = left_.at(LineKeyOf(event.file, event.group, event.line));
    const std::string_view name = NameOfLine(left);
    if (name.empty()) return std::find(lines.begin(), lines.end(), left) != lines.end();
    const auto first = std::find_if(lines.begin(), lines.end(), [&](std::string_view line) {
      return NameOfLine(line) == name;
    });
    return first != lines.end() && *first == left;
  }

 private:
  HostLists& lists_;
  std::unordered_map<std::string, std::string_view> left_;  // by LineKeyOf()
  std::array<std::unordered_map<std::string_view, std::uint32_t>, kCategoryCount> firstSections_;
};

}  // namespace

int ListInstallations(const std::string& appDirectory, const Speech& say, std::ostream& out) {
  const std::string path = platform::PathIn(appDirectory, kInstallRecordFile);
  InstallRecord record;
  const LoadResult loaded = LoadInstallRecord(record, path);
  if (loaded.status == platform::OpenStatus::kFailed) {
    out << say(Text::kErrorLine, {problem::CannotRead(say, path, loaded.reason)}) << '\n';
    return kCheckFailed;
  }
  if (record.installations.empty()) {
    out << say(Text::kNoInstallation, {platform::DisplayPath(path)}) << '\n';
    return kCheckAllApplied;
  }
  out << say(Text::kInstallations,
             {std::to_string(record.installations.size()), platform::DisplayPath(path)})
      << '\n';
  HostLists lists(appDirectory);
  LinesInPlace now(record, lists);
  bool anyMissing = false;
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
          title = say(Text::kTitleRegistered);
          break;
        case EventKind::kTitleFound:
          title = say(Text::kTitleWasRegistered);
          break;
      }
    }
    std::string listsText;
    for (const EffectCategory& category : kEffectCategories) {
      const Counts& counts = files[category.row];
      if (!counts.touched) continue;
      if (!listsText.empty()) listsText += say(Text::kListSeparator);
      listsText +=
          say(Text::kListLinesChanged, {category.listFile, std::to_string(counts.changed)});
      if (counts.found > 0) listsText += say(Text::kListLinesFound, {std::to_string(counts.found)});
      if (counts.sections > 0) {
        listsText += say(Text::kListSectionsCreated, {std::to_string(counts.sections)});
      }
      if (counts.created) listsText += say(Text::kListFileCreated);
    }
    if (files[kTitleFileIndex].created) title += say(Text::kTitleListCreated, {kTitleListFile});
    // Whether what it left is still there: an editor that saves its own copy of a list, or a
    // hand edit, can undo an installation without a word.
    std::size_t lines = 0;
    std::size_t missing = 0;
    for (const RecordEvent& event : installation.events) {
      if (!event.IsLine() && !event.IsTitle()) continue;
      ++lines;
      if (!now.InPlace(event, installation.package)) ++missing;
    }
    std::string state;
    if (missing > 0) {
      anyMissing = true;
      state = say(Text::kLinesMissing,
                  {std::to_string(missing), std::to_string(lines), installation.package});
    } else if (lines > 0) {
      state = say(Text::kEveryLineInPlace);
    }
    out << "  "
        << say(Text::kInstallationLine,
               {installation.package, listsText.empty() ? say(Text::kNoList) : listsText, title,
                state})
        << '\n';
  }
  for (const std::string& line : problem::FilesLeftUnread(say, lists)) {
    out << say(Text::kErrorLine, {line}) << '\n';
  }
  if (!problem::FilesLeftUnread(say, lists).empty()) return kCheckFailed;
  return anyMissing ? kCheckWarnings : kCheckAllApplied;
}

}  // namespace fx
