// The user's language and the locale's encoding, from the environment the usual POSIX way,
// without changing the process's own locale.
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/user_text.h"

namespace fx::platform {
namespace {

// The first of names that is set and not empty, or "".
std::string_view FirstSet(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

// The encoding of the locale the environment names for characters; ASCII where it names none
// that is installed (a program that called setlocale would fall back to "C" the same way).
std::string LocaleEncoding() {
  const locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return "ANSI_X3.4-1968";
  std::string encoding = nl_langinfo_l(CODESET, locale);
  freelocale(locale);
  return encoding;
}

bool IsUtf8(std::string_view encoding) {
  return encoding == "UTF-8" || encoding == "utf8" || encoding == "UTF8";
}

}  // namespace

bool UserReadsSimplifiedChinese() {
  return NamesSimplifiedChinese(FirstSet({"LC_ALL", "LC_MESSAGES", "LANG"}));
}

MessageEncoder MessageEncoderForOutput() {
  const std::string encoding = LocaleEncoding();
  if (IsUtf8(encoding)) {
    return [](std::string_view utf8, std::string& bytes) {
      bytes.assign(utf8);
      return true;
    };
  }
  const iconv_t opened = iconv_open(encoding.c_str(), "UTF-8");
  if (opened == reinterpret_cast<iconv_t>(-1)) {
    // An encoding iconv does not know: only what is ASCII in UTF-8 is sure to read the same.
    return [](std::string_view utf8, std::string& bytes) {
      bytes.clear();
      bool whole = true;
      for (const char c : utf8) {
        const bool ascii = static_cast<unsigned char>(c) < 0x80;
        whole = whole && ascii;
        if (ascii) {
          bytes += c;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
          bytes += '?';
        }
      }
      return whole;
    };
  }
  const std::shared_ptr<void> converter(opened, [](void* handle) { iconv_close(handle); });
  return [converter](std::string_view utf8, std::string& bytes) {
    bytes.clear();
    bool whole = true;
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char buffer[256];
    iconv(converter.get(), nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
      char* out = buffer;
      std::size_t outLeft = sizeof buffer;
      const std::size_t done = iconv(converter.get(), &in, &inLeft, &out, &outLeft);
      bytes.append(buffer, static_cast<std::size_t>(out - buffer));
      if (done != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
      // A character the encoding lacks, or bytes that are not UTF-8: one "?" for the
      // character, and on after it.
      whole = false;
      bytes += '?';
      do {
        ++in;
        --inLeft;
      } while (inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80);
    }
    return whole;
  };
}

}  // namespace fx::platform
