// The seven effect categories, and how one package entry is merged into a category's list.
//
// An entry is "group>line". The group names the section that receives the line; a line of the
// form "name:=parameters" is a named line and replaces the first line of that name in the
// section, any other line is a plain line and is added unless the section holds it already.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "effects/effect_list.h"
#include "effects/host_files.h"
#include "platform/file.h"

namespace fx {

struct EffectCategory {
  std::size_t row;            // position in kEffectCategories, and in kHostFiles
  std::string_view key;       // the key in the package section
  std::string_view listFile;  // the list file's name in the app directory
  ChangeMask changeBit;
};

// The first kCategoryCount rows of kHostFiles, as the merge uses them: in this order entries are
// dispatched and lists are written back.
inline constexpr std::array<EffectCategory, kCategoryCount> kEffectCategories = [] {
  std::array<EffectCategory, kCategoryCount> categories{};
  for (std::size_t row = 0; row < kCategoryCount; ++row) {
    const HostFile& file = kHostFiles[row];
    categories[row] = {row, file.key, file.name, file.changeBit};
  }
  return categories;
}();

// The category whose list is the host file of index file, one of the first kCategoryCount.
constexpr const EffectCategory& CategoryOf(HostFileIndex file) {
  return kEffectCategories[file];
}

// The position of the first section of each name in list.
std::unordered_map<std::string_view, std::uint32_t> FirstSectionsByName(const EffectList& list);

// What merging did with an entry.
enum class MergeOutcome {
  kIgnoredNoGroup,    // nothing before ">", or no ">" at all
  kIgnoredEmptyLine,  // nothing after ">"
  kSectionCreated,    // a new section "+group" holding the line, at the end of the list
  kLineAppended,      // the line added at the end of the group's section
  kLineOverwritten,   // the first line of the same name replaced in place
  kAlreadyPresent,    // the section holds the plain line already; nothing changed
  kListUnreadable,    // the list file could not be read, so the entry was dropped
};

struct ParsedEntry {
  std::string group;  // before the first ">", trimmed; empty without ">"
  std::string name;   // the line up to its first ":=" (not trimmed); empty for a plain line
  std::string line;   // after the first ">" (the whole entry without one), trimmed
};

ParsedEntry ParseEffectEntry(std::string_view entry);

// What merging did with an entry, and where.
struct MergeReport {
  MergeOutcome outcome = MergeOutcome::kIgnoredNoGroup;
  std::size_t line = 0;  // the line's position in its section (the header is 0)
  std::string oldLine;   // kLineOverwritten: the text that was replaced
};

// Merges one parsed entry into list: the first section named group receives it (a new one
// is appended when there is none); a named line overwrites the first line that begins with
// name ":=", the section's header line included; a plain line is appended unless a line of the
// section, the header included, equals it. An empty group or line changes nothing.
MergeReport MergeEffectEntry(EffectList& list, std::string_view group, std::string_view name,
                             std::string_view line);

// A category's list as a run holds it: read from its file at the category's first entry.
struct CategoryList {
  EffectList list;
  std::optional<LoadResult> load;  // how its file was read; nothing before the first entry

  bool Unreadable() const { return load && load->status == platform::OpenStatus::kFailed; }
};

// What became of one entry of a category.
struct EntryReport {
  ParsedEntry entry;
  MergeReport merge;
};

class HostLists;

// Hands one entry to the list of category in lists, which reads the list file at the
// category's first entry. A list file that exists but cannot be read is left alone for the rest
// of the run: its entries are dropped (kListUnreadable), so that the file is never rewritten
// with only the new sections.
EntryReport AddCategoryEntry(HostLists& lists, const EffectCategory& category,
                             std::string_view entry);

}  // namespace fx
