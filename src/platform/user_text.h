// What the user reads the programs' messages in: which language, and which bytes show it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace fx::platform {

// Whether the user reads Simplified Chinese: on Windows, whether the user's UI language
// (GetUserDefaultUILanguage) is Chinese (Simplified); elsewhere, whether the first of
// LC_ALL, LC_MESSAGES and LANG that is set names it ("zh_CN", "zh_SG", "zh_Hans" or "zh"
// alone, with any encoding after it).
bool UserReadsSimplifiedChinese();

// Turns UTF-8 text into the bytes of the program's messages, and says false where a character
// has none there (it becomes "?"): on Windows the bytes DisplayPath() gives a path (the
// console's code page, or to a pipe or file the ANSI code page); elsewhere the encoding of the
// locale that LC_ALL, LC_CTYPE or LANG names (UTF-8, GBK...), ASCII without one.
using MessageEncoder = std::function<bool(std::string_view utf8, std::string& bytes)>;
MessageEncoder MessageEncoderForOutput();

// Whether a locale name ("zh_CN.GBK", "zh_SG", "en_US.UTF-8") names Simplified Chinese.
bool NamesSimplifiedChinese(std::string_view locale);

}  // namespace fx::platform
