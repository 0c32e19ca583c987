// The events of one installation (install_record.h), gathered from what it does while it runs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "effects/effect_category.h"
#include "effects/title_list.h"
#include "record/install_record.h"

namespace fx {

// Gathers what one installation does, entry by entry, into one event for each file, section
// and line it touches: the first entry's "before" and the last one's "after".
class InstallationRecorder {
 public:
  explicit InstallationRecorder(std::string_view package);

  // The category's list file, or the title list, was missing.
  void FileCreated(RecordFileIndex file);
  // What merging one entry did (an ignored entry or an unreadable list records nothing).
  void Entry(const EffectCategory& category, const EntryReport& report);
  void Title(TitleOutcome outcome);

  // What was recorded about the files whose bits are in files (those written), in order.
  Installation Of(ChangeMask files) const;

 private:
  InstallRecord record_;  // one installation, and the texts its events view
  std::unordered_map<std::string, std::size_t> lines_;  // LineKeyOf() a line -> its event
};

}  // namespace fx
