/*
 * Holds the sentences the programs write, one table per language, and the functions that build the
 * lines about problems from them. Every function hands a Text and its arguments to the Speech
 * object `say`, which fills the sentence's {0}, {1}... in the language chosen. Paths go through
 * platform::DisplayPath and reasons through say.Reason before they go in. A consequence, retry or
 * wait is itself said through `say` first, so a whole line comes out in one language. Nothing here
 * keeps state: the tables are constexpr, and the functions only read the HostLists, RemovalPlan or
 * SendOutcome passed to them.
 */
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
    {Text::kNotARecordLine, "line {0} is not a record line"},
    {Text::kLaterRecordVersion, "it is a record of version {0}, written by a later fxinstall"},
    {Text::kRecordCutOff, "its last line is cut off"},

    {Text::kErrorLine, "error: {0}"},
    {Text::kWarningLine, "warning: {0}"},

    {Text::kNoConfigFile, "no {0}"},
    {Text::kNoPackageSection, "no section {0} in {1}"},
    {Text::kPackageAt, "package [{0}]: {1} line {2}"},
    {Text::kListCannotBeRead, "{0}: {1} (cannot be read)"},
    {Text::kListExists, "{0}: {1} (exists)"},
    {Text::kListMissing, "{0}: {1} (missing: would be created)"},
    {Text::kQuestionMarkInEntry,
     "line {0}: \"?\" in \"{1}\": characters may have been lost in a code-page conversion"},
    {Text::kLinesInNoSection, "{0} has {1} lines in no named section (kept as they are)"},
    {Text::kEntryNoGreaterThan, "\"{0}\": ignored: no \">\""},
    {Text::kEntryNoGroup, "\"{0}\": ignored: no group before \">\""},
    {Text::kEntryNothingAfter, "\"{0}\": ignored: nothing after \">\""},
    {Text::kEntryDropped, "\"{0}\": dropped: the list file cannot be read"},
    {Text::kEntryAddsSection, "\"{0}\": adds section \"+{1}\" with \"{2}\""},
    {Text::kSimilarSection,
     "section \"{0}\" exists; it differs from \"{1}\" only in letter case or blanks"},
    {Text::kEntryAppends, "\"{0}\": appends \"{1}\" to section \"{2}\""},
    {Text::kEntryPresent, "\"{0}\": already present: line {1} of section \"{2}\""},
    {Text::kEntryOverwrites, "\"{0}\": overwrites line {1} of section \"{2}\": \"{3}\" -> \"{4}\""},
    {Text::kNameEndsInBlanks,
     "the name \"{0}\" ends in blanks before \":=\"; they are part of the name"},
    {Text::kTakingOut, "installed before: what the section no longer declares is taken out"},
    {Text::kTitleAdded, "title: \"{0}\" would be added to {1}"},
    {Text::kTitleListed, "title: \"{0}\" is already listed in {1}"},

    {Text::kStartsWithUtf8Mark,
     "{0} starts with a UTF-8 byte-order mark (EF BB BF), which becomes part of line 1: the file "
     "must be in the system's code page"},
    {Text::kInUtf16WithMark,
     "{0} is in UTF-16 (it starts with the byte-order mark {1}): the file must be in the "
     "system's code page"},
    {Text::kInUtf16,
     "{0} is in UTF-16 (a NUL byte in every other byte): the file must be in the system's code "
     "page"},
    {Text::kHeaderAgain,
     "line {0}: {1} opens the package's section again: only line {2} counts, the keys under "
     "this one are ignored"},
    {Text::kHeaderAfterMark, "line {0}: {1} follows the byte-order mark"},
    {Text::kHeaderInOtherCase, "line {0}: {1} differs only in letter case"},
    {Text::kHeaderCommentedOut, "line {0}: {1} is commented out"},
    {Text::kQuestionMarkInPackage,
     "\"?\" in the package name \"{0}\": characters may have been lost in a code-page "
     "conversion, and packages whose names differ only there share one section"},
    {Text::kBodyComment, "line {0}: {1}: a comment"},
    {Text::kBodyNoEquals, "line {0}: {1}: no effect: no \"=\""},
    {Text::kBodyNoKey, "line {0}: {1}: no effect: no key before \"=\""},
    {Text::kBodyRepeatedKey, "line {0}: {1}: no effect: key \"{2}\" is repeated; line {3} counts"},
    {Text::kBodyKeyInOtherCase,
     "line {0}: {1}: no effect: key \"{2}\" differs from \"{3}\" only in letter case"},
    {Text::kBodyUnknownKey, "line {0}: {1}: no effect: unknown key \"{2}\""},
    {Text::kBodyUnknownKeyLike,
     "line {0}: {1}: no effect: unknown key \"{2}\" (did you mean \"{3}\"?)"},
    {Text::kBodyNoEntries, "line {0}: {1}: no effect: no entries"},
    {Text::kBodyTitleInOtherCase,
     "line {0}: {1}: no effect: \"{2}\" differs from \"{3}\" only in letter case"},
    {Text::kBodyNotTitle, "line {0}: {1}: no effect: only \"{2}\" registers a title package"},
    {Text::kBodyValueMayBeCut,
     "line {0}: {1}: the value is {2} bytes long: an installer may have cut it (an NSIS string "
     "holds 1,023 characters); its last entry is \"{3}\""},

    {Text::kWritesNothing, "would write nothing"},
    {Text::kWrites, "would write: {0}"},
    {Text::kHostNotTold, "the host editor would not be told"},
    {Text::kHostReceives, "the host editor would receive {0} ({1})"},
    {Text::kDeletesFile, "deletes {0}: the installations created it"},
    {Text::kStepRemoves, "{0}, section \"{1}\": removes \"{2}\""},
    {Text::kStepRestores, "{0}, section \"{1}\": restores \"{3}\" in place of \"{2}\""},
    {Text::kStepHandsOn, "{0}, section \"{1}\": sets \"{3}\" in place of \"{2}\", as {4} left it"},
    {Text::kStepStays, "{0}, section \"{1}\": \"{2}\" stays: {3} puts it there too"},
    {Text::kStepWasBefore, "{0}, section \"{1}\": \"{2}\" was there before the package: it stays"},
    {Text::kStepUndone, "{0}, section \"{1}\": \"{2}\" is undone already"},
    {Text::kStepChangedByHand, "{0}, section \"{1}\": \"{2}\" {3}: left as it is"},
    {Text::kStepUnreadable, "{0}, section \"{1}\": \"{2}\": the list file cannot be read"},
    {Text::kStepRemovesSection,
     "{0}, section \"{1}\": removes the section, which the installations created and which is "
     "left empty"},
    {Text::kTitleRemoved, "title: \"{0}\" would be removed from {1}"},
    {Text::kTitleStays, "title: \"{0}\" was listed before the package: it stays"},
    {Text::kRemovalOf,
     "package {0}: {1} installation(s) of {2} recorded; the lists become what the others would "
     "have left"},

    {Text::kNoInstallation, "no installation is recorded in {0}"},
    {Text::kInstallations, "{0} installation(s) recorded in {1}, in the order they ran:"},
    {Text::kInstallationLine, "{0}: {1}{2}{3}"},
    {Text::kListSeparator, ", "},
    {Text::kListLinesChanged, "{0}: {1} line(s) added or changed"},
    {Text::kListLinesFound, ", {0} found"},
    {Text::kListSectionsCreated, ", {0} new section(s)"},
    {Text::kListFileCreated, ", created the file"},
    {Text::kNoList, "no list"},
    {Text::kTitleRegistered, "; registered its title"},
    {Text::kTitleWasRegistered, "; its title was registered already"},
    {Text::kTitleListCreated, " (created {0})"},
    {Text::kLinesMissing,
     "; {0} of {1} line(s) missing or changed since: running its setup again (or fxinstall {2}) "
     "puts them back"},
    {Text::kEveryLineInPlace, "; every line in place"},

    {Text::kCheckUsage,
     "usage: fxcheck [--config FILE | --remove] PackageName [HostDirectory]\n"
     "       fxcheck --installed [HostDirectory]\n"
     "       fxcheck --help | --version\n"},
    {Text::kCheckHelp,
     "Shows what fxinstall would do with an effect package, and changes nothing.\n"
     "  PackageName     the package: its section in ExEffConfig.ini\n"
     "  HostDirectory   the host editor's directory (default: the one fxcheck is in)\n"
     "  --config FILE   read the package's section from FILE instead of ExEffConfig.ini\n"
     "  --remove        show what fxremove would do with the package instead\n"
     "  --installed     list the installations that fxinstall-record.txt holds\n"
     "  -h, --help      show this help\n"
     "  --version       show the version\n"
     "Exit codes: 0 every entry would be applied; 1 an entry would be ignored, or a warning;\n"
     "2 nothing to install, a file that cannot be read or written, or a wrong command line.\n"},
    {Text::kRemoveUsage,
     "usage: fxremove [--from-config] PackageName\n"
     "       fxremove --help | --version\n"},
    {Text::kRemoveHelp,
     "Undoes every installation of an effect package that fxinstall recorded in the directory\n"
     "fxremove is in: the lists become what installing only the other packages would have made\n"
     "them, and lines changed by hand since are left as they are and named.\n"
     "  PackageName     the package, as fxinstall was given it\n"
     "  --from-config   for a package installed before records were kept: take out the lines\n"
     "                  that its section in ExEffConfig.ini declares\n"
     "  -h, --help      show this help\n"
     "  --version       show the version\n"
     "Exit codes: 0 done; 1 no record of the package (or, with --from-config, no section),\n"
     "nothing was changed; 2 a file could not be read or written (run fxremove again to finish),\n"
     "or a wrong command line.\n"
     "fxcheck --remove PackageName shows what fxremove would do; fxcheck --installed lists the\n"
     "installations recorded.\n"},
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
    {Text::kNotARecordLine, "第 {0} 行不是记录行"},
    {Text::kLaterRecordVersion, "这是版本 {0} 的记录，由较新的 fxinstall 写入"},
    {Text::kRecordCutOff, "其最后一行被截断"},

    {Text::kErrorLine, "错误：{0}"},
    {Text::kWarningLine, "警告：{0}"},

    {Text::kNoConfigFile, "{0} 不存在"},
    {Text::kNoPackageSection, "{1} 中没有节 {0}"},
    {Text::kPackageAt, "软件包 [{0}]：{1} 第 {2} 行"},
    {Text::kListCannotBeRead, "{0}：{1}（无法读取）"},
    {Text::kListExists, "{0}：{1}（已存在）"},
    {Text::kListMissing, "{0}：{1}（不存在：将被创建）"},
    {Text::kQuestionMarkInEntry, "第 {0} 行：\"{1}\" 中有 \"?\"：可能有字符在代码页转换中丢失了"},
    {Text::kLinesInNoSection, "{0} 中有 {1} 行不属于任何有名称的节（保持原样）"},
    {Text::kEntryNoGreaterThan, "\"{0}\"：已忽略：没有 \">\""},
    {Text::kEntryNoGroup, "\"{0}\"：已忽略：\">\" 之前没有组"},
    {Text::kEntryNothingAfter, "\"{0}\"：已忽略：\">\" 之后没有内容"},
    {Text::kEntryDropped, "\"{0}\"：已舍弃：无法读取该列表文件"},
    {Text::kEntryAddsSection, "\"{0}\"：添加节 \"+{1}\"，其中包含 \"{2}\""},
    {Text::kSimilarSection, "节 \"{0}\" 已存在；它与 \"{1}\" 仅在字母大小写或空白上不同"},
    {Text::kEntryAppends, "\"{0}\"：将 \"{1}\" 追加到节 \"{2}\""},
    {Text::kEntryPresent, "\"{0}\"：已存在：节 \"{2}\" 的第 {1} 行"},
    {Text::kEntryOverwrites, "\"{0}\"：覆盖节 \"{2}\" 的第 {1} 行：\"{3}\" -> \"{4}\""},
    {Text::kNameEndsInBlanks, "名称 \"{0}\" 在 \":=\" 之前以空白结尾；这些空白属于名称的一部分"},
    {Text::kTakingOut, "之前已安装过：该节不再声明的内容将被移除"},
    {Text::kTitleAdded, "标题：\"{0}\" 将被添加到 {1}"},
    {Text::kTitleListed, "标题：\"{0}\" 已列在 {1} 中"},

    {Text::kStartsWithUtf8Mark,
     "{0} 以 UTF-8 字节顺序标记（EF BB BF）开头，该标记会成为第 1 行的一部分：该文件必须使用"
     "系统的代码页"},
    {Text::kInUtf16WithMark,
     "{0} 采用 UTF-16 编码（以字节顺序标记 {1} 开头）：该文件必须使用系统的代码页"},
    {Text::kInUtf16,
     "{0} 采用 UTF-16 编码（每隔一个字节就有一个 NUL 字节）：该文件必须使用系统的代码页"},
    {Text::kHeaderAgain,
     "第 {0} 行：{1} 再次开始该软件包的节：只有第 {2} 行有效，此行之下的键都会被忽略"},
    {Text::kHeaderAfterMark, "第 {0} 行：{1} 跟在字节顺序标记之后"},
    {Text::kHeaderInOtherCase, "第 {0} 行：{1} 仅在字母大小写上不同"},
    {Text::kHeaderCommentedOut, "第 {0} 行：{1} 已被注释掉"},
    {Text::kQuestionMarkInPackage,
     "软件包名称 \"{0}\" 中有 \"?\"：可能有字符在代码页转换中丢失了，名称仅在此处不同的软件包"
     "会共用同一个节"},
    {Text::kBodyComment, "第 {0} 行：{1}：注释"},
    {Text::kBodyNoEquals, "第 {0} 行：{1}：不起作用：没有 \"=\""},
    {Text::kBodyNoKey, "第 {0} 行：{1}：不起作用：\"=\" 之前没有键"},
    {Text::kBodyRepeatedKey, "第 {0} 行：{1}：不起作用：键 \"{2}\" 重复出现；以第 {3} 行为准"},
    {Text::kBodyKeyInOtherCase,
     "第 {0} 行：{1}：不起作用：键 \"{2}\" 与 \"{3}\" 仅在字母大小写上不同"},
    {Text::kBodyUnknownKey, "第 {0} 行：{1}：不起作用：未知的键 \"{2}\""},
    {Text::kBodyUnknownKeyLike, "第 {0} 行：{1}：不起作用：未知的键 \"{2}\"（是否应为 \"{3}\"？）"},
    {Text::kBodyNoEntries, "第 {0} 行：{1}：不起作用：没有条目"},
    {Text::kBodyTitleInOtherCase,
     "第 {0} 行：{1}：不起作用：\"{2}\" 与 \"{3}\" 仅在字母大小写上不同"},
    {Text::kBodyNotTitle, "第 {0} 行：{1}：不起作用：只有 \"{2}\" 才会注册标题软件包"},
    {Text::kBodyValueMayBeCut,
     "第 {0} 行：{1}：该值长 {2} 字节：安装程序可能截断了它（NSIS 字符串最多容纳 1,023 个字符）；"
     "其最后一个条目为 \"{3}\""},

    {Text::kWritesNothing, "不会写入任何文件"},
    {Text::kWrites, "将写入：{0}"},
    {Text::kHostNotTold, "不会通知宿主编辑器"},
    {Text::kHostReceives, "宿主编辑器将收到 {0}（{1}）"},
    {Text::kDeletesFile, "将删除 {0}：它是由安装创建的"},
    {Text::kStepRemoves, "{0}，节 \"{1}\"：移除 \"{2}\""},
    {Text::kStepRestores, "{0}，节 \"{1}\"：恢复 \"{3}\"，取代 \"{2}\""},
    {Text::kStepHandsOn, "{0}，节 \"{1}\"：按 {4} 留下的样子设为 \"{3}\"，取代 \"{2}\""},
    {Text::kStepStays, "{0}，节 \"{1}\"：\"{2}\" 保留：{3} 也放置了该行"},
    {Text::kStepWasBefore, "{0}，节 \"{1}\"：\"{2}\" 在安装该软件包之前就已存在：保留"},
    {Text::kStepUndone, "{0}，节 \"{1}\"：\"{2}\" 已经撤销"},
    {Text::kStepChangedByHand, "{0}，节 \"{1}\"：\"{2}\" {3}：保持原样"},
    {Text::kStepUnreadable, "{0}，节 \"{1}\"：\"{2}\"：无法读取该列表文件"},
    {Text::kStepRemovesSection, "{0}，节 \"{1}\"：移除该节：它是由安装创建的，现已为空"},
    {Text::kTitleRemoved, "标题：\"{0}\" 将从 {1} 中移除"},
    {Text::kTitleStays, "标题：\"{0}\" 在安装该软件包之前就已列出：保留"},
    {Text::kRemovalOf,
     "软件包 {0}：已记录的 {2} 次安装中有 {1} 次是它的；各列表将变为其他安装本会留下的样子"},

    {Text::kNoInstallation, "{0} 中没有记录任何安装"},
    {Text::kInstallations, "{1} 中记录了 {0} 次安装，按运行顺序排列："},
    {Text::kInstallationLine, "{0}：{1}{2}{3}"},
    {Text::kListSeparator, "；"},
    {Text::kListLinesChanged, "{0}：添加或更改了 {1} 行"},
    {Text::kListLinesFound, "，{0} 行已存在"},
    {Text::kListSectionsCreated, "，新建了 {0} 个节"},
    {Text::kListFileCreated, "，创建了该文件"},
    {Text::kNoList, "没有列表"},
    {Text::kTitleRegistered, "；注册了其标题"},
    {Text::kTitleWasRegistered, "；其标题之前已注册"},
    {Text::kTitleListCreated, "（创建了 {0}）"},
    {Text::kLinesMissing,
     "；{1} 行中有 {0} 行此后已缺失或被更改：重新运行其安装程序（或 fxinstall {2}）即可将它们"
     "恢复"},
    {Text::kEveryLineInPlace, "；所有行都在原位"},

    // The columns line up in a terminal, where a Chinese character takes two.
    {Text::kCheckUsage,
     "用法：fxcheck [--config 文件 | --remove] 软件包名 [宿主目录]\n"
     "      fxcheck --installed [宿主目录]\n"
     "      fxcheck --help | --version\n"},
    {Text::kCheckHelp,
     "显示 fxinstall 会对一个效果软件包做什么，不作任何更改。\n"
     "  软件包名        该软件包：它在 ExEffConfig.ini 中的节\n"
     "  宿主目录        宿主编辑器的目录（默认：fxcheck 所在的目录）\n"
     "  --config 文件   从该文件而不是 ExEffConfig.ini 读取该软件包的节\n"
     "  --remove        改为显示 fxremove 会对该软件包做什么\n"
     "  --installed     列出 fxinstall-record.txt 中记录的安装\n"
     "  -h, --help      显示本帮助\n"
     "  --version       显示版本\n"
     "退出码：0 每个条目都会被应用；1 有条目会被忽略，或有警告；\n"
     "2 没有可安装的内容、有文件无法读取或写入，或命令行有误。\n"},
    {Text::kRemoveUsage,
     "用法：fxremove [--from-config] 软件包名\n"
     "      fxremove --help | --version\n"},
    {Text::kRemoveHelp,
     "撤销 fxinstall 在 fxremove 所在目录中记录的某个效果软件包的每一次安装：\n"
     "各列表将变为只安装其他软件包时本会得到的样子；此后被手动更改的行保持原样，并会被指出。\n"
     "  软件包名        该软件包，与当初交给 fxinstall 的名称一致\n"
     "  --from-config   用于开始保存记录之前安装的软件包：移除其在\n"
     "                  ExEffConfig.ini 中的节所声明的行\n"
     "  -h, --help      显示本帮助\n"
     "  --version       显示版本\n"
     "退出码：0 完成；1 没有该软件包的记录（或使用 --from-config 时没有该节），\n"
     "未作任何更改；2 有文件无法读取或写入（重新运行 fxremove 以完成），或命令行有误。\n"
     "fxcheck --remove 软件包名 显示 fxremove 会做什么；\n"
     "fxcheck --installed 列出已记录的安装。\n"},
};

