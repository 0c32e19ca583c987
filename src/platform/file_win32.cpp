// Win32 files: handles opened without sharing, and replacement by ReplaceFileW.
#include <windows.h>
// After windows.h:
#include <aclapi.h>

#include <string>
#include <utility>

#include "platform/failures.h"
#include "platform/file.h"
#include "platform/process.h"
#include "platform/stray_files.h"
#include "platform/wide_path_win32.h"

namespace fx::platform {
namespace {

HANDLE Win32Handle(const File& file) {
  return reinterpret_cast<HANDLE>(file.Handle());
}

std::intptr_t HandleValue(HANDLE handle) {
  return handle == INVALID_HANDLE_VALUE ? File::kNoHandle : reinterpret_cast<std::intptr_t>(handle);
}

// Whether error says that another process holds the file: a sharing or lock violation, or one
// of ReplaceFileW's own ways of saying that another process holds the old or the new file
// (Windows answers so where Wine answers ERROR_SHARING_VIOLATION).
bool IsLockedError(DWORD error) {
  switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:
      return true;
    default:
      return false;
  }
}

std::string ErrorText(DWORD error) {
  // By the time a locked file is reported, the tries have waited for a scanner in vain.
  if (IsLockedError(error)) return std::string(failure::kLocked);
  switch (error) {
    case ERROR_ACCESS_DENIED:
      return std::string(failure::kAccessDenied);
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return std::string(failure::kNoSuchFile);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return std::string(failure::kDiskFull);
    default:
      return SystemErrorText(error);
  }
}

// The full path of path, which may be relative; path itself when the system cannot say.
std::string FullPathOf(const std::string& path) {
  return Utf8(FullPathW(Utf16(path)));
}

bool WriteAll(HANDLE handle, const char* data, std::size_t size, std::string& reason) {
  while (size > 0) {
    const DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD put = 0;
    if (!WriteFile(handle, data, chunk, &put, nullptr)) {
      reason = ErrorText(GetLastError());
      return false;
    }
    data += put;
    size -= put;
  }
  return true;
}

// Gives the new file the old one's owner, where the process may set it (setting another
// user's owner takes a privilege); ReplaceFileW keeps the DACL but not the owner.
void CopyOwner(HANDLE from, HANDLE to) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(from, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                      nullptr, &descriptor) != ERROR_SUCCESS) {
    return;
  }
  SetSecurityInfo(to, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, owner, nullptr, nullptr, nullptr);
  LocalFree(descriptor);
}

// Virus scanners, indexers and sync clients open a file that was just written for a moment,
// often without sharing its deletion, so that opening, replacing, moving or deleting it fails
// meanwhile. Every such step is tried again with a growing pause, for about four seconds in
// all, before it counts as failed (as storage code on Windows commonly does).
constexpr DWORD kRetryForMs = 4000;

// Whether error may be such a moment. Access is denied also to a file that is being deleted
// or whose deletion a scanner holds up; a read-only file is denied for good.
bool IsTransient(DWORD error, const std::string& path) {
  if (IsLockedError(error)) return true;
  if (error != ERROR_ACCESS_DENIED) return false;
  const DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
  return attributes == INVALID_FILE_ATTRIBUTES ||
         (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) == 0;
}

// Runs operation (true on success, the error in GetLastError() otherwise) until it succeeds,
// fails for good, or the time is up; error holds the last failure.
template <typename Operation>
bool WithRetries(const std::string& path, Operation operation, DWORD& error) {
  DWORD pause = 10;
  for (DWORD waited = 0;; waited += pause, pause = pause < 400 ? pause * 2 : 500) {
    if (operation()) return true;
    error = GetLastError();
    if (!IsTransient(error, path) || waited >= kRetryForMs) return false;
    Sleep(pause);
  }
}

// CreateFileW, tried again while the file is held for a moment.
HANDLE OpenWithRetries(const std::string& path, DWORD access, DWORD share, DWORD disposition,
                       DWORD flags, DWORD& error) {
  HANDLE handle = INVALID_HANDLE_VALUE;
  WithRetries(
      path,
      [&] {
        handle = CreateFileW(WidePath(path).c_str(), access, share, nullptr, disposition, flags,
                             nullptr);
        return handle != INVALID_HANDLE_VALUE;
      },
      error);
  return handle;
}

// DeleteFileW, tried again while the file is held; a file that is gone counts as deleted.
bool DeleteWithRetries(const std::string& path, DWORD& error) {
  return WithRetries(
      path,
      [&] {
        if (DeleteFileW(WidePath(path).c_str())) return true;
        const DWORD why = GetLastError();
        SetLastError(why);
        return why == ERROR_FILE_NOT_FOUND || why == ERROR_PATH_NOT_FOUND;
      },
      error);
}

}  // namespace

