/*
 * Turns a package's section table into the entries a dispatch would merge, walking
 * kEffectCategories in order and keeping only entries with both a group and a line, plus whether
 * the section registers a title; Lines() hands the same entries, keyed by category row, to
 * DeclaredLines.
 */
#include "package/declaration.h"

namespace fx {

DeclaredLines PackageDeclaration::Lines() const {
  DeclaredLines declared;
  for (const auto& [category, entry] : entries)
    declared.Add(category->row, entry.group, entry.line);
  if (title) declared.AddTitle();
  return declared;
}

PackageDeclaration DeclarationOf(const std::string& name, const PackageTable& table) {
  PackageDeclaration declaration{name, {}, RegistersTitle(table)};
  for (const EffectCategory& category : kEffectCategories) {
    for (const std::string& item : EntriesOf(table, category)) {
      ParsedEntry entry = ParseEffectEntry(item);
      // What the merge ignores declares nothing.
      if (!entry.group.empty() && !entry.line.empty()) {
        declaration.entries.emplace_back(&category, std::move(entry));
      }
    }
  }
  return declaration;
}

}  // namespace fx
