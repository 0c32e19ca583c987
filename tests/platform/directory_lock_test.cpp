#include "platform/directory_lock.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/file.h"
#include "platform/path.h"
#include "support/held_lock.h"
#include "support/temp_dir.h"

namespace fx::platform {
namespace {

// Another name of the folder at path (UTF-8): its short name on Windows, a symbolic link to it
// elsewhere.
std::string OtherNameOf(const std::string& path) {
#ifdef _WIN32
  const auto wide = [](const std::string& utf8) {
    std::wstring text(utf8.size(), L'\0');
    text.resize(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                    text.data(), static_cast<int>(text.size())));
    return text;
  };
  wchar_t shortName[MAX_PATH];
  const DWORD length = GetShortPathNameW(wide(path).c_str(), shortName, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return path;
  std::string utf8(length * 3, '\0');
  utf8.resize(WideCharToMultiByte(CP_UTF8, 0, shortName, static_cast<int>(length), utf8.data(),
                                  static_cast<int>(utf8.size()), nullptr, nullptr));
  return utf8;
#else
  const std::string alias = path + "-alias";
  std::filesystem::create_directory_symlink(path, alias);
  return alias;
#endif
}

// Two names of one folder take turns, like one, whatever letters the folder's name has (on
// Windows the lock is the folder's identity, found through the wide functions).
TEST(DirectoryLock, TwoNamesOfOneFolderTakeTurns) {
  test::TempDir dir;
  for (const char* folder : {"Editor dir", "\xCE\x95\xCF\x86\xCE\xAD \xE6\xBC\xA2\xE5\xAD\x97"}) {
    SCOPED_TRACE(folder);
    std::filesystem::create_directory(dir.Path() /
                                      std::u8string(reinterpret_cast<const char8_t*>(folder)));
    const std::string path = PathIn(dir.Name(), folder);
    const std::string other = OtherNameOf(path);
    ASSERT_NE(other, path);

    test::HeldLock held(other, std::chrono::milliseconds(300));
    DirectoryLock lock;
    std::string reason;
    EXPECT_EQ(lock.Acquire(path, std::chrono::milliseconds(50), reason), LockStatus::kTimedOut)
        << reason;
    EXPECT_EQ(lock.Acquire(path, std::chrono::seconds(10), reason), LockStatus::kAcquired)
        << reason;
  }
}

}  // namespace
}  // namespace fx::platform
