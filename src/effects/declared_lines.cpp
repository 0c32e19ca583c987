#include "effects/declared_lines.h"

#include "effects/merge_index.h"

namespace fx {

void DeclaredLines::Add(std::size_t categoryRow, std::string_view group, std::string_view line) {
  keys_.insert(LineKeyOf(categoryRow, group, line));
}

bool DeclaredLines::Declares(std::size_t categoryRow, std::string_view group,
                             std::string_view line) const {
  return keys_.contains(LineKeyOf(categoryRow, group, line));
}

}  // namespace fx
