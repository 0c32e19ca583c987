// A stand-in for a virus scanner, an indexer or a sync client: it opens every file that appears
// or changes in a folder, without sharing its deletion, and holds it for a random 50 to 800 ms.
//   scanner.exe FOLDER SECONDS
// It runs for SECONDS, looking at the folder every few milliseconds.
#include <windows.h>

#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string folder = argv[1];
  const ULONGLONG end = GetTickCount64() + 1000ull * std::atoi(argv[2]);
  std::mt19937 random(GetCurrentProcessId());
  std::map<std::string, FILETIME> seen;
  std::vector<std::pair<HANDLE, ULONGLONG>> held;  // each file, and when it is let go
  for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
    for (auto file = held.begin(); file != held.end();) {
      if (file->second > now) {
        ++file;
        continue;
      }
      CloseHandle(file->first);
      file = held.erase(file);
    }
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const auto known = seen.find(found.cFileName);
        if (known != seen.end() && CompareFileTime(&known->second, &found.ftLastWriteTime) == 0) {
          continue;
        }
        seen[found.cFileName] = found.ftLastWriteTime;
        const HANDLE file =
            CreateFileA((folder + "\\" + found.cFileName).c_str(), GENERIC_READ,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) continue;
        held.emplace_back(file, now + 50 + random() % 751);
      } while (FindNextFileA(search, &found));
      FindClose(search);
    }
    Sleep(2);
  }
  for (const auto& file : held) CloseHandle(file.first);
  return 0;
}
