#include "package/declared_removal.h"

#include <algorithm>

namespace fx {
namespace {

using Effect = RemovalStep::Effect;

// The section of another package that declares entry of category too, or null.
const PackageDeclaration* AlsoDeclaring(const std::vector<PackageDeclaration>& others,
                                        const PackageDeclaration& package,
                                        const EffectCategory* category, const ParsedEntry& entry) {
  for (const PackageDeclaration& other : others) {
    if (other.name == package.name) continue;
    const bool declares =
        std::any_of(other.entries.begin(), other.entries.end(), [&](const auto& theirs) {
          return theirs.first == category && theirs.second.group == entry.group &&
                 theirs.second.line == entry.line;
        });
    if (declares) return &other;
  }
  return nullptr;
}

// Takes out of list the last line after the header of the group's first section that equals
// the entry's line (kLineRemoved, or kAlreadyUndone when none does), and the section's header
// when nothing is left after it (sectionRemoved).
Effect TakeOutDeclaredLine(EffectList& list, const ParsedEntry& entry, bool& sectionRemoved) {
  auto& sections = list.sections;
  const auto section = std::find_if(sections.begin(), sections.end(),
                                    [&](const EffectSection& s) { return s.name == entry.group; });
  if (section == sections.end()) return Effect::kAlreadyUndone;
  std::vector<std::string_view>& lines = section->lines;
  const auto header = std::find_if(lines.begin(), lines.end(), IsSectionHeader);
  if (header == lines.end()) return Effect::kAlreadyUndone;
  const auto last = std::find(lines.rbegin(), std::make_reverse_iterator(header + 1), entry.line);
  if (last == std::make_reverse_iterator(header + 1)) return Effect::kAlreadyUndone;
  *last = {};
  sectionRemoved = TakeOutHeaderIfAlone(lines, static_cast<std::size_t>(header - lines.begin()));
  // A section with nothing left goes at once, so that a later entry of the group finds the
  // next section of its name.
  if (std::all_of(lines.begin(), lines.end(), [](std::string_view l) { return l.empty(); })) {
    sections.erase(section);
  }
  return Effect::kLineRemoved;
}

}  // namespace

RemovalPlan RemoveDeclared(const PackageDeclaration& package,
                           const std::vector<PackageDeclaration>& others, HostLists& lists) {
  RemovalPlan plan;
  for (const auto& [category, entry] : package.entries) {
    RemovalStep step;
    step.file = static_cast<RecordFileIndex>(category->row);
    step.group = entry.group;
    step.line = entry.line;
    bool sectionRemoved = false;
    if (const PackageDeclaration* other = AlsoDeclaring(others, package, category, entry)) {
      step.effect = Effect::kLineStays;
      step.other = other->name;
    } else if (CategoryList& list = lists.List(*category); list.Unreadable()) {
      step.effect = Effect::kListUnreadable;
      plan.unreadable |= category->changeBit;
    } else {
      step.effect = TakeOutDeclaredLine(list.list, entry, sectionRemoved);
      if (step.effect == Effect::kLineRemoved) plan.changed |= category->changeBit;
    }
    plan.steps.push_back(step);
    if (sectionRemoved) {
      RemovalStep& removed = plan.steps.emplace_back();
      removed.effect = Effect::kSectionRemoved;
      removed.file = step.file;
      removed.group = entry.group;
    }
  }
  for (const EffectCategory& category : kEffectCategories) {
    if (lists.Held(category).load) CompactList(lists.List(category).list);
  }
  if (package.title) {
    RemovalStep& step = plan.steps.emplace_back();
    step.file = kTitleFileIndex;
    step.effect = TakeOutTitle(lists, package.name, plan);
  }
  return plan;
}

}  // namespace fx
