#include "effects/merge_index.h"

namespace fx {
std::string_view KeyOfLine(std::string_view line, bool& named) {
  const std::string_view name = NameOfLine(line);
  named = !name.empty();
  return named ? name : line;
}

std::string LineKeyOf(std::size_t list, std::string_view group, std::string_view line) {
  bool named = false;
  const std::string_view key = KeyOfLine(line, named);
  // The row, the group's length and the group, whether the line is named, and its key.
  std::string bytes;
  bytes.reserve(group.size() + key.size() + 8);
  bytes += static_cast<char>(list);
  bytes += std::to_string(group.size());
  bytes += ':';
  bytes += group;
  bytes += named ? 'n' : 'p';
  bytes += key;
  return bytes;
}

std::string_view NameOfLine(std::string_view line) {
  const std::size_t assign = line.find(":=");
  return assign == std::string_view::npos ? std::string_view() : line.substr(0, assign);
}

SectionIndex::SectionIndex(const std::vector<std::string_view>& lines) : lines_(lines) {
  table_.Reset(lines_.size());
  for (std::uint32_t i = 0; i < lines_.size(); ++i) Add(i);
}

std::uint32_t SectionIndex::Find(std::string_view key, bool named) const {
  return table_.Find(HashOfKey(key, named), [&](std::uint32_t position) {
    bool lineNamed = false;
    return KeyOfLine(lines_[position], lineNamed) == key && lineNamed == named;
  });
}

void SectionIndex::Appended() {
  Add(static_cast<std::uint32_t>(lines_.size() - 1));
}

void SectionIndex::Add(std::uint32_t position) {
  bool named = false;
  const std::string_view key = KeyOfLine(lines_[position], named);
  // Only the first line of a name can be asked for; a later one can never be the answer.
  if (named && Find(key, true) != kNone) return;
  table_.Add(HashOfKey(key, named), position);
}

}  // namespace fx
