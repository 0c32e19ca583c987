// fxcheck: shows what fxinstall (or fxremove) would do, changing nothing; see check.h.
#include <exception>
#include <iostream>

#include "check/check.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  try {
    return fx::RunCheck(argc, argv, fx::platform::ExecutablePath, std::cout, std::cerr);
  } catch (const std::exception& error) {
    std::cerr << "fxcheck: stopped by an unexpected error: " << error.what() << '\n';
    return fx::kCheckFailed;
  }
}
