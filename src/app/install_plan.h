// What an installation does, worked out once for fxinstall and fxcheck alike, so that fxcheck's
// plan is what the installer runs.
#pragma once

#include <string>
#include <vector>

#include "app/write_back.h"
#include "effects/host_lists.h"
#include "package/dispatch.h"
#include "record/installation_recorder.h"

namespace fx {

// What the installation recorded in dispatched did, for the record: every entry that was
// merged, and the files that were missing. Call it before anything else reads a list.
InstallationRecorder RecorderOf(const std::string& packageName, const DispatchReport& dispatched,
                                const HostLists& lists);

// The bits of the files in plan.
ChangeMask MaskOf(const std::vector<PlannedWrite>& plan);

}  // namespace fx
