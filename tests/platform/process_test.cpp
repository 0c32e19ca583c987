/*
 * Checks that ExecutablePath succeeds and returns a path whose file name, after the last
 * separator, contains the test program's name.
 */
#include "platform/process.h"

#include <gtest/gtest.h>

#include "platform/path.h"

namespace fx::platform {
namespace {

TEST(ExecutablePath, NamesTheRunningProgram) {
  std::string path;
  std::string reason;
  ASSERT_TRUE(ExecutablePath(path, reason)) << reason;
  const size_t separator = FindLastPathSeparator(path);
  ASSERT_NE(separator, std::string::npos);
  // Searching from the separator, not from the start, keeps a directory that happens to be named
  // fxinstall_tests from passing the check.
  EXPECT_NE(path.find("fxinstall_tests", separator), std::string::npos) << path;
}

}  // namespace
}  // namespace fx::platform
