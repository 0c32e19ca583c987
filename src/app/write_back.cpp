#include "app/write_back.h"

#include "app/problems.h"
#include "effects/effect_list.h"
#include "effects/title_list.h"
#include "platform/file.h"
#include "record/install_record.h"

namespace fx {
namespace {

PlannedWrite WriteOf(const HostFile& file) {
  return {std::string(file.name), file.changeBit,
          file.index == kTitleListIndex ? nullptr : &CategoryOf(file.index)};
}

}  // namespace

std::optional<PlannedWrite> ListWriteBack(const HostLists& lists, const EffectCategory& category) {
  if (lists.Held(category).list.sections.empty()) return std::nullopt;
  return WriteOf(kHostFiles[category.row]);
}

std::optional<PlannedWrite> TitleWriteBack(const HostLists& lists) {
  if (lists.HeldTitles().lines.empty()) return std::nullopt;
  return WriteOf(kHostFiles[kTitleListIndex]);
}

std::vector<PlannedWrite> PlanWriteBack(const HostLists& lists) {
  std::vector<PlannedWrite> plan;
  for (const EffectCategory& category : kEffectCategories) {
    if (auto write = ListWriteBack(lists, category)) plan.push_back(std::move(*write));
  }
  if (auto write = TitleWriteBack(lists)) plan.push_back(std::move(*write));
  return plan;
}

std::vector<PlannedWrite> FilesOf(ChangeMask mask) {
  std::vector<PlannedWrite> files;
  for (const HostFile& file : kHostFiles) {
    if (mask & file.changeBit) files.push_back(WriteOf(file));
  }
  return files;
}

std::vector<std::string> WritableFileNames() {
  std::vector<std::string> names;
  for (const HostFile& file : kHostFiles) names.emplace_back(file.name);
  names.emplace_back(kInstallRecordFile);
  return names;
}

void StagedWriteBack::Write(const PlannedWrite& write, const HostLists& lists) {
  const std::string path = lists.PathOf(write.fileName);
  const SaveResult saved = write.category
                               ? SaveEffectList(lists.Held(*write.category).list, path, &queue_)
                               : SaveTitleList(lists.HeldTitles(), path, &queue_);
  written_.push_back({path, write.bit, saved.ok, saved.ok ? std::string() : saved.reason});
}

void StagedWriteBack::WriteList(HostLists& lists, const EffectCategory& category) {
  const std::optional<PlannedWrite> write = ListWriteBack(lists, category);
  if (!write) return;
  Write(*write, lists);
  lists.Release(category);
}

void StagedWriteBack::WriteTitleList(const HostLists& lists) {
  if (const std::optional<PlannedWrite> write = TitleWriteBack(lists)) Write(*write, lists);
}

ChangeMask StagedWriteBack::Staged() const {
  ChangeMask staged = 0;
  for (const Written& file : written_) {
    if (file.queued) staged |= file.bit;
  }
  return staged;
}

void StagedWriteBack::Abandon() {
  queue_.Abandon();
  written_.clear();
}

WriteBackResult StagedWriteBack::Finish(const Speech& say) {
  WriteBackResult result;
  const std::vector<platform::ReplacementQueue::Outcome> outcomes = queue_.Commit();
  auto outcome = outcomes.begin();
  for (Written& file : written_) {
    if (file.queued && !outcome->ok) file.failure = outcome->reason;
    if (file.queued) ++outcome;
    result.mask |= file.bit;
    if (file.failure.empty()) {
      result.written |= file.bit;
    } else {
      result.failures.push_back(problem::CannotWrite(say, file.path, file.failure));
    }
  }
  written_.clear();
  return result;
}

WriteBackResult WriteBack(const Speech& say, const std::vector<PlannedWrite>& plan,
                          const HostLists& lists, ChangeMask deleted) {
  StagedWriteBack writeBack;
  for (const PlannedWrite& write : plan) writeBack.Write(write, lists);
  WriteBackResult result = writeBack.Finish(say);
  DeleteFiles(say, deleted, lists, result);
  return result;
}

std::optional<std::string> WriteRecordAfterRemoval(const Speech& say, InstallRecord& record,
                                                   const std::vector<bool>& removed,
                                                   const RemovalPlan& plan, ChangeMask written,
                                                   const std::string& path) {
  const ChangeMask notDone = plan.unreadable | ((plan.changed | plan.deleted) & ~written);
  UpdateRecordAfterRemoval(record, removed, plan, ~notDone);
  std::string reason;
  if (record.installations.empty()) {
    if (!platform::RemoveFile(path, reason)) return problem::CannotDelete(say, path, reason);
  } else if (const SaveResult saved = SaveInstallRecord(record, path); !saved.ok) {
    return problem::CannotWrite(say, path, saved.reason);
  }
  return std::nullopt;
}

void DeleteFiles(const Speech& say, ChangeMask deleted, const HostLists& lists,
                 WriteBackResult& result) {
  for (const PlannedWrite& file : FilesOf(deleted)) {
    const std::string path = lists.PathOf(file.fileName);
    std::string reason;
    result.mask |= file.bit;
    if (platform::RemoveFile(path, reason)) {
      result.written |= file.bit;
    } else {
      result.failures.push_back(problem::CannotDelete(say, path, reason));
    }
  }
}

}  // namespace fx
