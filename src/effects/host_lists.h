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
    CategoryList& list = categories_[category.row];
    if (!list.load) list.load = LoadEffectList(list.list, PathOf(category.listFile));
    return list;
  }

  // The title list, read from "MovieTitle.txt" at its first use; null when the file exists but
  // cannot be read.
  TitleList* Titles() {
    if (!titlesLoad_) titlesLoad_ = LoadTitleList(titles_, PathOf(kTitleListFile));
    return titlesLoad_->status == platform::OpenStatus::kFailed ? nullptr : &titles_;
  }

  // The list of category as the run holds it now, read or not (CategoryList::load says whether
  // and how): for the write-back and the reports, which never read a list.
  const CategoryList& Held(const EffectCategory& category) const {
    return categories_[category.row];
  }
  // The title list as held now, and how its file was read (nothing: it was not).
  const TitleList& HeldTitles() const { return titles_; }
  const std::optional<LoadResult>& TitlesLoad() const { return titlesLoad_; }

  // Frees the lines of the list of category once it is written; how it was read stays.
  void Release(const EffectCategory& category) { categories_[category.row].list = EffectList(); }

 private:
  std::string directory_;
  std::array<CategoryList, kCategoryCount> categories_;
  TitleList titles_;
  std::optional<LoadResult> titlesLoad_;
};

}  // namespace fx
