#include "app/plan_output.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "app/check.h"
#include "app/problems.h"
#include "platform/file.h"
#include "record/install_record.h"

namespace fx {
namespace {

std::string Hex(ChangeMask mask) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", mask);
  return text;
}

// The bits of mask in ascending order, each named by what puts something into its file: the
// key, or where one value of it does, that value ("MovieTitle").
std::string BitNames(ChangeMask mask) {
  std::vector<std::pair<ChangeMask, std::string>> bits;
  for (const HostFile& file : kHostFiles) {
    bits.emplace_back(file.changeBit, std::string(file.value.empty() ? file.key : file.value));
  }
  std::sort(bits.begin(), bits.end());
  std::string names;
  for (const auto& [bit, name] : bits) {
    if (mask & bit) names += (names.empty() ? "" : " | ") + name + " " + Hex(bit);
  }
  return names;
}

// Whether the installer could write the file at path, decided by the installer's own first step
// of writing it: FileReplacement::Begin(), undone at once by Abandon(). That never changes the
// file, but for that moment it holds the file open for writing and locked (an installation
// reading it just then finds it locked), and it may create an empty temporary file beside it,
// which Abandon() removes again (or, should this process be killed in between, the next
// installation's clean-up of stray files).
bool CanBeWritten(const std::string& path, std::string& reason) {
  platform::FileReplacement replacement;
  if (!replacement.Begin(path, reason)) return false;
  replacement.Abandon();
  return true;
}

}  // namespace

void PlanOutput::Say(Level level, const std::string& line) {
  worst_ = std::max(worst_, level);
  switch (level) {
    case Level::kNote:
      out_ << line << '\n';
      break;
    case Level::kWarning:
      out_ << say_(Text::kWarningLine, {line}) << '\n';
      break;
    case Level::kError:
      out_ << say_(Text::kErrorLine, {line}) << '\n';
      break;
  }
}

void PlanOutput::SayWriteBack(const std::vector<PlannedWrite>& plan, const HostLists& lists,
                              ChangeMask deleted) {
  std::string files;
  ChangeMask mask = deleted;
  for (const PlannedWrite& write : plan) {
    // The installer keeps the bit of a file that it could not write.
    mask |= write.bit;
    const std::string path = lists.PathOf(write.fileName);
    std::string reason;
    if (!CanBeWritten(path, reason)) {
      Say(Level::kError, problem::CannotWrite(say_, path, reason));
      continue;
    }
    files += (files.empty() ? "" : ", ") + write.fileName;
  }
  Say(Level::kNote, files.empty() ? say_(Text::kWritesNothing) : say_(Text::kWrites, {files}));
  Say(Level::kNote, mask == 0 ? say_(Text::kHostNotTold)
                              : say_(Text::kHostReceives, {Hex(mask), BitNames(mask)}));
  for (const PlannedWrite& file : FilesOf(deleted)) {
    Say(Level::kNote, say_(Text::kDeletesFile, {file.fileName}));
  }
}

void PlanOutput::ExplainRemovalStep(const RemovalStep& step, std::string_view package) {
  using Effect = RemovalStep::Effect;
  // A step's line, indented under the plan's: the list file, the section and the package's line
  // ({0}, {1}, {2}), and what else the sentence names.
  const auto at = [&](Text text, std::string_view third = {}, std::string_view fourth = {}) {
    return "  " + say_(text, {RecordFileName(step.file), step.group, step.line, third, fourth});
  };
  switch (step.effect) {
    case Effect::kLineRemoved:
      Say(Level::kNote, at(Text::kStepRemoves));
      break;
    case Effect::kLineRestored:
      Say(Level::kNote, at(Text::kStepRestores, step.target));
      break;
    case Effect::kLineHandedOn:
      Say(Level::kNote, at(Text::kStepHandsOn, step.target, step.other));
      break;
    case Effect::kLineStays:
      Say(Level::kNote, at(Text::kStepStays, step.other));
      break;
    case Effect::kNothingToUndo:
      Say(Level::kNote, at(Text::kStepWasBefore));
      break;
    case Effect::kAlreadyUndone:
      Say(Level::kNote, at(Text::kStepUndone));
      break;
    case Effect::kChangedByHand:
      Say(Level::kWarning,
          at(Text::kStepChangedByHand, problem::ChangedSinceInstalled(say_, step.line, step.now)));
      break;
    case Effect::kListUnreadable:
      if (step.file == kTitleFileIndex) {
        Say(Level::kError, problem::TitleListUnreadable(say_));
      } else {
        Say(Level::kError, at(Text::kStepUnreadable));
      }
      break;
    case Effect::kSectionRemoved:
      Say(Level::kNote, at(Text::kStepRemovesSection));
      break;
    case Effect::kFileDeleted:
      break;  // said with the files written
    case Effect::kTitleRemoved:
      Say(Level::kNote, say_(Text::kTitleRemoved, {package, kTitleListFile}));
      break;
    case Effect::kTitleStays:
      Say(Level::kNote, say_(Text::kTitleStays, {package}));
      break;
  }
}

int PlanOutput::ExitCode() const {
  return worst_ == Level::kError     ? kCheckFailed
         : worst_ == Level::kWarning ? kCheckWarnings
                                     : kCheckAllApplied;
}

}  // namespace fx
