// What a package's section declares: the entries that a dispatch would merge, each with its
// category, and whether it registers the package's title. Read once here for the removal by
// declaration (declared_removal.h) and for installing a package again (record/upgrade.h).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "effects/declared_lines.h"
#include "effects/effect_category.h"
#include "package/package_section.h"

namespace fx {

// The entries of table that have a group and a line, by category in table order, and whether
// its "Dir" is "MovieTitle".
struct PackageDeclaration {
  std::string name;
  std::vector<std::pair<const EffectCategory*, ParsedEntry>> entries;
  bool title = false;

  // The same as lines to find again in the lists.
  DeclaredLines Lines() const;
};
PackageDeclaration DeclarationOf(const std::string& name, const PackageTable& table);

}  // namespace fx
