#include "effects/declared_lines.h"

#include "effects/merge_index.h"

namespace fx {

void DeclaredLines::Add(std::size_t categoryRow, std::string_view group, std::string_view line) {
  keys_.insert(Key(categoryRow, group, line));
}

bool DeclaredLines::Declares(std::size_t categoryRow, std::string_view group,
                             std::string_view line) const {
  return keys_.contains(Key(categoryRow, group, line));
}

// The row, the group's length and the group, whether the line is named, and its key: no two
// different keys give the same bytes, whatever the group and the line hold.
std::string DeclaredLines::Key(std::size_t categoryRow, std::string_view group,
                               std::string_view line) {
  bool named = false;
  const std::string_view key = KeyOfLine(line, named);
  std::string bytes;
  bytes.reserve(group.size() + key.size() + 8);
  bytes += static_cast<char>(categoryRow);
  bytes += std::to_string(group.size());
  bytes += ':';
  bytes += group;
  bytes += named ? 'n' : 'p';
  bytes += key;
  return bytes;
}

}  // namespace fx
