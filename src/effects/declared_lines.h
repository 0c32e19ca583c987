// The lines a package's section declares, each by what an installation finds it by in its
// section: a line "name:=parameters" by its list, group and name, any other line by its list,
// group and whole text; and whether the section registers the package's title. Installing a
// package again takes out what its earlier installations put there and this no longer holds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>

namespace fx {

class DeclaredLines {
 public:
  // Declares line of group in the list of the category in row categoryRow.
  void Add(std::size_t categoryRow, std::string_view group, std::string_view line);
  void AddTitle() { title_ = true; }

  // Whether a line of that list and group with line's key is declared.
  bool Declares(std::size_t categoryRow, std::string_view group, std::string_view line) const;
  bool DeclaresTitle() const { return title_; }

  // Nothing at all: no line and no title.
  bool Empty() const { return keys_.empty() && !title_; }

 private:
  std::unordered_set<std::string> keys_;  // LineKeyOf() of each line
  bool title_ = false;
};

}  // namespace fx
