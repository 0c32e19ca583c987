#include "app/problems.h"

#include "app/host_notification.h"
#include "app/speech.h"
#include "effects/merge_index.h"
#include "effects/title_list.h"
#include "platform/path.h"
#include "platform/process.h"

namespace fx {
namespace {

// English: the programs' first language, and the one every other table translates.
constexpr Sentence kEnglish[] = {
    {Text::kCannotRead, "cannot read {0}: {1}"},
    {Text::kCannotReadSo, "cannot read {0}: {1}; {2}"},
    {Text::kLeftUnchanged, "it is left unchanged"},
    {Text::kNothingInstalled, "nothing was installed"},
    {Text::kNothingRemoved, "nothing was removed"},
    {Text::kRunSetupAgain, "run the setup again"},
    {Text::kRunRemoveAgain, "run fxremove again"},
    {Text::kCannotWrite, "cannot write {0}: {1}"},
    {Text::kCannotDelete, "cannot delete {0}: {1}"},
    {Text::kRecordBlocksInstallation,
     "cannot record the installation in {0}: {1}; nothing was installed, since fxremove could "
     "not undo it: make the record writable, or close the program that holds it, and run the "
     "setup again"},
    {Text::kCannotRecord,
     "cannot record the installation in {0}: {1}; the package was installed, but fxremove "
     "cannot undo it"},
    {Text::kNoAppDirectory, "cannot find the program's own directory: {0}"},
    {Text::kNoAppDirectorySo, "cannot find the program's own directory: {0}; {1}"},
    {Text::kOtherRunNotFinished,
     "another installation in {0} did not finish within {1}; {2}: {3} once it has finished"},
    {Text::kSeconds, "{0} s"},
    {Text::kCannotLock, "cannot lock {0} against other installations: {1}; {2}"},
    {Text::kHostEditor, "the host editor (window \"{0}\")"},
    {Text::kHostTimedOut,
     "{0} did not answer in time and was not told which lists changed; restart the editor to "
     "see the new effects"},
    {Text::kHostClosed,
     "{0} closed before it was told which lists changed; restart the editor to see the new "
     "effects"},
    {Text::kHostRefused,
     "{0} could not be told which lists changed ({1}); restart the editor to see the new "
     "effects"},
    {Text::kUnexpected, "stopped by an unexpected error: {0}"},
    {Text::kNoRecord,
     "no record of the package {0} in {1}; {2}: for a package installed before records were "
     "kept, run fxremove --from-config {0}"},
    {Text::kNothingChanged, "nothing was changed"},
    {Text::kRemovalWouldChangeNothing, "fxremove would change nothing"},
    {Text::kNoSection, "no section [{0}] in {1}; nothing was changed"},
    {Text::kChangedByHand, "{0}: the line \"{1}\" of section \"{2}\" {3}; it is left as it is"},
    {Text::kLineGone, "was changed since it was installed (it is gone)"},
    {Text::kLineChanged,
     "was changed or deleted since it was installed (the section's first line named \"{0}\" "
     "reads \"{1}\")"},
    {Text::kCannotRestore,
     "the lines that {0} overwrote are not known without a record and cannot be restored"},
    {Text::kCannotCheckNow,
     "cannot check {0} now: another installation there did not finish within {1}"},
    {Text::kTitleListUnreadable, "title: {0} cannot be read"},

    {Text::kReadOnly, "the file is read-only"},
    {Text::kLocked, "locked by another process"},
    {Text::kAccessDenied, "access denied"},
    {Text::kNoSuchFile, "no such file or directory"},
    {Text::kDiskFull, "the disk is full"},
    {Text::kNotRegularFile, "not a regular file"},
    {Text::kPathTooLong, "the program's path is too long"},
    {Text::kWrittenInPlace, "{0} (the file was being written in place and may be incomplete)"},
    {Text::kWindowsError, "Windows error {0}"},
    {Text::kCallFailed, "{0} failed: {1}"},
    {Text::kCannotCreateMutex, "cannot create the mutex {0}: {1}"},
    {Text::kCannotWaitForMutex, "cannot wait for the mutex {0}: {1}"},

    {Text::kErrorLine, "error: {0}"},
    {Text::kWarningLine, "warning: {0}"},
};

// Simplified Chinese, as the host editor's users read it. Names, paths, lines and program
// names stay as they are, in the ASCII quotes that mark them in English too.
constexpr Sentence kChinese[] = {
    {Text::kCannotRead, "无法读取 {0}：{1}"},
    {Text::kCannotReadSo, "无法读取 {0}：{1}；{2}"},
    {Text::kLeftUnchanged, "该文件保持不变"},
    {Text::kNothingInstalled, "未安装任何内容"},
    {Text::kNothingRemoved, "未移除任何内容"},
    {Text::kRunSetupAgain, "重新运行安装程序"},
    {Text::kRunRemoveAgain, "重新运行 fxremove"},
    {Text::kCannotWrite, "无法写入 {0}：{1}"},
    {Text::kCannotDelete, "无法删除 {0}：{1}"},
    {Text::kRecordBlocksInstallation,
     "无法在 {0} 中记录本次安装：{1}；由于 fxremove 将无法撤销它，未安装任何内容：请使该记录"
     "文件可写，或关闭占用它的程序，然后重新运行安装程序"},
    {Text::kCannotRecord, "无法在 {0} 中记录本次安装：{1}；软件包已安装，但 fxremove 无法撤销它"},
    {Text::kNoAppDirectory, "找不到程序自身所在的目录：{0}"},
    {Text::kNoAppDirectorySo, "找不到程序自身所在的目录：{0}；{1}"},
    {Text::kOtherRunNotFinished, "{0} 中的另一个安装未在 {1}内完成；{2}：请在它完成后{3}"},
    {Text::kSeconds, "{0} 秒"},
    {Text::kCannotLock, "无法锁定 {0} 以防其他安装同时进行：{1}；{2}"},
    {Text::kHostEditor, "宿主编辑器（窗口 \"{0}\"）"},
    {Text::kHostTimedOut, "{0}未及时响应，未得知哪些列表已更改；请重新启动编辑器以看到新效果"},
    {Text::kHostClosed, "{0}在得知哪些列表已更改之前已关闭；请重新启动编辑器以看到新效果"},
    {Text::kHostRefused, "无法告知{0}哪些列表已更改（{1}）；请重新启动编辑器以看到新效果"},
    {Text::kUnexpected, "因意外错误而停止：{0}"},
    {Text::kNoRecord,
     "{1} 中没有软件包 {0} 的记录；{2}：对于开始保存记录之前安装的软件包，请运行 fxremove "
     "--from-config {0}"},
    {Text::kNothingChanged, "未作任何更改"},
    {Text::kRemovalWouldChangeNothing, "fxremove 不会作任何更改"},
    {Text::kNoSection, "{1} 中没有节 [{0}]；未作任何更改"},
    {Text::kChangedByHand, "{0}：节 \"{2}\" 中的行 \"{1}\" {3}；该行保持原样"},
    {Text::kLineGone, "自安装以来已被更改（该行已不存在）"},
    {Text::kLineChanged, "自安装以来已被更改或删除（该节中第一个名为 \"{0}\" 的行现为 \"{1}\"）"},
    {Text::kCannotRestore, "没有记录，无法得知 {0} 覆盖了哪些行，因此无法恢复它们"},
    {Text::kCannotCheckNow, "现在无法检查 {0}：那里的另一个安装未在 {1}内完成"},
    {Text::kTitleListUnreadable, "标题：无法读取 {0}"},

    {Text::kReadOnly, "文件为只读"},
    {Text::kLocked, "被另一个进程锁定"},
    {Text::kAccessDenied, "拒绝访问"},
    {Text::kNoSuchFile, "没有该文件或目录"},
    {Text::kDiskFull, "磁盘已满"},
    {Text::kNotRegularFile, "不是普通文件"},
    {Text::kPathTooLong, "程序的路径太长"},
    {Text::kWrittenInPlace, "{0}（该文件当时正被原地写入，可能不完整）"},
    {Text::kWindowsError, "Windows 错误 {0}"},
    {Text::kCallFailed, "{0} 失败：{1}"},
    {Text::kCannotCreateMutex, "无法创建互斥体 {0}：{1}"},
    {Text::kCannotWaitForMutex, "无法等待互斥体 {0}：{1}"},

    {Text::kErrorLine, "错误：{0}"},
    {Text::kWarningLine, "警告：{0}"},
};

constexpr LanguageTable kLanguages[] = {
    {Language::kEnglish, "en", kEnglish},
    {Language::kChinese, "zh-CN", kChinese},
};

// A wait for the directory's lock, in whole seconds, rounded up.
std::string Seconds(const Speech& say, std::chrono::milliseconds waited) {
  return say(Text::kSeconds, {std::to_string((waited.count() + 999) / 1000)});
}

}  // namespace

std::span<const LanguageTable> Languages() {
  return kLanguages;
}

}  // namespace fx

