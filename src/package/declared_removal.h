// Removing a package installed before records were kept (fxremove --from-config): what its
// section in the config declares is taken out of the lists, as far as it can be known.
//
// Takes out of the first section of their group the lines that the package's section declares,
// where a line after the section's header equals the declared line exactly (the last such
// line), and its title line when it registers as a title package. A line that another section
// of the config declares too stays (kLineStays, other naming that section); a declared line
// that is not there is kAlreadyUndone. Nothing can be restored: what the package overwrote is
// not known. A section left with its header alone (and whatever stood before it) goes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "effects/effect_category.h"
#include "effects/host_lists.h"
#include "package/declaration.h"
#include "record/removal.h"

namespace fx {

// The removal of package from lists, others being the config's other sections. The steps
// view the declarations, which must outlive them.
RemovalPlan RemoveDeclared(const PackageDeclaration& package,
                           const std::vector<PackageDeclaration>& others, HostLists& lists);

}  // namespace fx
