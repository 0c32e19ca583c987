/*
 * Records one installation while it runs: each call appends events to the only installation in
 * record_, storing package, group and line texts in the record's text store, which the events'
 * views point into. Entry folds repeated touches of one line into a single event through lines_,
 * which maps a line key to that event's index. Of then copies out the events about the files that
 * were actually written, in the order they were recorded.
 */
#include "record/installation_recorder.h"

#include <optional>
#include <vector>

#include "effects/merge_index.h"

namespace fx {
InstallationRecorder::InstallationRecorder(std::string_view package) {
  record_.installations.push_back({record_.text.Add(package), {}});
}

void InstallationRecorder::FileCreated(RecordFileIndex file) {
  record_.installations[0].events.push_back({EventKind::kFileCreated, file, {}, {}, {}});
}

void InstallationRecorder::Entry(const EffectCategory& category, const EntryReport& report) {
  const MergeReport& merge = report.merge;
  std::optional<std::string_view> before;
  // The outcome picks what the line held before: nothing for a new section or appended line, the
  // old line when overwritten, and the entry's own line when it was already present.
  switch (merge.outcome) {
    case MergeOutcome::kSectionCreated:
    case MergeOutcome::kLineAppended:
      break;
    case MergeOutcome::kLineOverwritten:
      before = merge.oldLine;
      break;
    case MergeOutcome::kAlreadyPresent:
      before = report.entry.line;
      break;
    case MergeOutcome::kIgnoredNoGroup:
    case MergeOutcome::kIgnoredEmptyLine:
    case MergeOutcome::kListUnreadable:
      return;
  }
  std::vector<RecordEvent>& events = record_.installations[0].events;
  const auto file = static_cast<RecordFileIndex>(category.row);
  const std::string_view group = record_.text.Add(report.entry.group);
  const std::string_view line = record_.text.Add(report.entry.line);
  if (merge.outcome == MergeOutcome::kSectionCreated) {
    events.push_back({EventKind::kSectionCreated, file, group, {}, {}});
  }
  // A later entry with the same file, group and line key finds the first entry's event index here
  // instead of adding another event.
  const auto [known, added] = lines_.try_emplace(LineKeyOf(file, group, line), events.size());
  if (added) {
    if (before) before = record_.text.Add(*before);
    events.push_back(LineEvent(file, group, before, line));
  } else {
    // The same line again: it keeps what the first entry found and takes the last one's text.
    RecordEvent& event = events[known->second];
    event = LineEvent(file, group, event.Before(), line);
  }
}

void InstallationRecorder::Title(TitleOutcome outcome) {
  if (outcome == TitleOutcome::kUnreadable) return;
  record_.installations[0].events.push_back(
      {outcome == TitleOutcome::kAdded ? EventKind::kTitleAdded : EventKind::kTitleFound,
       kTitleFileIndex,
       {},
       {},
       {}});
}

Installation InstallationRecorder::Of(ChangeMask files) const {
  Installation installation{record_.installations[0].package, {}};
  for (const RecordEvent& event : record_.installations[0].events) {
    // Keeps only the events whose file's bit is in files, so nothing is recorded about a file that
    // was not written.
    if (files & RecordFileBit(event.file)) installation.events.push_back(event);
  }
  return installation;
}

}  // namespace fx
