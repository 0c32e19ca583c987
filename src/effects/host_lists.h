// The list files of one host directory as a run holds them: the seven category lists and the
// title list, each with how its file was read. Nothing is read before it is needed.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "effects/effect_category.h"
#include "effects/title_list.h"
#include "platform/file.h"

namespace fx {

struct HostLists {
  std::array<CategoryList, kCategoryCount> categories;  // by EffectCategory::row
  TitleList titles;
  std::optional<LoadResult> titlesLoad;  // how "MovieTitle.txt" was read, once it was
};

// The list of category, read from its file in directory at its first use. A file that exists
// but cannot be read leaves the list empty and CategoryList::Unreadable() true.
inline CategoryList& LoadedList(HostLists& lists, const EffectCategory& category,
                                const std::string& directory) {
  CategoryList& list = lists.categories[category.row];
  if (!list.load) {
    list.load = LoadEffectList(list.list, platform::PathIn(directory, category.listFile));
  }
  return list;
}

// The title list, read from "MovieTitle.txt" in directory at its first use; null when the file
// exists but cannot be read.
inline TitleList* LoadedTitles(HostLists& lists, const std::string& directory) {
  if (!lists.titlesLoad) {
    lists.titlesLoad = LoadTitleList(lists.titles, platform::PathIn(directory, kTitleListFile));
  }
  return lists.titlesLoad->status == platform::OpenStatus::kFailed ? nullptr : &lists.titles;
}

}  // namespace fx
