#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <vector>

#include "platform/failures.h"
#include "platform/process.h"
#include "platform/wide_path_win32.h"

namespace fx::platform {
bool StartUp() {
  // Standard output passes bytes unchanged (no LF to CR LF), first of all, since the one
  // message it ever carries is the one for a failed start-up.
  _setmode(_fileno(stdout), _O_BINARY);
  return GetModuleHandleA(nullptr) != nullptr;
}

bool ExecutablePath(std::string& path, std::string& reason) {
  // The wide path, as UTF-8 (wide_path_win32.h): a folder named in characters outside the
  // ANSI code page would come back as "?" from GetModuleFileNameA.
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), size);
    if (length == 0) {
      reason = failure::Fill(failure::kCallFailed, "GetModuleFileNameW",
                             SystemErrorText(GetLastError()));
      return false;
    }
    // A path that filled the buffer may have been cut short: ask again with more room.
    if (length < size) {
      path = Utf8(std::wstring_view(buffer.data(), length));
      return true;
    }
    if (buffer.size() >= 65536) {
      reason = failure::kPathTooLong;
      return false;
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::string SystemErrorText(unsigned long error) {
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string said = length > 0 && text != nullptr ? std::string(text, length) : std::string();
  if (text != nullptr) LocalFree(text);
  while (!said.empty() &&
         (said.back() == '\n' || said.back() == '\r' || said.back() == ' ' || said.back() == '.')) {
    said.pop_back();
  }
  return failure::Fill(failure::kWindowsError,
                       std::to_string(error) + (said.empty() ? "" : " (" + said + ")"));
}

}  // namespace fx::platform
