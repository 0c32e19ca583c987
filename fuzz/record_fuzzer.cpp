// Any installation record: what loads saves to a record that loads to the same installations,
// and saving that again repeats the first save's bytes; an installation about to append reads
// exactly the records that load, and what it appends loads as the record read and the new
// installation after it; an installation that finds only what the last one of its package left
// repeats it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "record/install_record.h"

namespace {

using fx::EventKind;
using fx::Installation;
using fx::RecordEvent;

void CheckSame(const std::vector<Installation>& a, const std::vector<Installation>& b) {
  FX_FUZZ_CHECK(a.size() == b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    FX_FUZZ_CHECK(a[i].package == b[i].package);
    FX_FUZZ_CHECK(a[i].events == b[i].events);
  }
}

// One installation of every kind of event, with every escaped byte.
const Installation& Appended() {
  static const Installation installation = {
      "fuzz\\\tpackage",
      {{EventKind::kFileCreated, 6, {}, {}, {}},
       {EventKind::kSectionCreated, 6, "G\r\n", {}, {}},
       {EventKind::kAdded, 6, "G\r\n", "n:=\\1", {}},
       {EventKind::kChanged, 0, "F", "a:=2", "a:=1"},
       {EventKind::kFound, 5, "W", "w", {}},
       {EventKind::kFileCreated, fx::kTitleFileIndex, {}, {}, {}},
       {EventKind::kTitleAdded, fx::kTitleFileIndex, {}, {}, {}}}};
  return installation;
}

// What installation left, found again: every line as it left it, and the title.
Installation FoundAgain(const Installation& installation) {
  Installation again{installation.package, {}};
  for (const RecordEvent& event : installation.events) {
    if (event.IsLine()) {
      again.events.push_back({EventKind::kFound, event.file, event.group, event.line, {}});
    } else if (event.IsTitle()) {
      again.events.push_back({EventKind::kTitleFound, event.file, {}, {}, {}});
    }
  }
  return again;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fx;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string path = fuzz::WriteScratchFile("record.txt", bytes);
  const std::string savedPath = fuzz::ScratchDirectory() + "/saved.txt";

  InstallRecord record;
  const LoadResult load = LoadInstallRecord(record, path);
  FX_FUZZ_CHECK(load.status != platform::OpenStatus::kMissing);
  if (load.status == platform::OpenStatus::kRead) {
    FX_FUZZ_CHECK(SaveInstallRecord(record, savedPath).ok);
    const std::string first = fuzz::ReadScratchFile("saved.txt");
    InstallRecord again;
    FX_FUZZ_CHECK(LoadInstallRecord(again, savedPath).status == platform::OpenStatus::kRead);
    CheckSame(again.installations, record.installations);
    FX_FUZZ_CHECK(SaveInstallRecord(again, savedPath).ok);
    FX_FUZZ_CHECK(fuzz::ReadScratchFile("saved.txt") == first);
  } else {
    FX_FUZZ_CHECK(record.installations.empty());
  }

  // Read for the package of the last installation: its installations keep their events.
  RecordForAppending appending;
  const std::string_view package =
      record.installations.empty() ? "fuzz" : record.installations.back().package;
  const LoadResult read = appending.Read(path, package);
  FX_FUZZ_CHECK(read.status == load.status);
  FX_FUZZ_CHECK(read.reason == load.reason);
  if (read.status != platform::OpenStatus::kRead) return 0;

  const std::vector<Installation>& history = appending.History().installations;
  FX_FUZZ_CHECK(history.size() == record.installations.size());
  for (std::size_t i = 0; i < history.size(); ++i) {
    FX_FUZZ_CHECK(history[i].package == record.installations[i].package);
    if (history[i].package == package) {
      FX_FUZZ_CHECK(history[i].events == record.installations[i].events);
    }
  }
  if (!record.installations.empty()) {
    FX_FUZZ_CHECK(appending.Repeats(FoundAgain(record.installations.back())));
  }
  FX_FUZZ_CHECK(appending.Append(Appended()).ok);
  InstallRecord appended;
  FX_FUZZ_CHECK(LoadInstallRecord(appended, path).status == platform::OpenStatus::kRead);
  record.installations.push_back(Appended());
  CheckSame(appended.installations, record.installations);
  return 0;
}
