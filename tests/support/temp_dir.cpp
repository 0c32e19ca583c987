/*
 * Implements the temporary directory and the file holder declared in the header. A directory's
 * name joins a random number with a process-wide counter, and its files are written and read as
 * raw bytes. FileHolder opens its file in the constructor and closes it in the destructor.
 */
#include "support/temp_dir.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace fx::test {

TempDir::TempDir(const std::filesystem::path& in) {
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  const auto base = in.empty() ? std::filesystem::temp_directory_path() : in;
  // create_directory returns false when the name is taken, so another name is tried, up to 100
  // times before giving up.
  for (int attempt = 0; attempt < 100; ++attempt) {
    path_ = base / ("fxtest-" + std::to_string(random()) + "-" + std::to_string(counter++));
    if (std::filesystem::create_directory(path_)) return;
  }
  throw std::runtime_error("cannot create a temporary directory");
}

TempDir::~TempDir() {
  // Tests leave read-only files behind, which Windows would refuse to delete.
  std::error_code ignored;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, ignored);
  }
  // The error_code overloads store failures in ignored instead of throwing, so a directory that
  // cannot be removed stays behind.
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::Write(const std::string& file, const std::string& bytes) const {
  // Binary mode keeps "\r\n" exactly as given, and trunc replaces any earlier content.
  std::ofstream out(path_ / file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file);
}

std::optional<std::string> TempDir::Read(const std::string& file) const {
  std::ifstream in(path_ / file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> TempDir::List() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator yields entries in no set order, so sorting keeps List stable between runs.
  std::sort(names.begin(), names.end());
  return names;
}

#ifdef _WIN32
FileHolder::FileHolder(const std::string& path) {
  // Share mode 0 refuses every other open until the handle is closed.
  const HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  holding_ = handle != INVALID_HANDLE_VALUE;
  if (holding_) handle_ = reinterpret_cast<std::intptr_t>(handle);
}

FileHolder::~FileHolder() {
  if (holding_) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}
#else
FileHolder::FileHolder(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  handle_ = fd;
  // The descriptor is kept even when flock fails, so the destructor closes it by handle_, not by
  // holding_.
  holding_ = flock(fd, LOCK_EX | LOCK_NB) == 0;
}

FileHolder::~FileHolder() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
}
#endif

}  // namespace fx::test
