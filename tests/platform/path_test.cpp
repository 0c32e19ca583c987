#include "platform/path.h"

#include <gtest/gtest.h>

namespace fx::platform {
namespace {

// Lead bytes of code page 936 (GBK). Its second bytes include 0x5C, the backslash.
bool IsGbkLeadByte(unsigned char byte) {
  return byte >= 0x81 && byte <= 0xFE;
}

TEST(FindLastSeparator, SkipsTheSecondByteOfADoubleByteCharacter) {
  struct Case {
    std::string path;
    size_t index;
  } cases[] = {
      {"C:\\Tools\\fx\\inst.exe", 11},
      {"inst.exe", std::string::npos},
      // "\x95\x5C" is one character whose second byte is a backslash.
      {"C:\\\x95\x5C\\inst.exe", 5},
      {"C:\\dir\\\x95\x5Cinst.exe", 6},
      // A lead byte at the very end has no second byte.
      {"C:\\a\\\x95", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FindLastSeparator(c.path, '\\', IsGbkLeadByte), c.index);
  }
  EXPECT_EQ(FindLastSeparator("C:\\\x95\x5C", '\\', nullptr), 4u);
}

TEST(DirectoryOf, IsThePathUpToItsLastSeparator) {
  struct Case {
    const char* rule;
    std::string path;
    std::string directory;
  } cases[] = {
      {"no separator: the working directory", "list.txt", "."},
#ifdef _WIN32
      {"a full path", "C:\\Host\\fx\\list.txt", "C:\\Host\\fx"},
      {"a slash separates too, the last of either counts", "C:\\Host/fx\\list.txt", "C:\\Host/fx"},
#else
      {"a full path", "/host/fx/list.txt", "/host/fx"},
      {"a file in the root", "/list.txt", "/"},
      {"a backslash is part of a name", "dir/a\\list.txt", "dir"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    EXPECT_EQ(DirectoryOf(c.path), c.directory);
  }
}

}  // namespace
}  // namespace fx::platform
