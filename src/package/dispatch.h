// Dispatching a package's section: each entry to the list of its category, and the package to
// the title list when the section asks for it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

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

// Dispatches a section that was read, one category at a time in the order of
// kEffectCategories (each entry merged into the category's list in lists, which reads its file
// at the first entry), then the title: the package is registered in the title list when the
// section's "Dir" is "MovieTitle" (a title file that exists but cannot be read is left alone,
// TitleOutcome::kUnreadable). Each call of Next() hands the category just dispatched to its
// caller, which may write its list and free it before the next one is read; the report copies
// what it needs and stays valid when a list is freed.
class SectionDispatch {
 public:
  SectionDispatch(const PackageSection& section, const std::string& packageName, HostLists& lists)
      : section_(section), packageName_(packageName), lists_(lists) {}

  // Dispatches the next category and returns it; after the last one, dispatches the title and
  // returns null.
  const EffectCategory* Next();

  const DispatchReport& Report() const { return report_; }

 private:
  const PackageSection& section_;
  std::string packageName_;
  HostLists& lists_;
  std::size_t next_ = 0;
  DispatchReport report_;
};

// The whole of a SectionDispatch at once.
DispatchReport DispatchPackageSection(const PackageSection& section, const std::string& packageName,
                                      HostLists& lists);

}  // namespace fx
