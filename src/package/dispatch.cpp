/*
 * Dispatches a package section one category per Next() call, in kEffectCategories order, and
 * registers the title on the call after the last category; DispatchPackageSection simply drives
 * Next() until it returns null.
 */
#include "package/dispatch.h"

#include <utility>

namespace fx {

const EffectCategory* SectionDispatch::Next() {
  if (next_ > kEffectCategories.size()) return nullptr;
  // The title step: next_ moves past the count first, so every later call returns null at once and
  // the title is registered at most once.
  if (next_ == kEffectCategories.size()) {
    ++next_;
    if (RegistersTitle(section_.table)) {
      TitleList* titles = lists_.Titles();
      report_.title =
          titles ? RegisterTitlePackage(*titles, packageName_) : TitleOutcome::kUnreadable;
    }
    return nullptr;
  }
  const EffectCategory& category = kEffectCategories[next_++];
  for (std::string& item : EntriesOf(section_.table, category)) {
    EntryReport entry = AddCategoryEntry(lists_, category, item);
    report_.items.push_back({&category, std::move(item), std::move(entry)});
  }
  return &category;
}

DispatchReport DispatchPackageSection(const PackageSection& section, const std::string& packageName,
                                      HostLists& lists) {
  SectionDispatch dispatch(section, packageName, lists);
  while (dispatch.Next() != nullptr) {
  }
  return dispatch.Report();
}

}  // namespace fx
