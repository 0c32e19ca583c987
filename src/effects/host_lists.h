// The list files of one host directory as a run holds them: the seven category lists and the
// title list, each with how its file was read. A list is read from its file in the directory at
// its first use, here and nowhere else; nothing is read before it is needed.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "effects/effect_category.h"
#include "effects/title_list.h"
#include "platform/file.h"
#include "platform/path.h"

namespace fx {

class HostLists {
 public:
  explicit HostLists(std::string directory) : directory_(std::move(directory)) {}

  // The path of fileName (a list's, the title list's or the record's) in the directory.
  std::string PathOf(std::string_view fileName) const {
    return platform::PathIn(directory_, fileName);
  }

  // The list of category, read from its file at its first use. A file that exists but cannot
  // be read leaves the list empty and CategoryList::Unreadable() true.
  CategoryList& List(const EffectCategory& category) {
    CategoryList& list = categories[category.row];
    if (!list.load) list.load = LoadEffectList(list.list, PathOf(category.listFile));
    return list;
  }

  // The title list, read from "MovieTitle.txt" at its first use; null when the file exists but
  // cannot be read.
  TitleList* Titles() {
    if (!titlesLoad) titlesLoad = LoadTitleList(titles, PathOf(kTitleListFile));
    return titlesLoad->status == platform::OpenStatus::kFailed ? nullptr : &titles;
  }

  // The lists as they are, read or not: categories[category.row], and whether the title list
  // was read (titlesLoad) and how.
  std::array<CategoryList, kCategoryCount> categories;
  TitleList titles;
  std::optional<LoadResult> titlesLoad;

 private:
  std::string directory_;
};

}  // namespace fx
