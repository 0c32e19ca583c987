// Every sentence that the programs write, in one place: a table per language (problems.cpp)
// gives each sentence of Text in that language, and Speech (speech.h) says them. The functions
// below compose the lines about problems: one line each, naming the file (or the window), the
// reason and what the user can do. fxinstall and fxremove write them after their name; fxcheck
// after "error: " or "warning: ", where its plan meets the same problem (what it adds of its
// own is about the plan).
#pragma once

#include <chrono>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "effects/host_lists.h"
#include "platform/host_window.h"
#include "record/removal.h"

namespace fx {

// The lines a run writes on standard error, in order, and whether one of them is a problem
// that makes the exit code 2 (a note does not).
struct RunReport {
  std::vector<std::string> lines;
  bool failed = false;

  void Problem(std::string line) {
    lines.push_back(std::move(line));
    failed = true;
  }
  void Note(std::string line) { lines.push_back(std::move(line)); }
};

// The languages the programs speak.
enum class Language { kEnglish, kChinese };

// Every sentence the programs write, by name. Where a sentence takes arguments, "{0}", "{1}"...
// stand for them in its words: paths, names, lines and numbers, put in as they are.
enum class Text {
  // Problems with files, the lock, the record and the host editor.
  kCannotRead,    // {0} path, {1} reason
  kCannotReadSo,  // {0} path, {1} reason, {2} what the run did about it
  kLeftUnchanged,
  kNothingInstalled,
  kNothingRemoved,
  kRunSetupAgain,
  kRunRemoveAgain,
  kCannotWrite,               // {0} path, {1} reason
  kCannotDelete,              // {0} path, {1} reason
  kRecordBlocksInstallation,  // {0} path, {1} reason
  kCannotRecord,              // {0} path, {1} reason
  kNoAppDirectory,            // {0} reason
  kNoAppDirectorySo,          // {0} reason, {1} consequence
  kOtherRunNotFinished,       // {0} directory, {1} wait, {2} consequence, {3} how to run it again
  kSeconds,                   // {0} a whole number of seconds
  kCannotLock,                // {0} directory, {1} reason, {2} consequence
  kHostEditor,                // {0} the editor's window title
  kHostTimedOut,              // {0} kHostEditor
  kHostClosed,                // {0} kHostEditor
  kHostRefused,               // {0} kHostEditor, {1} the system's error
  kUnexpected,                // {0} what the error says
  kNoRecord,                  // {0} package, {1} record path, {2} consequence
  kNothingChanged,
  kRemovalWouldChangeNothing,
  kNoSection,      // {0} package, {1} config path
  kChangedByHand,  // {0} path, {1} line, {2} section, {3} kLineGone or kLineChanged
  kLineGone,
  kLineChanged,          // {0} the line's name, {1} what the section's first line of it reads
  kCannotRestore,        // {0} package
  kCannotCheckNow,       // {0} directory, {1} wait
  kTitleListUnreadable,  // {0} the title list's file name

  // The platform's reasons for a failure (platform/failures.h).
  kReadOnly,
  kLocked,
  kAccessDenied,
  kNoSuchFile,
  kDiskFull,
  kNotRegularFile,
  kPathTooLong,
  kWrittenInPlace,      // {0} reason
  kWindowsError,        // {0} number (and the system's words)
  kCallFailed,          // {0} function, {1} reason
  kCannotCreateMutex,   // {0} mutex, {1} reason
  kCannotWaitForMutex,  // {0} mutex, {1} reason
  // The record's reasons (record/install_record.h).
  kNotARecordLine,      // {0} line number
  kLaterRecordVersion,  // {0} version
  kRecordCutOff,

  // fxcheck.
  kErrorLine,    // {0} the line of a plan that is an error
  kWarningLine,  // {0} the line of a plan that is a warning

