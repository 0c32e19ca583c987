#include "package/dispatch.h"

#include <utility>

namespace fx {

void DispatchCategory(const PackageSection& section, const EffectCategory& category,
                      HostLists& lists, DispatchReport& report) {
  for (std::string& item : EntriesOf(section.table, category)) {
    EntryReport entry = AddCategoryEntry(lists, category, item);
    report.items.push_back({&category, std::move(item), std::move(entry)});
  }
}

void DispatchTitle(const PackageSection& section, const std::string& packageName, HostLists& lists,
                   DispatchReport& report) {
  if (!RegistersTitle(section.table)) return;
  TitleList* titles = lists.Titles();
  report.title = titles ? RegisterTitlePackage(*titles, packageName) : TitleOutcome::kUnreadable;
}

DeclaredLines DeclaredLinesOf(const PackageTable& table) {
  DeclaredLines declared;
  for (const EffectCategory& category : kEffectCategories) {
    for (const std::string& item : EntriesOf(table, category)) {
      const ParsedEntry entry = ParseEffectEntry(item);
      if (!entry.group.empty() && !entry.line.empty()) {
        declared.Add(category.row, entry.group, entry.line);
      }
    }
  }
  if (RegistersTitle(table)) declared.AddTitle();
  return declared;
}

DispatchReport DispatchPackageSection(const PackageSection& section, const std::string& packageName,
                                      HostLists& lists) {
  DispatchReport report;
  for (const EffectCategory& category : kEffectCategories) {
    DispatchCategory(section, category, lists, report);
  }
  DispatchTitle(section, packageName, lists, report);
  return report;
}

}  // namespace fx
