// The reasons the platform layer gives for a failure, in English. The programs show a reason
// in the user's language (app/problems.cpp): each reason is one of these patterns, "{0}" and
// "{1}" standing for what Fill() puts there (a number, a name, or another reason), or the
// system's own words (SystemErrorText on POSIX), which are shown as they are.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fx::platform::failure {

inline constexpr std::string_view kReadOnly = "the file is read-only";
inline constexpr std::string_view kLocked = "locked by another process";
inline constexpr std::string_view kAccessDenied = "access denied";
inline constexpr std::string_view kNoSuchFile = "no such file or directory";
inline constexpr std::string_view kDiskFull = "the disk is full";
inline constexpr std::string_view kNotRegularFile = "not a regular file";
inline constexpr std::string_view kPathTooLong = "the program's path is too long";
// {0}: why the in-place write stopped.
inline constexpr std::string_view kWrittenInPlace =
    "{0} (the file was being written in place and may be incomplete)";
// {0}: the error number and, in parentheses, the system's words for it.
inline constexpr std::string_view kWindowsError = "Windows error {0}";
// {0}: the function or the mutex; {1}: the system's error.
inline constexpr std::string_view kCallFailed = "{0} failed: {1}";
inline constexpr std::string_view kCannotCreateMutex = "cannot create the mutex {0}: {1}";
inline constexpr std::string_view kCannotWaitForMutex = "cannot wait for the mutex {0}: {1}";

// pattern with "{0}" replaced by first and "{1}" by second.
std::string Fill(std::string_view pattern, std::string_view first, std::string_view second = {});

// One piece of a pattern: a run of fixed words, or a placeholder "{N}" (N one digit).
struct PatternPiece {
  std::string_view words;  // the fixed words; empty for a placeholder
  int placeholder = -1;    // N, or -1 for fixed words
};

// The pieces of pattern in order; placeholders stand between runs of words or at either end.
// The programs' sentences (app/problems.cpp) are patterns of the same form.
std::vector<PatternPiece> PiecesOf(std::string_view pattern);

}  // namespace fx::platform::failure
