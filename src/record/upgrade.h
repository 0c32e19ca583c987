// Installing a package again, at a new version say: what its earlier installations put in the
// lists and its section no longer declares is taken out.
//
// The merge runs as for any installation. Each earlier installation of the package is then
// split in two: the part about lines (and the title) that the section still declares, and the
// part about the others, which is taken out exactly as a removal takes out a package
// (removal.h): a line goes, or gets back the text it had, or keeps the text that a later
// installation of another package left; a line another installation relies on stays; a
// section or file that only the part taken out kept goes when it is empty. A section or file
// that the part taken out created is the part kept's, or the next installation's that touched
// it, when one of them did. Afterwards the lists are what they would be had every earlier
// installation of the package declared only what its section declares now.
#pragma once

#include <string_view>
#include <vector>

#include "effects/declared_lines.h"
#include "effects/host_lists.h"
#include "record/install_record.h"
#include "record/removal.h"

namespace fx {

// Whether an installation of package in record touched a line, or registered the title, that
// declared no longer declares. A section that declares nothing at all takes nothing out: a
// setup that failed to write it must not take a package out of the lists.
bool TakesOut(const InstallRecord& record, std::string_view package, const DeclaredLines& declared);

struct UpgradePlan {
  // By installation of the record as split: the parts that are taken out.
  std::vector<bool> takenOut;
  RemovalPlan removal;  // of those parts, on the lists
};

// Splits every earlier installation of package in record whose lines declared does not all
// declare, the part taken out first, appends latest (the installation that just merged
// declared into lists), and plans taking out those parts on lists, as PlanRemoval() does.
// UpdateRecordAfterRemoval() with the plan's takenOut then makes record the record after the
// installation.
UpgradePlan PlanUpgrade(InstallRecord& record, std::string_view package,
                        const DeclaredLines& declared, Installation latest, HostLists& lists,
                        bool everyStep = true);

}  // namespace fx
