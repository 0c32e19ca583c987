#include "platform/user_text.h"

namespace fx::platform {

bool NamesSimplifiedChinese(std::string_view locale) {
  // The language and the territory or script, before the encoding and the modifier.
  const std::string_view name = locale.substr(0, locale.find_first_of(".@"));
  return name == "zh" || name == "zh_CN" || name == "zh_SG" || name == "zh_Hans" ||
         name.starts_with("zh_Hans_");
}

}  // namespace fx::platform
