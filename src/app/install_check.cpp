/*
 * Builds fxcheck's plan for installing one package by running the installer's own reading,
 * dispatch and upgrade planning in memory, and printing each finding through PlanOutput.
 * Checker::Run keeps a fixed order. It reads the package section and stops early if the config
 * file or the section is missing. It then explains the section's body and dispatches it into the
 * held host lists. Next it explains each category and the title, then what installing again takes
 * out of earlier installations. The masks from that last step feed the write-back summary, and the
 * worst level said sets the exit code.
 */
#include "app/install_check.h"

#include <cstddef>
#include <map>
#include <string_view>

#include "app/config_diagnostics.h"
#include "app/install_plan.h"
#include "app/plan_output.h"
#include "app/problems.h"
#include "app/write_back.h"
#include "common/edit_distance.h"
#include "common/narrow_string.h"
#include "effects/effect_category.h"
#include "effects/host_lists.h"
#include "effects/title_list.h"
#include "package/declaration.h"
#include "package/dispatch.h"
#include "package/package_section.h"
#include "platform/path.h"
#include "record/install_record.h"
#include "record/removal.h"
#include "record/upgrade.h"

namespace fx {
namespace {

// The text without any white space and in lower case, to spot near misses.
std::string Folded(std::string_view text) {
  // For example "My Group " and "my group" both fold to "mygroup", so the two count as near misses
  // of each other.
  std::string folded;
  for (const char c : LowerCase(text)) {
    if (!IsWhiteSpace(c)) folded += c;
  }
  return folded;
}

// Holds one check: the plan being printed, the package, where its section is read and how it is
// named, the key lines from the section's body, and the host lists that dispatch fills.
class Checker {
 public:
  // An empty configFile means the package config file in appDirectory; the plan then names it by
  // its bare file name instead of the full path.
  Checker(const std::string& appDirectory, const std::string& packageName,
          const std::string& configFile, const Speech& say, std::ostream& out)
      : say_(say),
        plan_(say, out),
        package_(packageName),
        configPath_(configFile.empty() ? platform::PathIn(appDirectory, kPackageConfigFile)
                                       : configFile),
        configName_(configFile.empty() ? kPackageConfigFile : configFile),
        lists_(appDirectory) {}

  int Run() {
    const PackageSection section = ReadPackageSection(configPath_, package_);
    // Any status but kRead ends the check, with one message for a missing file and another for an
    // unreadable one; both are errors, so ExitCode gives kCheckFailed.
    if (section.load.status != platform::OpenStatus::kRead) {
      plan_.Say(Level::kError, section.load.status == platform::OpenStatus::kMissing
                                   ? say_(Text::kNoConfigFile, {platform::DisplayPath(configPath_)})
                                   : problem::CannotRead(say_, configPath_, section.load.reason));
      return plan_.ExitCode();
    }
    // Said before the found test, so the encoding is reported even when the section is absent.
    ReportEncoding(plan_, configPath_, configName_, section.found);
    if (!section.found) {
      plan_.Say(Level::kError, say_(Text::kNoPackageSection, {SectionHeaderOf(package_),
                                                              platform::DisplayPath(configName_)}));
      PointOutNearHeaders(plan_, configPath_, package_, false);
      return plan_.ExitCode();
    }
    plan_.Say(Level::kNote,
              say_(Text::kPackageAt, {package_, configName_, std::to_string(section.headerLine)}));
    PointOutNearHeaders(plan_, configPath_, package_, true, section.headerLine);
    PointOutLostCharacters(plan_, package_);
    // Kept for ExplainCategory, which looks up an entry's key here to number the line of its
    // question-mark warning.
    keyLines_ = ExplainBody(plan_, section);

    // Categories and the title are explained only after dispatch, because a category's held load,
    // tested in ExplainCategory, is what tells whether it had an entry.
    const DispatchReport report = DispatchPackageSection(section, package_, lists_);
    for (const EffectCategory& category : kEffectCategories) ExplainCategory(category, report);
    if (report.title) ExplainTitle(*report.title);
    // Starts as the merge's own write-back; ExplainTakingOut replaces both masks only when the
    // record has something of this package to take out.
    ChangeMask written = MaskOf(PlanWriteBack(lists_));
    ChangeMask deleted = 0;
    ExplainTakingOut(section, report, written, deleted);
    // Asked after taking out has run, so lists it read are counted among any left unread.
    for (const std::string& line : problem::FilesLeftUnread(say_, lists_))
      plan_.Say(Level::kError, line);

    // deleted is passed so that its bits join the mask the host receives and its files are listed.
    plan_.SayWriteBack(FilesOf(written), lists_, deleted);
    return plan_.ExitCode();
  }

