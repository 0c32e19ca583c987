#include "app/installation_list.h"

#include <array>
#include <cstddef>

#include "app/check.h"
#include "app/problems.h"
#include "effects/effect_category.h"
#include "effects/title_list.h"
#include "platform/path.h"
#include "record/install_record.h"

namespace fx {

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

}  // namespace fx
