// The yardstick of bench/removal.sh: reads what a removal reads, and nothing more: the
// installation record of the directory given and every list file beside it.
//   read_record DIRECTORY
#include <cstdio>
#include <string>

#include "effects/host_lists.h"
#include "record/install_record.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: read_record DIRECTORY\n");
    return 2;
  }
  const std::string directory = argv[1];
  fx::InstallRecord record;
  const fx::LoadResult loaded =
      fx::LoadInstallRecord(record, fx::platform::PathIn(directory, fx::kInstallRecordFile));
  if (loaded.status != fx::platform::OpenStatus::kRead) {
    std::fprintf(stderr, "cannot read the record: %s\n", loaded.reason.c_str());
    return 2;
  }
  fx::HostLists lists(directory);
  for (const fx::EffectCategory& category : fx::kEffectCategories) lists.List(category);
  lists.Titles();
  std::size_t events = 0;
  for (const fx::Installation& installation : record.installations) {
    events += installation.events.size();
  }
  std::printf("%zu installations, %zu record lines\n", record.installations.size(), events);
  return 0;
}
