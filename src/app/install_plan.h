// What an installation does, worked out once for fxinstall and fxcheck alike, so that fxcheck's
// plan is what the installer runs.
#pragma once

#include <string>
#include <vector>

#include "app/write_back.h"
#include "effects/host_lists.h"
#include "package/dispatch.h"
#include "record/installation_recorder.h"
#include "record/upgrade.h"

namespace fx {

// What the installation recorded in dispatched did, for the record: every entry that was
// merged, and the files that were missing. Call it before anything else reads a list.
InstallationRecorder RecorderOf(const std::string& packageName, const DispatchReport& dispatched,
                                const HostLists& lists);

// The bits of the files in plan.
ChangeMask MaskOf(const std::vector<PlannedWrite>& plan);

// What installing packageName again takes out (record/upgrade.h), once its section, which
// declares declared, was dispatched into lists (dispatched): record becomes the record as
// split, with the new installation last.
struct InstallingAgain {
  InstallationRecorder recorder;  // the new installation; record views its texts
  UpgradePlan upgrade;
  ChangeMask installed = 0;  // the files the merge writes back
  ChangeMask written = 0;    // those and the files the taking out changed, less those it deletes
};
InstallingAgain PlanInstallingAgain(InstallRecord& record, const std::string& packageName,
                                    const DeclaredLines& declared, const DispatchReport& dispatched,
                                    HostLists& lists, bool everyStep);

}  // namespace fx
