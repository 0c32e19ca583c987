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
