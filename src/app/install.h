// One installation run: from the command line to the lists written and the host told.
#pragma once

#include "app/run.h"

namespace fx {

// Runs the installation for the package named by argv[1]:
//   start-up (failure: the message on out, exit code 1); no or an empty package name: exit 0
//   with nothing touched; the app directory from the executable's path; the directory's
//   installation lock taken (waiting up to lockTimeout for another run); what killed runs left
//   beside the files cleaned up; the package section read and its entries merged; every category
//   list that holds a section written back in table order with its change bit, then the title list
//   with 0x20; the host notified of a non-zero mask after every file is closed and the lock
//   released.
// Returns 0, or 2 when a file could not be read or written, another run held the directory
// too long, or a running host editor did not take the message (each problem one line on err).
int InstallEffects(int argc, char** argv, const RunEnvironment& environment);

}  // namespace fx