  // fxcheck's plan of an installation: the package's section and its entries.
  kNoConfigFile,         // {0} path
  kNoPackageSection,     // {0} the section's header ("[P]"), {1} the config file
  kPackageAt,            // {0} package, {1} the config file, {2} line number
  kListCannotBeRead,     // {0} key, {1} list file
  kListExists,           // {0} key, {1} list file
  kListMissing,          // {0} key, {1} list file
  kQuestionMarkInEntry,  // {0} line number, {1} entry
  kLinesInNoSection,     // {0} list file, {1} how many lines
  kEntryNoGreaterThan,   // {0} entry
  kEntryNoGroup,         // {0} entry
  kEntryNothingAfter,    // {0} entry
  kEntryDropped,         // {0} entry
  kEntryAddsSection,     // {0} entry, {1} group, {2} line
  kSimilarSection,       // {0} the section there, {1} group
  kEntryAppends,         // {0} entry, {1} line, {2} group
  kEntryPresent,         // {0} entry, {1} line number, {2} group
  kEntryOverwrites,   // {0} entry, {1} line number, {2} group, {3} the line there, {4} the new line
  kNameEndsInBlanks,  // {0} name
  kTakingOut,
  kTitleAdded,   // {0} package, {1} title list
  kTitleListed,  // {0} package, {1} title list

  // fxcheck's plan: the config file itself (its encoding, headers, and the lines of the section).
  kStartsWithUtf8Mark,     // {0} the config file
  kInUtf16WithMark,        // {0} the config file, {1} the mark's bytes ("FF FE")
  kInUtf16,                // {0} the config file
  kHeaderAgain,            // {0} line number, {1} line, {2} the header's line number
  kHeaderAfterMark,        // {0} line number, {1} line
  kHeaderInOtherCase,      // {0} line number, {1} line
  kHeaderCommentedOut,     // {0} line number, {1} line
  kQuestionMarkInPackage,  // {0} package
  kBodyComment,            // {0} line number, {1} line
  kBodyNoEquals,           // {0} line number, {1} line
  kBodyNoKey,              // {0} line number, {1} line
  kBodyRepeatedKey,        // {0} line number, {1} line, {2} key, {3} the line that counts
  kBodyKeyInOtherCase,     // {0} line number, {1} line, {2} key, {3} the known key
  kBodyUnknownKey,         // {0} line number, {1} line, {2} key
  kBodyUnknownKeyLike,     // {0} line number, {1} line, {2} key, {3} the known key it resembles
  kBodyNoEntries,          // {0} line number, {1} line
  kBodyTitleInOtherCase,   // {0} line number, {1} line, {2} value, {3} the title value
  kBodyNotTitle,           // {0} line number, {1} line, {2} the title value
  kBodyValueMayBeCut,      // {0} line number, {1} key, {2} length in bytes, {3} the last entry

  // fxcheck's plan: the files written back, and the steps of taking a package's lines out.
  kWritesNothing,
  kWrites,  // {0} the files, separated by ", "
  kHostNotTold,
  kHostReceives,   // {0} the mask, {1} its bits by name
  kDeletesFile,    // {0} file
  kStepRemoves,    // {0} list file, {1} group, {2} line
  kStepRestores,   // {0} list file, {1} group, {2} line, {3} the line restored
  kStepHandsOn,    // {0} list file, {1} group, {2} line, {3} the line set, {4} the other package
  kStepStays,      // {0} list file, {1} group, {2} line, {3} the other package
  kStepWasBefore,  // {0} list file, {1} group, {2} line
  kStepUndone,     // {0} list file, {1} group, {2} line
  kStepChangedByHand,   // {0} list file, {1} group, {2} line, {3} kLineGone or kLineChanged
  kStepUnreadable,      // {0} list file, {1} group, {2} line
  kStepRemovesSection,  // {0} list file, {1} group
  kTitleRemoved,        // {0} package, {1} title list
  kTitleStays,          // {0} package
  kRemovalOf,           // {0} package, {1} its installations, {2} all installations recorded

  // fxcheck --installed. An installation's line (kInstallationLine) is made of the parts after
  // it, each with the punctuation that joins it to what stands before it.
  kNoInstallation,    // {0} record path
  kInstallations,     // {0} how many, {1} record path
  kInstallationLine,  // {0} package, {1} its lists, {2} its title, {3} whether its lines are there
  kListSeparator,     // between the lists of kInstallationLine
  kListLinesChanged,  // {0} list file, {1} how many lines
  kListLinesFound,    // {0} how many lines (follows kListLinesChanged)
  kListSectionsCreated,  // {0} how many sections (follows kListLinesChanged)
  kListFileCreated,      // follows kListLinesChanged
  kNoList,
  kTitleRegistered,
  kTitleWasRegistered,
  kTitleListCreated,  // {0} title list
  kLinesMissing,      // {0} how many, {1} of how many, {2} package
  kEveryLineInPlace,

  // The command lines of fxcheck and fxremove: the usage lines and the help after them, each
  // line ending in LF.
  kCheckUsage,
  kCheckHelp,
  kRemoveUsage,
  kRemoveHelp,