// English comes first, as Languages() promises. Each entry pairs a Language with the tag that
// names it and its sentence table. By the rule in the header each table gives every Text once, so
// a new Text needs a sentence in both kEnglish and kChinese.
constexpr LanguageTable kLanguages[] = {
    {Language::kEnglish, "en", kEnglish},
    {Language::kChinese, "zh-CN", kChinese},
};

// A wait for the directory's lock, in whole seconds, rounded up.
std::string Seconds(const Speech& say, std::chrono::milliseconds waited) {
  // Rounds up with integer division so a wait is never reported as shorter than it was. For
  // example 1500 ms gives (1500 + 999) / 1000 = 2 s, 1000 ms gives 1999 / 1000 = 1 s, and 0 ms
  // gives 0 s.
  return say(Text::kSeconds, {std::to_string((waited.count() + 999) / 1000)});
}

}  // namespace

// Returns a span over kLanguages, which has static storage, so callers may keep the span for the
// whole run.
std::span<const LanguageTable> Languages() {
  return kLanguages;
}

}  // namespace fx

namespace fx::problem {

// The consequence is a Text such as kLeftUnchanged and is said in the same language before it
// fills {2}. The result in English reads "cannot read P: R; it is left unchanged".
std::string CannotRead(const Speech& say, const std::string& path, const std::string& reason,
                       Text consequence) {
  // The argument order matches kCannotReadSo: the display path, then the reason, then the
  // consequence.
  return say(Text::kCannotReadSo,
             {platform::DisplayPath(path), say.Reason(reason), say(consequence)});
}

// fxcheck's form of the line, without the "; {2}" part, since a check run leaves every file as it
// was anyway.
std::string CannotRead(const Speech& say, const std::string& path, const std::string& reason) {
  return say(Text::kCannotRead, {platform::DisplayPath(path), say.Reason(reason)});
}

// Builds one line per list file that exists but could not be read, and then one for the title
// list. The result is empty when everything could be read.
std::vector<std::string> FilesLeftUnread(const Speech& say, const HostLists& lists) {
  std::vector<std::string> lines;
  // Walks kEffectCategories in its own order, so the lines come out in that order, with the title
  // list always last.
  for (const EffectCategory& category : kEffectCategories) {
    const CategoryList& list = lists.Held(category);
    // Only lists that report Unreadable() give a line. The code reads list.load's reason only
    // after this check, so it relies on a held load in that case.
    if (!list.Unreadable()) continue;
    // The path comes from the category's listFile through lists.PathOf, so the line names the file
    // in the host directory rather than the bare file name.
    lines.push_back(
        CannotRead(say, lists.PathOf(category.listFile), list.load->reason, Text::kLeftUnchanged));
  }
  // The title list gives a line only when its load is present and its status is kFailed. A title
  // list that was never loaded gives none.
  if (lists.TitlesLoad() && lists.TitlesLoad()->status == platform::OpenStatus::kFailed) {
    lines.push_back(CannotRead(say, lists.PathOf(kTitleListFile), lists.TitlesLoad()->reason,
                               Text::kLeftUnchanged));
  }
  // The lines are returned for the caller to write; nothing is printed here.
  return lines;
}

// Same shape as CannotRead without a consequence: display path, then reason. The caller decides
// what the failed write means for its run.
std::string CannotWrite(const Speech& say, const std::string& path, const std::string& reason) {
  return say(Text::kCannotWrite, {platform::DisplayPath(path), say.Reason(reason)});
}

// Same shape as CannotWrite, for a file the run tried to delete.
std::string CannotDelete(const Speech& say, const std::string& path, const std::string& reason) {
  return say(Text::kCannotDelete, {platform::DisplayPath(path), say.Reason(reason)});
}

// Takes no StoppedRun, because kRecordBlocksInstallation already says that nothing was installed
// and how to try again. A record that exists but cannot be read or written stops the installation
// before the lists change.
std::string RecordBlocksInstallation(const Speech& say, const std::string& path,
                                     const std::string& reason) {
  // The path is the record's path, shown through DisplayPath like every other path here.
  return say(Text::kRecordBlocksInstallation, {platform::DisplayPath(path), say.Reason(reason)});
}

// Unlike RecordBlocksInstallation, the sentence says the package was installed all the same. It is
// for a record that could not be made after the lists were written.
std::string CannotRecord(const Speech& say, const std::string& path, const std::string& reason) {
  return say(Text::kCannotRecord, {platform::DisplayPath(path), say.Reason(reason)});
}

// Has no path argument, since the directory could not be found. Only the reason and the run's
// consequence are said, as {0} and {1}.
std::string NoAppDirectory(const Speech& say, const std::string& reason,
                           const StoppedRun& stopped) {
  return say(Text::kNoAppDirectorySo, {say.Reason(reason), say(stopped.consequence)});
}

// fxcheck's form, which changes nothing, so there is no consequence to report.
std::string NoAppDirectory(const Speech& say, const std::string& reason) {
  return say(Text::kNoAppDirectory, {say.Reason(reason)});
}

// Used when another run held the directory's lock for longer than this run waited. The wait is
// rounded up to whole seconds by Seconds. For example, with kInstallationStopped and 1500 ms the
// English line reads "another installation in D did not finish within 2 s; nothing was installed:
// run the setup again once it has finished".
std::string OtherInstallationRunning(const Speech& say, const std::string& directory,
                                     std::chrono::milliseconds waited, const StoppedRun& stopped) {
  // The retry fills {3}, so the sentence can tell the user to run the program again once the other
  // run has finished.
  return say(Text::kOtherRunNotFinished, {platform::DisplayPath(directory), Seconds(say, waited),
                                          say(stopped.consequence), say(stopped.retry)});
}

// For a lock that could not be taken at all, as opposed to one held too long. Here the reason
// comes from the platform, and only the consequence is added.
std::string CannotLock(const Speech& say, const std::string& directory, const std::string& reason,
                       const StoppedRun& stopped) {
  return say(Text::kCannotLock,
             {platform::DisplayPath(directory), say.Reason(reason), say(stopped.consequence)});
}

// Returns an empty string when there is nothing to report. The caller must test for that instead
// of writing the line.
std::string HostNotTold(const Speech& say, const platform::SendOutcome& outcome) {
  // The editor's name is built once from kHostWindowTitle and put as {0} into whichever sentence
  // the delivery selects. It is built even on the paths that return nothing.
  const std::string editor = say(Text::kHostEditor, {kHostWindowTitle});
  switch (outcome.delivery) {
    // A delivered message needs no line, and neither does a missing window: with no editor
    // running, no editor needs telling.
    case platform::Delivery::kDelivered:
    case platform::Delivery::kNoWindow:
      return "";
    case platform::Delivery::kTimedOut:
      return say(Text::kHostTimedOut, {editor});
    case platform::Delivery::kWindowClosed:
      return say(Text::kHostClosed, {editor});
    // Only a refusal carries a system error. platform::SystemErrorText turns it into text, which
    // then goes through say.Reason like every other reason.
    case platform::Delivery::kRefused:
      return say(Text::kHostRefused,
                 {editor, say.Reason(platform::SystemErrorText(outcome.systemError))});
  }
  // Reached only if outcome.delivery holds a value outside the cases above. It gives the function
  // a return on every path.
  return "";
}

// The text in `what` goes into {0} as it is, without passing through say.Reason.
std::string Unexpected(const Speech& say, const char* what) {
  return say(Text::kUnexpected, {what});
}

// The consequence, such as kNothingChanged or kRemovalWouldChangeNothing, fills {2}. The package
// is not a path, so it is not passed through DisplayPath. kNoRecord uses {0} twice, once to name
// the package and once in the suggested fxremove --from-config command.
std::string NoRecord(const Speech& say, const std::string& package, const std::string& recordPath,
                     Text consequence) {
  return say(Text::kNoRecord, {package, platform::DisplayPath(recordPath), say(consequence)});
}

// Takes no consequence, since kNoSection itself ends with "nothing was changed".
std::string NoSection(const Speech& say, const std::string& package,
                      const std::string& configPath) {
  // Only configPath goes through DisplayPath; the package name goes in exactly as given.
  return say(Text::kNoSection, {package, platform::DisplayPath(configPath)});
}

// Names a line that a package put in a list file and that now differs from what it left, so the
// run leaves it alone.
std::string ChangedByHand(const Speech& say, const std::string& path, const std::string& group,
                          const std::string& expected, const std::string& now) {
  // The argument order differs from the parameter order: {1} is the expected line and {2} the
  // group, as kChangedByHand places them. {3} is the clause built by ChangedSinceInstalled.
  return say(Text::kChangedByHand, {platform::DisplayPath(path), expected, group,
                                    ChangedSinceInstalled(say, expected, now)});
}

// Returns the clause that follows the line in kChangedByHand and in fxcheck's kStepChangedByHand.
// It chooses between the sentence for a gone line and the sentence for a changed one.
std::string ChangedSinceInstalled(const Speech& say, std::string_view expected,
                                  std::string_view now) {
  // An empty `now` is the only thing that selects kLineGone. A section line that now reads as
  // empty therefore reports the same as a missing one.
  if (now.empty()) return say(Text::kLineGone);
  // NameOfLine(expected) fills {0} and `now` fills {1}. As the header explains, `now` may be
  // another line of the same name, so the sentence says "changed or deleted".
  return say(Text::kLineChanged, {NameOfLine(expected), now});
}

// Builds one ChangedByHand line per step of plan whose effect is kChangedByHand, in the order of
// plan.steps. The result is empty when no such step exists.
std::vector<std::string> LinesChangedByHand(const Speech& say, const RemovalPlan& plan,
                                            const HostLists& lists) {
  std::vector<std::string> lines;
  for (const RemovalStep& step : plan.steps) {
    // Steps with every other effect belong to the removal itself or to fxcheck's plan, not to the
    // lines about problems.
    if (step.effect != RemovalStep::Effect::kChangedByHand) continue;
    // The step records a file, not a path. RecordFileName maps it to the list's file name, and
    // lists.PathOf places that file in the host directory.
    lines.push_back(ChangedByHand(say, lists.PathOf(RecordFileName(step.file)),
                                  std::string(step.group), std::string(step.line),
                                  std::string(step.now)));
  }
  // The lines are returned in plan order, for the caller to write after it has applied or planned
  // the removal.
  return lines;
}

// Says that, without a record, the lines the package overwrote cannot be restored.
std::string CannotRestore(const Speech& say, const std::string& package) {
  // The package name is the only argument and goes in as given.
  return say(Text::kCannotRestore, {package});
}

// fxcheck's form of OtherInstallationRunning. It carries no StoppedRun, since a check changes
// nothing, and it uses the same rounding up to whole seconds.
std::string CannotCheckNow(const Speech& say, const std::string& directory,
                           std::chrono::milliseconds waited) {
  // The directory goes through DisplayPath, and the wait is rounded up to whole seconds through
  // Seconds.
  return say(Text::kCannotCheckNow, {platform::DisplayPath(directory), Seconds(say, waited)});
}

// Names only kTitleListFile, not a full path, because the line stands inside fxcheck's plan next
// to other title lines.
std::string TitleListUnreadable(const Speech& say) {
  // kTitleListFile fills {0} as it is; nothing here passes it through DisplayPath.
  return say(Text::kTitleListUnreadable, {kTitleListFile});
}

}  // namespace fx::problem
