#include "package/package_section.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "common/narrow_string.h"
#include "effects/effect_category.h"
#include "effects/list_file.h"
#include "effects/title_list.h"
#include "package/split.h"
#include "platform/text_file.h"

namespace fx {
namespace {

// One line of the config file, split as the rules in package_section.h read it: the one reader
// of its lines, for a single package's section and for all of them alike.
struct ConfigLine {
  std::string_view text;  // the line, trimmed
  // It starts with "[": it ends the section before it, and opens one when it is "[name]".
  bool startsSection = false;
  std::optional<std::string_view> sectionName;
  // Any other line: whether it holds a "=", and what stands before the first one and after it,
  // each trimmed (the key is empty without "=").
  bool hasEquals = false;
  std::string_view key;
  std::string_view value;
};

ConfigLine ReadConfigLine(std::string_view line) {
  ConfigLine read;
  read.text = Trim(line);
  if (!read.text.empty() && read.text[0] == '[') {
    read.startsSection = true;
    if (read.text.size() >= 2 && read.text.back() == ']') {
      read.sectionName = read.text.substr(1, read.text.size() - 2);
    }
    return read;
  }
  const size_t equals = read.text.find('=');
  if (equals == std::string_view::npos) return read;
  read.hasEquals = true;
  read.key = Trim(read.text.substr(0, equals));
  read.value = Trim(read.text.substr(equals + 1));
  return read;
}

}  // namespace

std::string SectionHeaderOf(const std::string& packageName) {
  return "[" + packageName + "]";
}

PackageSection ReadPackageSection(const std::string& path, const std::string& packageName) {
  PackageSection section;
  platform::TextFileReader file;
  section.load = ReadWholeFile(file, path);
  if (section.load.status != platform::OpenStatus::kRead) return section;

  std::string_view line;
  std::size_t number = 0;
  while (!section.found && file.ReadLine(line)) {
    ++number;
    section.found = ReadConfigLine(line).sectionName == packageName;
  }
  section.headerLine = section.found ? number : 0;
  while (section.found && file.ReadLine(line)) {
    const ConfigLine read = ReadConfigLine(line);
    if (read.startsSection) break;
    BodyLine& body = section.body.emplace_back();
    body.number = ++number;
    body.text = read.text;
    // A comment with "=" gives a key starting with "#", which no rule looks up.
    const bool firstOfKey =
        !read.key.empty() && section.table.try_emplace(std::string(read.key), read.value).second;
    if (read.text.empty()) {
      body.effect = BodyLine::Effect::kBlank;
    } else if (read.text[0] == '#') {
      body.effect = BodyLine::Effect::kComment;
    } else if (!read.hasEquals) {
      body.effect = BodyLine::Effect::kNoEquals;
    } else if (read.key.empty()) {
      body.effect = BodyLine::Effect::kEmptyKey;
    } else {
      body.key = read.key;
      body.effect = firstOfKey ? BodyLine::Effect::kKey : BodyLine::Effect::kRepeatedKey;
    }
  }
  return section;
}

ConfigSections ReadEverySection(const std::string& path) {
  ConfigSections config;
  platform::TextFileReader file;
  config.load = ReadWholeFile(file, path);
  if (config.load.status != platform::OpenStatus::kRead) return config;
  PackageTable* open = nullptr;  // the table of the section being read, if any
  std::string_view line;
  while (file.ReadLine(line)) {
    const ConfigLine read = ReadConfigLine(line);
    if (read.startsSection) {
      open = nullptr;
      if (!read.sectionName) continue;
      const std::string name(*read.sectionName);
      const bool known = std::any_of(config.sections.begin(), config.sections.end(),
                                     [&](const auto& section) { return section.first == name; });
      if (!known) open = &config.sections.emplace_back(name, PackageTable()).second;
      continue;
    }
    if (open != nullptr && !read.key.empty()) {
      open->try_emplace(std::string(read.key), read.value);
    }
  }
  return config;
}

std::vector<std::string> EntriesOf(const PackageTable& table, const EffectCategory& category) {
  std::vector<std::string> items;
  const auto value = table.find(std::string(category.key));
  if (value != table.end()) SplitByDelimiter(value->second, ";", items);
  return items;
}

bool RegistersTitle(const PackageTable& table) {
  const auto dir = table.find(std::string(kTitleKey));
  return dir != table.end() && dir->second == kTitleValue;
}

}  // namespace fx