 private:
  void ExplainCategory(const EffectCategory& category, const DispatchReport& report) {
    const CategoryList& categoryList = lists_.Held(category);
    if (!categoryList.load) return;  // no entry of this category
    const EffectList& list = categoryList.list;
    const std::string file(category.listFile);
    const platform::OpenStatus status = categoryList.load->status;
    // One of three notes by the list's load status: failed, read, or otherwise missing.
    plan_.Say(Level::kNote, say_(status == platform::OpenStatus::kFailed ? Text::kListCannotBeRead
                                 : status == platform::OpenStatus::kRead ? Text::kListExists
                                                                         : Text::kListMissing,
                                 {category.key, file}));
    for (const DispatchReport::Item& item : report.items) {
      if (item.category != &category) continue;
      ExplainEntry(list, item);
      // A Unicode setup writes "?" for each character that the system's code page cannot hold.
      if (item.item.find('?') != std::string::npos) {
        // operator[] yields 0 for a key ExplainBody did not record, and adds that key to
        // keyLines_.
        plan_.Say(Level::kWarning,
                  "  " + say_(Text::kQuestionMarkInEntry,
                              {std::to_string(keyLines_[std::string(category.key)]), item.item}));
      }
    }

    // Checked once per category, after its entries, for sections whose name is empty.
    for (const EffectSection& section : list.sections) {
      if (!section.name.empty()) continue;
      plan_.Say(Level::kWarning,
                "  " + say_(Text::kLinesInNoSection, {file, std::to_string(section.lines.size())}));
    }
  }

  void ExplainEntry(const EffectList& list, const DispatchReport::Item& entry) {
    const ParsedEntry& parsed = entry.report.entry;
    const MergeReport& r = entry.report.merge;
    // The entry's line, indented under its list's: the entry ({0}), and what else the sentence
    // names.
    const auto at = [&](Text text, std::string_view first = {}, std::string_view second = {},
                        std::string_view third = {}, std::string_view fourth = {}) {
      return "  " + say_(text, {entry.item, first, second, third, fourth});
    };
    const std::string lineNumber = std::to_string(r.line + 1);
    switch (r.outcome) {
      case MergeOutcome::kIgnoredNoGroup:
        // Without any '>' the separator itself is missing; with one, the group is what is missing.
        plan_.Say(Level::kWarning,
                  at(entry.item.find('>') == std::string::npos ? Text::kEntryNoGreaterThan
                                                               : Text::kEntryNoGroup));
        return;
      case MergeOutcome::kIgnoredEmptyLine:
        plan_.Say(Level::kWarning, at(Text::kEntryNothingAfter));
        return;
      case MergeOutcome::kListUnreadable:
        plan_.Say(Level::kError, at(Text::kEntryDropped));
        return;
      case MergeOutcome::kSectionCreated:
        plan_.Say(Level::kNote, at(Text::kEntryAddsSection, parsed.group, parsed.line));
        // Compares the new group with every section but the last, and warns only about the first
        // one that folds equal, such as "My Group" against "mygroup".
        for (std::size_t i = 0; i + 1 < list.sections.size(); ++i) {
          const std::string_view name = list.sections[i].name;
          if (!name.empty() && Folded(name) == Folded(parsed.group)) {
            plan_.Say(Level::kWarning, "  " + say_(Text::kSimilarSection, {name, parsed.group}));
            break;
          }
        }
        break;
      case MergeOutcome::kLineAppended:
        plan_.Say(Level::kNote, at(Text::kEntryAppends, parsed.line, parsed.group));
        break;
      case MergeOutcome::kLineOverwritten:
        // An overwrite that leaves the same text is reported as already present, just like
        // kAlreadyPresent.
        if (r.oldLine == parsed.line) {
          plan_.Say(Level::kNote, at(Text::kEntryPresent, lineNumber, parsed.group));
        } else {
          plan_.Say(Level::kNote,
                    at(Text::kEntryOverwrites, lineNumber, parsed.group, r.oldLine, parsed.line));
        }
        break;
      case MergeOutcome::kAlreadyPresent:
        plan_.Say(Level::kNote, at(Text::kEntryPresent, lineNumber, parsed.group));
        break;
    }
    // Reached only by outcomes that merged the entry; the three ignored or dropped cases returned
    // above.
    if (!parsed.name.empty() && IsWhiteSpace(parsed.name.back())) {
      plan_.Say(Level::kWarning, "  " + say_(Text::kNameEndsInBlanks, {parsed.name}));
    }
  }