  kCount  // not a sentence: how many there are
};
inline constexpr std::size_t kTextCount = static_cast<std::size_t>(Text::kCount);

// One sentence of a language.
struct Sentence {
  Text text;
  std::string_view words;  // UTF-8
};

// A language's sentences: each Text once.
struct LanguageTable {
  Language language;
  std::string_view tag;  // as FXINSTALL_LANG names it: "en", "zh-CN"
  std::span<const Sentence> sentences;
};

// Every language the programs speak, English first.
std::span<const LanguageTable> Languages();

}  // namespace fx

namespace fx {
class Speech;
}

namespace fx::problem {

// A file that exists but could not be read; consequence: what the run did about it.
std::string CannotRead(const Speech& say, const std::string& path, const std::string& reason,
                       Text consequence);
// The same without a consequence, for fxcheck, which changes nothing.
std::string CannotRead(const Speech& say, const std::string& path, const std::string& reason);

// What a run that changes the host's files says when it stops before changing one: what did
// not happen, and how to try again. The sentences below say why the run stopped; the program
// says what that means for its own job.
struct StoppedRun {
  Text consequence;  // kNothingInstalled, kNothingRemoved
  Text retry;        // how the user runs it again
};
inline constexpr StoppedRun kInstallationStopped = {Text::kNothingInstalled, Text::kRunSetupAgain};
inline constexpr StoppedRun kRemovalStopped = {Text::kNothingRemoved, Text::kRunRemoveAgain};

// One line for each list file that exists but could not be read, which the run left alone.
std::vector<std::string> FilesLeftUnread(const Speech& say, const HostLists& lists);

std::string CannotWrite(const Speech& say, const std::string& path, const std::string& reason);
std::string CannotDelete(const Speech& say, const std::string& path, const std::string& reason);
// The installation record exists but cannot be read or written: nothing was installed, since
// fxremove could not undo it.
std::string RecordBlocksInstallation(const Speech& say, const std::string& path,
                                     const std::string& reason);
// No installation record can be made: the lists were installed all the same.
std::string CannotRecord(const Speech& say, const std::string& path, const std::string& reason);
// The program cannot say where it is; the same without a consequence for fxcheck.
std::string NoAppDirectory(const Speech& say, const std::string& reason, const StoppedRun& stopped);
std::string NoAppDirectory(const Speech& say, const std::string& reason);
// Another run held the directory's lock longer than waited.
std::string OtherInstallationRunning(const Speech& say, const std::string& directory,
                                     std::chrono::milliseconds waited, const StoppedRun& stopped);
std::string CannotLock(const Speech& say, const std::string& directory, const std::string& reason,
                       const StoppedRun& stopped);
// The line for a host editor that is running but was not told, or nothing.
std::string HostNotTold(const Speech& say, const platform::SendOutcome& outcome);
std::string Unexpected(const Speech& say, const char* what);

// fxremove's lines.
// No record of the package in the record at recordPath; consequence: what that means for the
// removal (kNothingChanged, kRemovalWouldChangeNothing); and how a package installed before
// records were kept is removed.
std::string NoRecord(const Speech& say, const std::string& package, const std::string& recordPath,
                     Text consequence);
std::string NoSection(const Speech& say, const std::string& package, const std::string& configPath);
std::string ChangedByHand(const Speech& say, const std::string& path, const std::string& group,
                          const std::string& expected, const std::string& now);
// What ChangedByHand and fxcheck say of the line expected, which a package put there and which
// is not what it left: gone (now empty), or, for a line with a name, what the section's first
// line of that name reads now. That may be another line of the name, which stood after it
// before the user deleted it: nothing tells the two apart, so the sentence does not say that
// the line was edited.
std::string ChangedSinceInstalled(const Speech& say, std::string_view expected,
                                  std::string_view now);
std::string CannotRestore(const Speech& say, const std::string& package);
// One ChangedByHand line for each line of plan that was changed by hand.
std::vector<std::string> LinesChangedByHand(const Speech& say, const RemovalPlan& plan,
                                            const HostLists& lists);

// fxcheck's lines.
// Another run held directory longer than waited, so it cannot be checked now.
std::string CannotCheckNow(const Speech& say, const std::string& directory,
                           std::chrono::milliseconds waited);
// The plan's line for a title list that exists but cannot be read.
std::string TitleListUnreadable(const Speech& say);

}  // namespace fx::problem
