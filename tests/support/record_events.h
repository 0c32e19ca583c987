// Record events written as the tests of the record and of the recorder write them: the files by
// name, an event in one call, and a failure that names an event's fields.
#pragma once

#include <ostream>
#include <string_view>

#include "record/install_record.h"

namespace fx {

// Failures name the event's fields instead of dumping its bytes.
inline void PrintTo(const RecordEvent& event, std::ostream* out) {
  static constexpr const char* kKinds[] = {"file",  "section",     "added",      "changed",
                                           "found", "title added", "title found"};
  *out << "{" << kKinds[static_cast<int>(event.kind)] << " " << int(event.file) << " \""
       << event.group << "\" \"" << event.line << "\" \"" << event.oldLine << "\"}";
}

namespace test {

inline constexpr RecordFileIndex kTextIn = 0;
inline constexpr RecordFileIndex kTextStay = 1;
inline constexpr RecordFileIndex kTextOut = 2;
inline constexpr RecordFileIndex kStyle = 3;
inline constexpr RecordFileIndex kAdjust = 4;
inline constexpr RecordFileIndex kTone = 5;
inline constexpr RecordFileIndex kScene = 6;
inline constexpr RecordFileIndex kTitle = kTitleFileIndex;

inline RecordEvent Event(EventKind kind, RecordFileIndex file, std::string_view group = {},
                         std::string_view line = {}, std::string_view oldLine = {}) {
  return {kind, file, group, line, oldLine};
}

}  // namespace test
}  // namespace fx
