// The installation record "fxinstall-record.txt": what every installation found and left in the
// lists, in the order the installations ran, so that fxremove can compute what the lists hold
// without a package (removal.h).
//
// A text file in the app directory, in the system's code page like the lists, replaced as a
// whole like them. Every line ends in CR LF. The first line is the version line; after it,
// blank lines and lines starting with "#" are comments. Each installation starts with an
// "install" line; what it did follows, one line each, fields separated by a TAB:
//
//   fxinstall-record  2
//   install  PACKAGE
//   file     FILE                       FILE was missing: this installation created it
//   section  LIST  GROUP                the list had no section GROUP: this one created it
//   added    LIST  GROUP  NEW           the list had no such line; NEW was added
//   changed  LIST  GROUP  NEW  OLD      the line of NEW's name read OLD; it reads NEW
//   found    LIST  GROUP  NEW           the line was there already (the package relies on it)
//   title    added | found              the package's line in "MovieTitle.txt"
//
// LIST is a list file's name ("TextInEffectList.txt"...), FILE a list file's or
// "MovieTitle.txt". A line is named by NEW: a line "name:=parameters" by its name (the line of
// that name in the section), any other line by its whole text. An installation has at most one
// line for each line of a list: when two of its entries touch the same line, OLD is what the
// first found and NEW what the last left. In PACKAGE, GROUP, NEW and OLD a backslash, TAB, CR
// and LF are written as "\\", "\t", "\r" and "\n"; every other byte is itself.
//
// A record of the first version (no version line; "package" blocks of "created", "appended",
// "overwritten" and "present" lines) is read as installations of this one and written anew in
// this format. A record of a later version, or with a line that is not of the format, or whose
// last line was cut off, is refused, never guessed at, and never rewritten.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "effects/effect_category.h"
#include "effects/effect_list.h"
#include "effects/host_files.h"
#include "effects/text_store.h"
#include "effects/title_list.h"
#include "platform/file.h"

namespace fx {

inline constexpr char kInstallRecordFile[] = "fxinstall-record.txt";
inline constexpr int kRecordVersion = 2;

// The files an event can be about: the rows of kHostFiles.
using RecordFileIndex = HostFileIndex;
inline constexpr RecordFileIndex kTitleFileIndex = kTitleListIndex;
inline constexpr std::size_t kRecordFileCount = kHostFileCount;
constexpr std::string_view RecordFileName(RecordFileIndex file) {
  return kHostFiles[file].name;
}
constexpr ChangeMask RecordFileBit(RecordFileIndex file) {
  return kHostFiles[file].changeBit;
}

enum class EventKind : std::uint8_t {
  kFileCreated,
  kSectionCreated,
  kAdded,
  kChanged,
  kFound,
  kTitleAdded,
  kTitleFound,
};

// One line of an installation. Its texts are views into the record's text.
struct RecordEvent {
  EventKind kind = EventKind::kFound;
  RecordFileIndex file = 0;
  std::string_view group;    // kSectionCreated and line events
  std::string_view line;     // line events: NEW
  std::string_view oldLine;  // kChanged: OLD

  bool IsLine() const {
    return kind == EventKind::kAdded || kind == EventKind::kChanged || kind == EventKind::kFound;
  }
  bool IsTitle() const { return kind == EventKind::kTitleAdded || kind == EventKind::kTitleFound; }
  // What the line held before: nothing for kAdded.
  std::optional<std::string_view> Before() const;
  bool operator==(const RecordEvent&) const = default;
};

// The line event that says what an installation found (before: nothing, or a text) and left.
RecordEvent LineEvent(RecordFileIndex file, std::string_view group,
                      std::optional<std::string_view> before, std::string_view after);

struct Installation {
  std::string_view package;
  std::vector<RecordEvent> events;
};

struct InstallRecord {
  std::vector<Installation> installations;  // in the order they ran
  TextStore text;                           // the bytes every view points into

  bool Holds(std::string_view package) const;
};

// Reads the record at path into record (which must be empty). kMissing: no record yet.
// kFailed: the file cannot be read, or is not a record this program can read (reason names
// the line); record is then empty.
LoadResult LoadInstallRecord(InstallRecord& record, const std::string& path);

// Why a record cannot be read, beside the platform's reasons and in the same form
// (platform/failures.h), so that the programs say them in the user's language.
inline constexpr std::string_view kNotARecordLine = "line {0} is not a record line";
inline constexpr std::string_view kLaterRecordVersion =
    "it is a record of version {0}, written by a later fxinstall";
inline constexpr std::string_view kRecordCutOff = "its last line is cut off";

// Writes record to path in the current format, replacing the file as a whole or not at all.
SaveResult SaveInstallRecord(const InstallRecord& record, const std::string& path);

// The record as an installation needs it: its bytes, checked to be a record of the current
// format (one of the first version is read whole and converted), and its last installation, so
// that one more installation is written after the others without reading them all.
class RecordForAppending {
 public:
  // kRead, kMissing (a record is made by Append()), or kFailed with reason: the record exists
  // but cannot be read, or is not a record this program can write. Keeps what the
  // installations of package did, and the last installation (History()).
  LoadResult Read(const std::string& path, std::string_view package);

  // Every installation the record holds, in order, but with the events of the package's and
  // of the last one only.
  const InstallRecord& History() const { return history_; }

  // Whether installation adds nothing to the record: it only found lines, which the record's
  // last installation, of the same package, left as they are (a package installed again).
  bool Repeats(const Installation& installation) const;

  // Replaces the record by what was read and installation after it (when it holds a line; a
  // record that was missing and would hold no installation is deleted again).
  SaveResult Append(const Installation& installation) const;

 private:
  std::string path_;
  std::string bytes_;  // the record in the current format, its lines ending in LF
  InstallRecord history_;
};

}  // namespace fx