void File::Close() {
  if (handle_ == kNoHandle) return;
  CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = kNoHandle;
}

OpenStatus OpenForReading(const std::string& path, File& file, std::string& reason) {
  DWORD error = 0;
  const HANDLE handle = OpenWithRetries(path, GENERIC_READ, 0, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, error);
  if (handle == INVALID_HANDLE_VALUE) {
    reason = ErrorText(error);
    const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    return missing ? OpenStatus::kMissing : OpenStatus::kFailed;
  }
  file.Adopt(HandleValue(handle));
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    reason = failure::kNotRegularFile;
    file.Close();
    return OpenStatus::kFailed;
  }
  return OpenStatus::kRead;
}

std::int64_t FileSize(File& file) {
  LARGE_INTEGER size;
  return GetFileSizeEx(Win32Handle(file), &size) ? size.QuadPart : -1;
}

std::int64_t ReadSome(File& file, char* buffer, std::size_t size, std::string& reason) {
  DWORD got = 0;
  const DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  if (!ReadFile(Win32Handle(file), buffer, want, &got, nullptr)) {
    reason = ErrorText(GetLastError());
    return -1;
  }
  return got;
}

bool FileReplacement::Begin(const std::string& path, std::string& reason) {
  Abandon();
  // ReplaceFileW wants full paths (Wine fails on relative ones with ERROR_DIRECTORY).
  target_ = FullPathOf(path);
  const DWORD attributes = GetFileAttributesW(WidePath(target_).c_str());
  targetExists_ = attributes != INVALID_FILE_ATTRIBUTES;
  if (targetExists_) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
      return Fail(reason, std::string(failure::kNotRegularFile));
    if (attributes & FILE_ATTRIBUTE_READONLY) return Fail(reason, std::string(failure::kReadOnly));
    // Opening the old file for writing is the check that it may be written and that no other
    // process holds it open. The handle stays open as our lock: it shares reading and
    // deletion only, which is what ReplaceFileW needs of it (it opens the old file with
    // GENERIC_READ and DELETE) and keeps every writer out.
    DWORD error = 0;
    const HANDLE handle = OpenWithRetries(target_, GENERIC_READ | GENERIC_WRITE | READ_CONTROL,
                                          FILE_SHARE_READ | FILE_SHARE_DELETE, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, error);
    if (handle == INVALID_HANDLE_VALUE) return Fail(reason, ErrorText(error));
    targetLock_.Adopt(HandleValue(handle));
    if (GetFileType(handle) != FILE_TYPE_DISK)
      return Fail(reason, std::string(failure::kNotRegularFile));
    targetMode_ = attributes;
    // A second hard link would keep the old text if the file were replaced.
    BY_HANDLE_FILE_INFORMATION information;
    inPlace_ = GetFileInformationByHandle(handle, &information) && information.nNumberOfLinks > 1;
    if (inPlace_) return true;
  }

  bool impossible = false;
  if (CreateTemporaryFile(reason, impossible)) {
    if (targetExists_) CopyOwner(Win32Handle(targetLock_), Win32Handle(tempFile_));
    return true;
  }
  if (!impossible || !targetExists_) return Fail(reason, reason);
  inPlace_ = true;  // the directory takes no new file, but the old one can be written
  return true;
}

bool FileReplacement::CreateTemporaryFile(std::string& reason, bool& impossible) {
  const unsigned long processId = GetCurrentProcessId();
  for (int attempt = 0;; ++attempt) {
    temp_ = StrayPathOf(target_, processId, attempt, false);
    // Not shared: while we hold it, no clean-up can take it for a leftover.
    const HANDLE handle = CreateFileW(WidePath(temp_).c_str(), GENERIC_WRITE | WRITE_OWNER, 0,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      tempFile_.Adopt(HandleValue(handle));
      backup_ = StrayPathOf(target_, processId, attempt, true);
      return true;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS || attempt == 100) {
      impossible = error == ERROR_ACCESS_DENIED;
      reason = ErrorText(error);
      temp_.clear();
      return false;
    }
  }
}

bool FileReplacement::Write(const char* data, std::size_t size, std::string& reason) {
  if (inPlace_) {
    inPlaceText_.append(data, size);
    return true;
  }
  return WriteAll(Win32Handle(tempFile_), data, size, reason);
}

