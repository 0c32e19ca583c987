// The user's UI language, and messages in the code page that DisplayPath() writes paths in.
#include <windows.h>

#include "platform/user_text.h"
#include "platform/wide_path_win32.h"

namespace fx::platform {

bool UserReadsSimplifiedChinese() {
  const LANGID language = GetUserDefaultUILanguage();
  if (PRIMARYLANGID(language) != LANG_CHINESE) return false;
  switch (SUBLANGID(language)) {
    case SUBLANG_CHINESE_SIMPLIFIED:
    case SUBLANG_CHINESE_SINGAPORE:
    case SUBLANG_NEUTRAL:  // zh-Hans
      return true;
    default:
      return false;
  }
}

MessageEncoder MessageEncoderForOutput() {
  const UINT codePage = MessageCodePage();
  return [codePage](std::string_view utf8, std::string& bytes) {
    const std::wstring wide = Utf16(utf8);
    bytes.clear();
    if (wide.empty()) return true;
    const int length = static_cast<int>(wide.size());
    // UTF-8 and GB18030 carry every character (and take no default character).
    if (codePage == CP_UTF8 || codePage == 54936) {
      bytes = NarrowTo(wide, codePage);
      return true;
    }
    // Without a best fit: "?" for a character the code page lacks, and no look-alike.
    const int size = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), length,
                                         nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
      // A code page that takes no flags: its bytes, though whether each letter has one there
      // cannot be asked.
      bytes = NarrowTo(wide, codePage);
      return false;
    }
    BOOL lacking = FALSE;
    bytes.assign(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), length, bytes.data(), size,
                        nullptr, &lacking);
    return !lacking;
  };
}

}  // namespace fx::platform
