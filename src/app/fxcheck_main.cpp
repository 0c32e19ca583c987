// fxcheck: shows what fxinstall (or fxremove) would do, changing nothing; see check.h.
#include "app/check.h"

int main(int argc, char** argv) {
  return fx::RunCheck(argc, argv, fx::RunEnvironment::Real());
}
