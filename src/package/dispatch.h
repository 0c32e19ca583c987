// Dispatching a package's section: each entry to the list of its category, and the package to
// the title list when the section asks for it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "effects/declared_lines.h"
#include "effects/effect_category.h"
#include "effects/host_lists.h"
#include "effects/title_list.h"
#include "package/package_section.h"

namespace fx {

// What dispatching a package section did.
struct DispatchReport {
  struct Item {
    const EffectCategory* category;
    std::string item;  // as split from the value, untrimmed
    EntryReport report;
  };
  std::vector<Item> items;            // in dispatch order
  std::optional<TitleOutcome> title;  // when the section registers the package
};

// Merges the entries of category's key in section, one by one, into the category's list in
// lists (AddCategoryEntry), and adds what became of each to report.
void DispatchCategory(const PackageSection& section, const EffectCategory& category,
                      HostLists& lists, DispatchReport& report);

// Registers packageName in the title list of lists (read from its file first) when the section's
// "Dir" is "MovieTitle", and says so in report. A title file that exists but cannot be read is
// left alone (TitleOutcome::kUnreadable).
void DispatchTitle(const PackageSection& section, const std::string& packageName, HostLists& lists,
                   DispatchReport& report);

// What dispatching table would merge: every entry of every category that has a group and a
// line, and the title when "Dir" is "MovieTitle".
DeclaredLines DeclaredLinesOf(const PackageTable& table);

// Acts on a section that was read: each category in the order of kEffectCategories
// (DispatchCategory), then the title (DispatchTitle). The report copies what it needs: it stays
// valid when a list is freed.
DispatchReport DispatchPackageSection(const PackageSection& section, const std::string& packageName,
                                      HostLists& lists);

}  // namespace fx
