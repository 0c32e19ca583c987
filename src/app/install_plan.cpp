/*
 * Works out the parts of an installation that fxinstall and fxcheck share: the recorder of what
 * the merge did, the mask of files it writes, and what installing again takes out.
 * PlanInstallingAgain combines them into the set of files written.
 */
#include "app/install_plan.h"

namespace fx {

InstallationRecorder RecorderOf(const std::string& packageName, const DispatchReport& dispatched,
                                const HostLists& lists) {
  InstallationRecorder recorder(packageName);
  for (const DispatchReport::Item& item : dispatched.items) {
    recorder.Entry(*item.category, item.report);
  }
  for (const EffectCategory& category : kEffectCategories) {
    const std::optional<LoadResult>& load = lists.Held(category).load;
    // Only a list that was missing is recorded as created; one that was read, or failed, is not.
    if (load && load->status == platform::OpenStatus::kMissing) {
      recorder.FileCreated(static_cast<RecordFileIndex>(category.row));
    }
  }
  if (dispatched.title) {
    // TitlesLoad is dereferenced only when dispatch produced a title outcome.
    if (lists.TitlesLoad()->status == platform::OpenStatus::kMissing) {
      recorder.FileCreated(kTitleFileIndex);
    }
    recorder.Title(*dispatched.title);
  }
  return recorder;
}

ChangeMask MaskOf(const std::vector<PlannedWrite>& plan) {
  ChangeMask mask = 0;
  for (const PlannedWrite& write : plan) mask |= write.bit;
  return mask;
}

InstallingAgain PlanInstallingAgain(InstallRecord& record, const std::string& packageName,
                                    const DeclaredLines& declared, const DispatchReport& dispatched,
                                    HostLists& lists, bool everyStep) {
  // The merge's files and what it recorded, before the taking out reads any other list.
  InstallingAgain again{
      RecorderOf(packageName, dispatched, lists), {}, MaskOf(PlanWriteBack(lists)), 0};
  again.upgrade = PlanUpgrade(record, packageName, declared, again.recorder.Of(again.installed),
                              lists, everyStep);
  const RemovalPlan& removal = again.upgrade.removal;
  // For example installed 0b011, changed 0b100 and deleted 0b001 give written 0b110: a deleted
  // file is never also written back.
  again.written = (again.installed | removal.changed) & ~removal.deleted;
  return again;
}

}  // namespace fx
