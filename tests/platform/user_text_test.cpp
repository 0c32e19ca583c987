#include "platform/user_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#ifndef _WIN32
#include <locale.h>
#endif

namespace fx::platform {
namespace {

TEST(UserText, NamesSimplifiedChineseByLanguageAndTerritoryOrScript) {
  const struct {
    const char* locale;
    bool chinese;
  } cases[] = {
      {"zh_CN.GBK", true},    {"zh_CN.UTF-8", true}, {"zh_SG", true},
      {"zh_Hans_CN", true},   {"zh", true},          {"zh_CN@cjknarrow", true},
      {"zh_TW.UTF-8", false}, {"zh_HK", false},      {"en_US.UTF-8", false},
      {"C", false},           {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(NamesSimplifiedChinese(c.locale), c.chinese) << c.locale;
}

#ifndef _WIN32
// Sets an environment variable for the life of the object, then puts it back.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedVariable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

bool LocaleInstalled(const char* name) {
  const locale_t locale = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return false;
  freelocale(locale);
  return true;
}

// The messages' bytes follow the locale the environment names, without the process's own
// locale being changed; a character the encoding lacks becomes "?" and is said to be lacking.
TEST(UserText, MessagesAreInTheEncodingOfTheLocale) {
  if (!LocaleInstalled("zh_CN.GBK")) GTEST_SKIP() << "no locale zh_CN.GBK (localedef)";
  const struct {
    const char* locale;
    const char* utf8;
    std::string bytes;
    bool whole;
  } cases[] = {
      {"zh_CN.GBK", "无法写入: x", "\xCE\xDE\xB7\xA8\xD0\xB4\xC8\xEB: x", true},
      {"zh_CN.GBK", "\xED\x95\x9C\xE6\x97\xA0!", "?\xCE\xDE!", false},  // "한无!": GBK has no 한
      {"zh_CN.UTF-8", "无法", "无法", true},
      {"C", "无 x", "? x", false},
      {"C", "cannot write", "cannot write", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.utf8);
    const ScopedVariable all("LC_ALL", c.locale);
    std::string bytes;
    EXPECT_EQ(MessageEncoderForOutput()(c.utf8, bytes), c.whole);
    EXPECT_EQ(bytes, c.bytes);
  }
}
#endif

}  // namespace
}  // namespace fx::platform
