#include "record/upgrade.h"

#include <algorithm>
#include <utility>

namespace fx {
namespace {

// Whether declared no longer declares what event is about (a line, or the title).
bool Undeclared(const RecordEvent& event, const DeclaredLines& declared) {
  if (event.IsLine()) return !declared.Declares(event.file, event.group, event.line);
  return event.IsTitle() && !declared.DeclaresTitle();
}

// Whether event is about the file or the section that creation created.
bool IsAbout(const RecordEvent& event, const RecordEvent& creation) {
  if (event.file != creation.file) return false;
  return creation.kind == EventKind::kFileCreated || event.group == creation.group;
}

// The part of installation taken out and the part kept, in this order; one of them may be
// empty. A creation goes with the part taken out when only that part is about what it
// created.
std::pair<Installation, Installation> Split(const Installation& installation,
                                            const DeclaredLines& declared) {
  Installation taken{installation.package, {}};
  Installation kept{installation.package, {}};
  const std::vector<RecordEvent>& events = installation.events;
  const auto isCreation = [](const RecordEvent& e) {
    return e.kind == EventKind::kFileCreated || e.kind == EventKind::kSectionCreated;
  };
  for (const RecordEvent& event : events) {
    bool out = Undeclared(event, declared);
    if (isCreation(event)) {
      const auto about = [&](bool undeclared) {
        return std::any_of(events.begin(), events.end(), [&](const RecordEvent& other) {
          return !isCreation(other) && IsAbout(other, event) &&
                 Undeclared(other, declared) == undeclared;
        });
      };
      out = about(true) && !about(false);
    }
    (out ? taken : kept).events.push_back(event);
  }
  return {std::move(taken), std::move(kept)};
}

}  // namespace

bool TakesOut(const InstallRecord& record, std::string_view package,
              const DeclaredLines& declared) {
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
  UpgradePlan plan;
  std::vector<Installation> split;
  std::vector<bool> takenOut;
  bool anyTaken = false;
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
      anyTaken = true;
    }
    if (!kept.events.empty()) {
      split.push_back(std::move(kept));
      takenOut.push_back(false);
    }
  }
  split.push_back(std::move(latest));
  takenOut.push_back(false);
  record.installations = std::move(split);
  if (!anyTaken) return plan;
  plan.removal = PlanRemoval(record, takenOut, package, lists, everyStep);
  plan.takenOut = std::move(takenOut);
  return plan;
}

}  // namespace fx
