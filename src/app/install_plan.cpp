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
    if (load && load->status == platform::OpenStatus::kMissing) {
      recorder.FileCreated(static_cast<RecordFileIndex>(category.row));
    }
  }
  if (dispatched.title) {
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

}  // namespace fx
