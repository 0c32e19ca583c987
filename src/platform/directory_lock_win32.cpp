#include <windows.h>
// After windows.h, which it needs.
#include <sddl.h>

#include <cstdio>
#include <vector>

#include "platform/directory_lock.h"
#include "platform/failures.h"
#include "platform/process.h"
#include "platform/wide_path_win32.h"

namespace fx::platform {
namespace {

// The mutex's name for directory when the folder cannot be opened: a hash of its full path
// in upper case (such a folder holds nothing to disturb, but a run still takes turns).
std::string MutexNameOfPath(const std::string& directory) {
  std::wstring upper = FullPathW(Utf16(directory));
  CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
  // No trailing separator, so that "C:\\Editor\\" and "C:\\Editor" name one directory.
  std::size_t wide = upper.size();
  while (wide > 3 && (upper[wide - 1] == L'\\' || upper[wide - 1] == L'/')) --wide;
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (std::size_t i = 0; i < wide; ++i) {
    hash = (hash ^ static_cast<std::uint16_t>(upper[i])) * 1099511628211ull;
  }
  char name[64];
  std::snprintf(name, sizeof name, "Global\\fxinstall-%016llx",
                static_cast<unsigned long long>(hash));
  return name;
}

// The mutex's name for directory: the folder's own identity, its volume's serial number and
// its file index, so that every name of one folder (a mapped drive and its target, a short
// name and the long one, another case) gives the same mutex.
std::string MutexNameOf(const std::string& directory) {
  const HANDLE folder = CreateFileW(WidePath(directory).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return MutexNameOfPath(directory);
  BY_HANDLE_FILE_INFORMATION information;
  const bool known = GetFileInformationByHandle(folder, &information) != 0;
  CloseHandle(folder);
  if (!known) return MutexNameOfPath(directory);
  char name[64];
  std::snprintf(name, sizeof name, "Global\\fxinstall-%08lx-%08lx%08lx",
                static_cast<unsigned long>(information.dwVolumeSerialNumber),
                static_cast<unsigned long>(information.nFileIndexHigh),
                static_cast<unsigned long>(information.nFileIndexLow));
  return name;
}

// Everyone may wait for the mutex and release it, whoever made it (an elevated setup and a
// normal one exclude each other too), and nothing more: nobody can change its security and
// shut the others out.
constexpr DWORD kMutexRights = SYNCHRONIZE | MUTEX_MODIFY_STATE;

}  // namespace

LockStatus DirectoryLock::Acquire(const std::string& directory, std::chrono::milliseconds timeout,
                                  std::string& reason) {
  Release();
  // A DACL of one entry: Everyone (WD) may wait and release (0x00100001), nothing else.
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ConvertStringSecurityDescriptorToSecurityDescriptorA("D:(A;;0x00100001;;;WD)", SDDL_REVISION_1,
                                                       &descriptor, nullptr);
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
  const std::string name = MutexNameOf(directory);
  HANDLE mutex = CreateMutexExA(&attributes, name.c_str(), 0, kMutexRights);
  if (descriptor != nullptr) LocalFree(descriptor);
  if (mutex == nullptr) mutex = OpenMutexA(kMutexRights, FALSE, name.c_str());
  if (mutex == nullptr) {
    reason = failure::Fill(failure::kCannotCreateMutex, name, SystemErrorText(GetLastError()));
    return LockStatus::kFailed;
  }
  handle_ = reinterpret_cast<std::intptr_t>(mutex);
  switch (WaitForSingleObject(mutex, static_cast<DWORD>(timeout.count()))) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED:  // its holder died: what it left is cleaned up like any leftover
      return LockStatus::kAcquired;
    case WAIT_TIMEOUT:
      CloseHandle(mutex);
      handle_ = -1;
      return LockStatus::kTimedOut;
    default:
      reason = failure::Fill(failure::kCannotWaitForMutex, name, SystemErrorText(GetLastError()));
      CloseHandle(mutex);
      handle_ = -1;
      return LockStatus::kFailed;
  }
}

void DirectoryLock::Release() {
  if (handle_ == -1) return;
  const HANDLE mutex = reinterpret_cast<HANDLE>(handle_);
  ReleaseMutex(mutex);
  CloseHandle(mutex);
  handle_ = -1;
}

}  // namespace fx::platform