  // What installing the package again takes out of its earlier installations, step by step,
  // computed as the installer does (record/upgrade.h); written and deleted become the files
  // the installation writes back and deletes.
  void ExplainTakingOut(const PackageSection& section, const DispatchReport& report,
                        ChangeMask& written, ChangeMask& deleted) {
    const std::string path = lists_.PathOf(kInstallRecordFile);
    InstallRecord record;
    const LoadResult loaded = LoadInstallRecord(record, path);
    // Only a failed read stops here, as an error; any other status goes on to TakesOut with the
    // record as loaded.
    if (loaded.status == platform::OpenStatus::kFailed) {
      plan_.Say(Level::kError, problem::CannotRead(say_, path, loaded.reason));
      return;
    }
    const DeclaredLines declared = DeclarationOf(package_, section.table).Lines();
    // Nothing of this package to take out leaves written and deleted as Run set them.
    if (!TakesOut(record, package_, declared)) return;
    const InstallingAgain again =
        PlanInstallingAgain(record, package_, declared, report, lists_, /*everyStep=*/true);
    plan_.Say(Level::kNote, say_(Text::kTakingOut));
    for (const RemovalStep& step : again.upgrade.removal.steps) {
      plan_.ExplainRemovalStep(step, package_);
    }
    // Replaces the merge-only mask with the installed files plus those taking out changed, less
    // the deleted ones.
    written = again.written;
    deleted = again.upgrade.removal.deleted;
  }

  void ExplainTitle(TitleOutcome outcome) {
    switch (outcome) {
      case TitleOutcome::kAdded:
        plan_.Say(Level::kNote, say_(Text::kTitleAdded, {package_, kTitleListFile}));
        break;
      case TitleOutcome::kAlreadyListed:
        plan_.Say(Level::kNote, say_(Text::kTitleListed, {package_, kTitleListFile}));
        break;
      case TitleOutcome::kUnreadable:
        plan_.Say(Level::kError, problem::TitleListUnreadable(say_));
        break;
    }
  }

  // A reference, so the Speech must outlive the Checker; CheckPackage's temporary Checker keeps to
  // that.
  const Speech& say_;
  PlanOutput plan_;
  std::string package_;
  std::string configPath_;                       // where the package's section is read
  std::string configName_;                       // how the plan names that file
  std::map<std::string, std::size_t> keyLines_;  // the line of each key that counts
  HostLists lists_;                              // of the host directory
};

}  // namespace

// Builds a temporary Checker and runs it once.
int CheckPackage(const std::string& appDirectory, const std::string& packageName,
                 const std::string& configFile, const Speech& say, std::ostream& out) {
  return Checker(appDirectory, packageName, configFile, say, out).Run();
}

}  // namespace fx
