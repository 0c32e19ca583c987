// Paths on Windows: held as UTF-8 by the rest of the program, given to the system's wide (W)
// functions as UTF-16, so that a folder of any name works whatever the ANSI code page, and
// with the "\\?\" prefix once they are long, so that paths past 260 characters work too.
// What the files hold is not touched by any of this: their bytes stay the ANSI code page's.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace fx::platform {

// text in codePage as UTF-16, and back; a character the code page lacks becomes "?".
inline std::wstring WideFrom(std::string_view text, UINT codePage) {
  if (text.empty()) return {};
  const int size =
      MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

inline std::string NarrowTo(std::wstring_view wide, UINT codePage) {
  if (wide.empty()) return {};
  const int size = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                      nullptr, nullptr);
  return text;
}

inline std::wstring Utf16(std::string_view utf8) {
  return WideFrom(utf8, CP_UTF8);
}
inline std::string Utf8(std::wstring_view wide) {
  return NarrowTo(wide, CP_UTF8);
}

// The code page of the program's messages: a console shows its own; a pipe or file (a setup
// that keeps the output) gets the ANSI code page, in which the lists' lines are written too.
inline UINT MessageCodePage() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) ? GetConsoleOutputCP() : CP_ACP;
}

// The full path of a wide path, which may be relative; itself when the system cannot say.
inline std::wstring FullPathW(const std::wstring& path) {
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return path;
    if (length < full.size()) {
      full.resize(length);
      return full;
    }
    full.resize(length);
  }
}

// path as the wide functions take it: a path that may be too long for them without it gets
// the "\\?\" prefix (made full first, since the prefix turns off the system's own clean-up of
// "." and ".." and of "/").
inline std::wstring WidePath(std::string_view utf8) {
  std::wstring wide = Utf16(utf8);
  if (wide.size() < MAX_PATH - 12 || wide.starts_with(L"\\\\?\\")) return wide;
  wide = FullPathW(wide);
  if (wide.starts_with(L"\\\\?\\")) return wide;
  if (wide.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + wide.substr(2);
  return L"\\\\?\\" + wide;
}

}  // namespace fx::platform
