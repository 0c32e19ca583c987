#include "app/problems.h"

#include "app/host_notification.h"
#include "effects/merge_index.h"
#include "effects/title_list.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/process.h"

namespace fx::problem {
namespace {

// A wait for the directory's lock, in whole seconds, rounded up.
std::string Seconds(std::chrono::milliseconds waited) {
  return std::to_string((waited.count() + 999) / 1000) + " s";
}

}  // namespace

std::string CannotRead(const std::string& path, const std::string& reason,
                       const char* consequence) {
  return CannotRead(path, reason) + "; " + consequence;
}

std::string CannotRead(const std::string& path, const std::string& reason) {
  return "cannot read " + platform::DisplayPath(path) + ": " + reason;
}

std::vector<std::string> FilesLeftUnread(const HostLists& lists) {
  std::vector<std::string> lines;
  for (const EffectCategory& category : kEffectCategories) {
    const CategoryList& list = lists.Held(category);
    if (!list.Unreadable()) continue;
    lines.push_back(CannotRead(lists.PathOf(category.listFile), list.load->reason, kLeftUnchanged));
  }
  if (lists.TitlesLoad() && lists.TitlesLoad()->status == platform::OpenStatus::kFailed) {
    lines.push_back(
        CannotRead(lists.PathOf(kTitleListFile), lists.TitlesLoad()->reason, kLeftUnchanged));
  }
  return lines;
}

std::string CannotWrite(const std::string& path, const std::string& reason) {
  return "cannot write " + platform::DisplayPath(path) + ": " + reason;
}

std::string CannotDelete(const std::string& path, const std::string& reason) {
  return "cannot delete " + platform::DisplayPath(path) + ": " + reason;
}

std::string RecordBlocksInstallation(const std::string& path, const std::string& reason) {
  return "cannot record the installation in " + platform::DisplayPath(path) + ": " + reason +
         "; nothing was installed, since fxremove could not undo it: make the record writable, "
         "or close the program that holds it, and run the setup again";
}

std::string CannotRecord(const std::string& path, const std::string& reason) {
  return "cannot record the installation in " + platform::DisplayPath(path) + ": " + reason +
         "; the package was installed, but fxremove cannot undo it";
}

std::string NoAppDirectory(const std::string& reason, const StoppedRun& stopped) {
  return NoAppDirectory(reason) + "; " + stopped.consequence;
}

std::string NoAppDirectory(const std::string& reason) {
  return "cannot find the program's own directory: " + reason;
}

std::string OtherInstallationRunning(const std::string& directory, std::chrono::milliseconds waited,
                                     const StoppedRun& stopped) {
  return "another installation in " + platform::DisplayPath(directory) + " did not finish within " +
         Seconds(waited) + "; " + stopped.consequence + ": " + stopped.retry +
         " once it has finished";
}

std::string CannotLock(const std::string& directory, const std::string& reason,
                       const StoppedRun& stopped) {
  return "cannot lock " + platform::DisplayPath(directory) +
         " against other installations: " + reason + "; " + stopped.consequence;
}

std::string HostNotTold(const platform::SendOutcome& outcome) {
  const std::string editor = std::string("the host editor (window \"") + kHostWindowTitle + "\")";
  const std::string advice = "; restart the editor to see the new effects";
  switch (outcome.delivery) {
    case platform::Delivery::kDelivered:
    case platform::Delivery::kNoWindow:
      return "";
    case platform::Delivery::kTimedOut:
      return editor + " did not answer in time and was not told which lists changed" + advice;
    case platform::Delivery::kWindowClosed:
      return editor + " closed before it was told which lists changed" + advice;
    case platform::Delivery::kRefused:
      return editor + " could not be told which lists changed (" +
             platform::SystemErrorText(outcome.systemError) + ")" + advice;
  }
  return "";
}

std::string Unexpected(const char* what) {
  return std::string("stopped by an unexpected error: ") + what;
}

std::string NoRecord(const std::string& package, const std::string& recordPath,
                     const char* consequence) {
  return "no record of the package " + package + " in " + platform::DisplayPath(recordPath) + "; " +
         consequence +
         ": for a package installed before records were kept, run fxremove --from-config " +
         package;
}

std::string NoSection(const std::string& package, const std::string& configPath) {
  return "no section [" + package + "] in " + platform::DisplayPath(configPath) + "; " +
         kNothingChanged;
}

std::string ChangedByHand(const std::string& path, const std::string& group,
                          const std::string& expected, const std::string& now) {
  return platform::DisplayPath(path) + ": the line \"" + expected + "\" of section \"" + group +
         "\" " + ChangedSinceInstalled(expected, now) + "; it is left as it is";
}

std::string ChangedSinceInstalled(std::string_view expected, std::string_view now) {
  if (now.empty()) return "was changed since it was installed (it is gone)";
  return "was changed or deleted since it was installed (the section's first line named \"" +
         std::string(NameOfLine(expected)) + "\" reads \"" + std::string(now) + "\")";
}

std::vector<std::string> LinesChangedByHand(const RemovalPlan& plan, const HostLists& lists) {
  std::vector<std::string> lines;
  for (const RemovalStep& step : plan.steps) {
    if (step.effect != RemovalStep::Effect::kChangedByHand) continue;
    lines.push_back(ChangedByHand(lists.PathOf(RecordFileName(step.file)), std::string(step.group),
                                  std::string(step.line), std::string(step.now)));
  }
  return lines;
}

std::string CannotRestore(const std::string& package) {
  return "the lines that " + package +
         " overwrote are not known without a record and cannot be restored";
}

std::string CannotCheckNow(const std::string& directory, std::chrono::milliseconds waited) {
  return "cannot check " + platform::DisplayPath(directory) +
         " now: another installation there did not finish within " + Seconds(waited);
}

std::string TitleListUnreadable() {
  return "title: " + std::string(kTitleListFile) + " cannot be read";
}

}  // namespace fx::problem
