// Preloaded into fxinstall or fxremove by the fault tests: ends the process at once, as a kill
// or a crash would, at the step given by FX_CRASH_AT_STEP, before it happens. A step is each
// call that makes a change durable or visible: rename, unlink, fsync, fdatasync. A run that
// ends by itself did fewer steps.
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

int steps = 0;

void Step() {
  static const long crashAt = [] {
    const char* value = getenv("FX_CRASH_AT_STEP");
    return value ? atol(value) : 0;
  }();
  if (++steps == crashAt) _exit(137);
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int rename(const char* from, const char* to) {
  Step();
  return Next<int (*)(const char*, const char*)>("rename")(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
  Step();
  return Next<int (*)(int, const char*, int, const char*)>("renameat")(fromDir, from, toDir, to);
}

int unlink(const char* path) {
  Step();
  return Next<int (*)(const char*)>("unlink")(path);
}

int unlinkat(int dir, const char* path, int flags) {
  Step();
  return Next<int (*)(int, const char*, int)>("unlinkat")(dir, path, flags);
}

int fsync(int fd) {
  Step();
  return Next<int (*)(int)>("fsync")(fd);
}

int fdatasync(int fd) {
  Step();
  return Next<int (*)(int)>("fdatasync")(fd);
}

}  // extern "C"
