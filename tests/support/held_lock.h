// Another run in the same directory, holding its lock from another thread here, as another
// process would.
#pragma once

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "platform/directory_lock.h"

namespace fx::test {

class HeldLock {
 public:
  HeldLock(const std::string& directory, std::chrono::milliseconds holdFor) {
    std::promise<void> taken;
    std::future<void> ready = taken.get_future();
    holder_ = std::thread([directory, holdFor, &taken] {
      platform::DirectoryLock lock;
      std::string reason;
      lock.Acquire(directory, std::chrono::milliseconds(0), reason);
      taken.set_value();
      std::this_thread::sleep_for(holdFor);
    });
    ready.wait();
  }
  ~HeldLock() { holder_.join(); }

 private:
  std::thread holder_;
};

}  // namespace fx::test
