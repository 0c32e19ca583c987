#include "record/upgrade.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

namespace fx {
namespace {

// Whether declared no longer declares what event is about (a line, or the title).
bool Undeclared(const RecordEvent& event, const DeclaredLines& declared) {
  if (event.IsLine()) return !declared.Declares(event.file, event.group, event.line);
  return event.IsTitle() && !declared.DeclaresTitle();
}

// The part of installation taken out and the part kept, in this order; one of them may be
// empty. A creation goes with the part taken out when only that part is about what it
// created: a file, by any line or title of it; a section, by its lines.
std::pair<Installation, Installation> Split(const Installation& installation,
                                            const DeclaredLines& declared) {
  // For each file and each section of the installation's lines: whether lines of the part taken
  // out are about it, and lines of the part kept.
  struct Parts {
    bool taken = false;
    bool kept = false;
  };
  std::array<Parts, kRecordFileCount> files{};
  std::map<std::pair<RecordFileIndex, std::string_view>, Parts> sections;
  const auto isCreation = [](const RecordEvent& e) {
    return e.kind == EventKind::kFileCreated || e.kind == EventKind::kSectionCreated;
  };
  for (const RecordEvent& event : installation.events) {
    if (isCreation(event)) continue;
    const bool out = Undeclared(event, declared);
    (out ? files[event.file].taken : files[event.file].kept) = true;
    if (event.IsLine()) {
      Parts& section = sections[{event.file, event.group}];
      (out ? section.taken : section.kept) = true;
    }
  }
  Installation taken{installation.package, {}};
  Installation kept{installation.package, {}};
  for (const RecordEvent& event : installation.events) {
    bool out = Undeclared(event, declared);
    if (isCreation(event)) {
      Parts parts;
      if (event.kind == EventKind::kFileCreated) {
        parts = files[event.file];
      } else if (const auto found = sections.find({event.file, event.group});
                 found != sections.end()) {
        parts = found->second;
      }
      out = parts.taken && !parts.kept;
    }
    (out ? taken : kept).events.push_back(event);
  }
  return {std::move(taken), std::move(kept)};
}

}  // namespace

bool TakesOut(const InstallRecord& record, std::string_view package,
              const DeclaredLines& declared) {
  if (declared.Empty()) return false;
  return std::any_of(
      record.installations.begin(), record.installations.end(), [&](const Installation& i) {
        return i.package == package &&
               std::any_of(i.events.begin(), i.events.end(),
                           [&](const RecordEvent& event) { return Undeclared(event, declared); });
      });
}

UpgradePlan PlanUpgrade(InstallRecord& record, std::string_view package,
                        const DeclaredLines& declared, Installation latest, HostLists& lists,
                        bool everyStep) {
  std::vector<Installation> split;
  std::vector<bool> takenOut;
  for (Installation& installation : record.installations) {
    if (installation.package != package) {
      split.push_back(std::move(installation));
      takenOut.push_back(false);
      continue;
    }
    auto [taken, kept] = Split(installation, declared);
    if (!taken.events.empty()) {
      split.push_back(std::move(taken));
      takenOut.push_back(true);
    }
    if (!kept.events.empty()) {
      split.push_back(std::move(kept));
      takenOut.push_back(false);
    }
  }
  split.push_back(std::move(latest));
  takenOut.push_back(false);
  record.installations = std::move(split);
  // Nothing taken out plans nothing.
  return {takenOut, PlanRemoval(record, takenOut, package, lists, everyStep)};
}

}  // namespace fx
