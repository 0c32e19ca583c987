#include "platform/failures.h"

namespace fx::platform::failure {

std::string Fill(std::string_view pattern, std::string_view first, std::string_view second) {
  std::string filled;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern.substr(i, 3) == "{0}" || pattern.substr(i, 3) == "{1}") {
      filled += pattern[i + 1] == '0' ? first : second;
      i += 2;
    } else {
      filled += pattern[i];
    }
  }
  return filled;
}

}  // namespace fx::platform::failure
