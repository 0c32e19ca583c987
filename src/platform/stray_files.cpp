#include "platform/stray_files.h"

#include <map>
#include <set>

#include "platform/path.h"

namespace fx::platform {
namespace {

// What a stray file's name adds to its file's name: the marker, the id, and one of the suffixes.
constexpr std::string_view kMarker = ".~fx";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::string_view kBackupSuffix = ".old";

bool IsDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The stray files of one file: by replacement id, the temporary and the backup file's paths.
struct Strays {
  std::string path;
  std::map<std::string, std::pair<std::string, std::string>, std::less<>> byId;
};

// The path of stray when its maker is gone, otherwise empty.
std::string Abandoned(const std::string& stray) {
  return !stray.empty() && internal::MakerIsGone(stray) ? stray : std::string();
}

void CleanUp(const Strays& strays) {
  std::vector<std::string> abandoned;
  std::string recovery;  // what takes the missing file's place
  for (const auto& [id, files] : strays.byId) {
    const std::string temp = Abandoned(files.first);
    const std::string backup = Abandoned(files.second);
    if (!backup.empty()) recovery = temp.empty() ? backup : temp;
    abandoned.push_back(temp);
    abandoned.push_back(backup);
  }
  if (!recovery.empty() && !internal::Exists(strays.path)) {
    internal::MoveInPlace(recovery, strays.path);
  }
  for (const std::string& stray : abandoned) {
    if (!stray.empty() && internal::Exists(stray)) internal::Remove(stray);
  }
}

}  // namespace

std::string StrayPathOf(const std::string& path, unsigned long processId, int n, bool backup) {
  std::string stray = path;
  stray += kMarker;
  stray += std::to_string(processId);
  stray += '-';
  stray += std::to_string(n);
  stray += backup ? kBackupSuffix : kTemporarySuffix;
  return stray;
}

std::optional<StrayName> ParseStrayName(std::string_view name) {
  const size_t marker = name.rfind(kMarker);
  // Marker at 0: no file's name before it.
  if (marker == std::string_view::npos || marker == 0) return std::nullopt;
  const std::string_view idAndSuffix = name.substr(marker + kMarker.size());
  const bool backup = idAndSuffix.ends_with(kBackupSuffix);
  if (!backup && !idAndSuffix.ends_with(kTemporarySuffix)) return std::nullopt;
  const std::string_view suffix = backup ? kBackupSuffix : kTemporarySuffix;
  const std::string_view id = idAndSuffix.substr(0, idAndSuffix.size() - suffix.size());
  const size_t dash = id.find('-');
  if (dash == std::string_view::npos || !IsDigits(id.substr(0, dash)) ||
      !IsDigits(id.substr(dash + 1))) {
    return std::nullopt;
  }
  return StrayName{.file = name.substr(0, marker), .id = id, .backup = backup};
}

void CleanUpInterruptedReplacements(const std::vector<std::string>& paths) {
  using namespace internal;
  // The files to look after, by directory and name, so that each directory is listed once.
  std::map<std::string, std::map<std::string, Strays, std::less<>>> files;
  for (const std::string& path : paths) {
    const std::string resolved = ResolvePath(path);
    if (resolved.empty()) continue;
    const std::string name = resolved.substr(resolved.rfind(kPathSeparator) + 1);
    files[DirectoryOf(resolved)][name].path = resolved;
  }
  for (auto& [directory, byName] : files) {
    for (const std::string& name : NamesIn(directory)) {
      const std::optional<StrayName> stray = ParseStrayName(name);
      if (!stray) continue;
      const auto file = byName.find(stray->file);
      if (file == byName.end()) continue;
      auto& pair = file->second.byId[std::string(stray->id)];
      (stray->backup ? pair.second : pair.first) = directory + kPathSeparator + name;
    }
    for (const auto& [name, strays] : byName) CleanUp(strays);
  }
}

}  // namespace fx::platform