bool FileReplacement::Commit(std::string& reason) {
  if (inPlace_) return CommitInPlace(reason);
  if (!FlushFileBuffers(Win32Handle(tempFile_))) return Fail(reason, ErrorText(GetLastError()));
  // ReplaceFileW opens the new file without sharing, so ours must be closed first.
  tempFile_.Close();
  DWORD error = 0;
  if (!targetExists_) {
    const auto move = [&] {
      return MoveFileExW(WidePath(temp_).c_str(), WidePath(target_).c_str(),
                         MOVEFILE_WRITE_THROUGH) != 0;
    };
    if (!WithRetries(target_, move, error)) return Fail(reason, ErrorText(error));
  } else {
    const auto replace = [&] {
      if (ReplaceFileW(WidePath(target_).c_str(), WidePath(temp_).c_str(),
                       WidePath(backup_).c_str(), 0, nullptr, nullptr)) {
        return true;
      }
      const DWORD why = GetLastError();
      // ERROR_UNABLE_TO_MOVE_REPLACEMENT_2: the old file stands under the backup's name, the
      // new one under its temporary name. The old one goes back before the next try, or for
      // good; a clean-up does it should that fail too. (ERROR_UNABLE_TO_REMOVE_REPLACED and
      // ERROR_UNABLE_TO_MOVE_REPLACEMENT, with a backup name given, leave both files as they
      // were.)
      if (why == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
        DWORD ignored = 0;
        WithRetries(
            backup_,
            [&] {
              return MoveFileExW(WidePath(backup_).c_str(), WidePath(target_).c_str(),
                                 MOVEFILE_WRITE_THROUGH) != 0;
            },
            ignored);
      }
      SetLastError(why);
      return false;
    };
    if (!WithRetries(target_, replace, error)) return Fail(reason, ErrorText(error));
  }
  temp_.clear();
  // Windows carries the old file's attributes over; Wine does not.
  if (targetExists_) SetFileAttributesW(WidePath(target_).c_str(), targetMode_);
  targetLock_.Close();  // the old file, now the backup
  DWORD ignored = 0;
  if (targetExists_) DeleteWithRetries(backup_, ignored);  // else the next run's clean-up
  Abandon();
  return true;
}

bool FileReplacement::CommitInPlace(std::string& reason) {
  const HANDLE handle = Win32Handle(targetLock_);
  LARGE_INTEGER start{};
  // From here on the old bytes are overwritten: a failure can leave the file torn.
  if (!SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) ||
      !WriteAll(handle, inPlaceText_.data(), inPlaceText_.size(), reason) ||
      !SetEndOfFile(handle) || !FlushFileBuffers(handle)) {
    if (reason.empty()) reason = ErrorText(GetLastError());
    return Fail(reason, failure::Fill(failure::kWrittenInPlace, reason));
  }
  Abandon();
  return true;
}

void ReplacementQueue::Add(std::unique_ptr<FileReplacement> replacement) {
  const bool inPlace = replacement->inPlace_;
  pending_.push_back(std::move(replacement));
  if (inPlace && !hold_) CommitPending();
}

void ReplacementQueue::CommitPending() {
  for (const std::unique_ptr<FileReplacement>& replacement : pending_) {
    Outcome& outcome = outcomes_.emplace_back();
    outcome.ok = replacement->Commit(outcome.reason);
  }
  pending_.clear();
}

bool RemoveFile(const std::string& path, std::string& reason) {
  DWORD error = 0;
  if (DeleteWithRetries(path, error)) return true;
  const DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
  reason = error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
                   (attributes & FILE_ATTRIBUTE_READONLY)
               ? std::string(failure::kReadOnly)
               : ErrorText(error);
  return false;
}

namespace internal {

std::string ResolvePath(const std::string& path) {
  return FullPathOf(path);
}

std::vector<std::string> NamesIn(const std::string& directory) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(WidePath(directory + "\\*.~fx*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(Utf8(found.cFileName));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

bool Exists(const std::string& path) {
  return GetFileAttributesW(WidePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool MakerIsGone(const std::string& stray) {
  // Its maker holds a temporary file open without sharing, and the old file moved aside
  // sharing no writing: an open for writing without sharing fails while either lives.
  const HANDLE handle = CreateFileW(WidePath(stray).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool regular = GetFileType(handle) == FILE_TYPE_DISK;
  CloseHandle(handle);
  return regular;
}

bool MoveInPlace(const std::string& from, const std::string& to) {
  return MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(), MOVEFILE_WRITE_THROUGH) != 0;
}

void Remove(const std::string& path) {
  DWORD ignored = 0;
  DeleteWithRetries(path, ignored);
}

}  // namespace internal
}  // namespace fx::platform