namespace fx::problem {

std::string CannotRead(const Speech& say, const std::string& path, const std::string& reason,
                       Text consequence) {
  return say(Text::kCannotReadSo,
             {platform::DisplayPath(path), say.Reason(reason), say(consequence)});
}

std::string CannotRead(const Speech& say, const std::string& path, const std::string& reason) {
  return say(Text::kCannotRead, {platform::DisplayPath(path), say.Reason(reason)});
}

std::vector<std::string> FilesLeftUnread(const Speech& say, const HostLists& lists) {
  std::vector<std::string> lines;
  for (const EffectCategory& category : kEffectCategories) {
    const CategoryList& list = lists.Held(category);
    if (!list.Unreadable()) continue;
    lines.push_back(
        CannotRead(say, lists.PathOf(category.listFile), list.load->reason, Text::kLeftUnchanged));
  }
  if (lists.TitlesLoad() && lists.TitlesLoad()->status == platform::OpenStatus::kFailed) {
    lines.push_back(CannotRead(say, lists.PathOf(kTitleListFile), lists.TitlesLoad()->reason,
                               Text::kLeftUnchanged));
  }
  return lines;
}

std::string CannotWrite(const Speech& say, const std::string& path, const std::string& reason) {
  return say(Text::kCannotWrite, {platform::DisplayPath(path), say.Reason(reason)});
}

std::string CannotDelete(const Speech& say, const std::string& path, const std::string& reason) {
  return say(Text::kCannotDelete, {platform::DisplayPath(path), say.Reason(reason)});
}

std::string RecordBlocksInstallation(const Speech& say, const std::string& path,
                                     const std::string& reason) {
  return say(Text::kRecordBlocksInstallation, {platform::DisplayPath(path), say.Reason(reason)});
}

std::string CannotRecord(const Speech& say, const std::string& path, const std::string& reason) {
  return say(Text::kCannotRecord, {platform::DisplayPath(path), say.Reason(reason)});
}

std::string NoAppDirectory(const Speech& say, const std::string& reason,
                           const StoppedRun& stopped) {
  return say(Text::kNoAppDirectorySo, {say.Reason(reason), say(stopped.consequence)});
}

std::string NoAppDirectory(const Speech& say, const std::string& reason) {
  return say(Text::kNoAppDirectory, {say.Reason(reason)});
}

std::string OtherInstallationRunning(const Speech& say, const std::string& directory,
                                     std::chrono::milliseconds waited, const StoppedRun& stopped) {
  return say(Text::kOtherRunNotFinished, {platform::DisplayPath(directory), Seconds(say, waited),
                                          say(stopped.consequence), say(stopped.retry)});
}

std::string CannotLock(const Speech& say, const std::string& directory, const std::string& reason,
                       const StoppedRun& stopped) {
  return say(Text::kCannotLock,
             {platform::DisplayPath(directory), say.Reason(reason), say(stopped.consequence)});
}

std::string HostNotTold(const Speech& say, const platform::SendOutcome& outcome) {
  const std::string editor = say(Text::kHostEditor, {kHostWindowTitle});
  switch (outcome.delivery) {
    case platform::Delivery::kDelivered:
    case platform::Delivery::kNoWindow:
      return "";
    case platform::Delivery::kTimedOut:
      return say(Text::kHostTimedOut, {editor});
    case platform::Delivery::kWindowClosed:
      return say(Text::kHostClosed, {editor});
    case platform::Delivery::kRefused:
      return say(Text::kHostRefused,
                 {editor, say.Reason(platform::SystemErrorText(outcome.systemError))});
  }
  return "";
}

std::string Unexpected(const Speech& say, const char* what) {
  return say(Text::kUnexpected, {what});
}

std::string NoRecord(const Speech& say, const std::string& package, const std::string& recordPath,
                     Text consequence) {
  return say(Text::kNoRecord, {package, platform::DisplayPath(recordPath), say(consequence)});
}

std::string NoSection(const Speech& say, const std::string& package,
                      const std::string& configPath) {
  return say(Text::kNoSection, {package, platform::DisplayPath(configPath)});
}

std::string ChangedByHand(const Speech& say, const std::string& path, const std::string& group,
                          const std::string& expected, const std::string& now) {
  return say(Text::kChangedByHand, {platform::DisplayPath(path), expected, group,
                                    ChangedSinceInstalled(say, expected, now)});
}

std::string ChangedSinceInstalled(const Speech& say, std::string_view expected,
                                  std::string_view now) {
  if (now.empty()) return say(Text::kLineGone);
  return say(Text::kLineChanged, {NameOfLine(expected), now});
}

std::vector<std::string> LinesChangedByHand(const Speech& say, const RemovalPlan& plan,
                                            const HostLists& lists) {
  std::vector<std::string> lines;
  for (const RemovalStep& step : plan.steps) {
    if (step.effect != RemovalStep::Effect::kChangedByHand) continue;
    lines.push_back(ChangedByHand(say, lists.PathOf(RecordFileName(step.file)),
                                  std::string(step.group), std::string(step.line),
                                  std::string(step.now)));
  }
  return lines;
}

std::string CannotRestore(const Speech& say, const std::string& package) {
  return say(Text::kCannotRestore, {package});
}

std::string CannotCheckNow(const Speech& say, const std::string& directory,
                           std::chrono::milliseconds waited) {
  return say(Text::kCannotCheckNow, {platform::DisplayPath(directory), Seconds(say, waited)});
}

std::string TitleListUnreadable(const Speech& say) {
  return say(Text::kTitleListUnreadable, {kTitleListFile});
}

}  // namespace fx::problem
