#include "record/removal.h"

#include <algorithm>
#include <array>
#include <functional>
#include <unordered_map>

#include "effects/merge_index.h"

namespace fx {
namespace {

using Effect = RemovalStep::Effect;
constexpr std::uint32_t kNone = UINT32_MAX;

// A section of a list: its file and group.
struct SectionKey {
  RecordFileIndex file = 0;
  std::string_view group;

  bool operator==(const SectionKey&) const = default;
  std::size_t Hash() const { return std::hash<std::string_view>()(group) * 11 + file; }
};

// A set of keys with a value each, in an open-addressing table of 32-bit positions into a
// vector of the entries, in the order they were made.
template <typename Key, typename Value>
class KeyTable {
 public:
  // The position of key's entry, or kNone.
  std::uint32_t Position(const Key& key) const { return FindAt(key, key.Hash()); }

  // The position of key's entry (made when it is new), which At() takes.
  std::uint32_t InsertAt(const Key& key, const Value& value = Value()) {
    const std::size_t hash = key.Hash();
    const std::uint32_t known = FindAt(key, hash);
    if (known != kNone) return known;
    if ((entries_.size() + 1) * 2 > slots_.size()) Grow(entries_.size() + 1);
    entries_.emplace_back(key, value);
    hashes_.push_back(hash);
    Place(static_cast<std::uint32_t>(entries_.size() - 1));
    return static_cast<std::uint32_t>(entries_.size() - 1);
  }
  Value& At(std::uint32_t position) { return entries_[position].second; }

  std::vector<std::pair<Key, Value>>& Entries() { return entries_; }

 private:
  std::uint32_t FindAt(const Key& key, std::size_t hash) const {
    if (slots_.empty()) return kNone;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask; slots_[slot] != kNone; slot = (slot + 1) & mask) {
      const std::uint32_t entry = slots_[slot];
      if (hashes_[entry] == hash && entries_[entry].first == key) return entry;
    }
    return kNone;
  }
  // At least twice as many slots as size keys.
  void Grow(std::size_t size) {
    std::size_t slots = std::max<std::size_t>(16, slots_.size());
    while (slots < size * 2) slots *= 2;
    slots_.assign(slots, kNone);
    for (std::uint32_t i = 0; i < entries_.size(); ++i) Place(i);
  }
  void Place(std::uint32_t entry) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = hashes_[entry] & mask;
    while (slots_[slot] != kNone) slot = (slot + 1) & mask;
    slots_[slot] = entry;
  }

  std::vector<std::uint32_t> slots_;
  std::vector<std::pair<Key, Value>> entries_;
  std::vector<std::size_t> hashes_;  // of each entry's key
};

// The hash of a line's key (a name, or a whole text), its lowest bit telling whether the key is
// a name: what the package's lines and the lines of a list are matched by.
std::uint32_t HashOfKey(std::string_view key, bool named) {
  // Both halves of a 64-bit hash (a 32-bit system's has only the one).
  const std::uint64_t hash = std::hash<std::string_view>()(key);
  return (static_cast<std::uint32_t>(hash ^ (hash >> 32)) << 1) | (named ? 1 : 0);
}

// One line that the package touched, as the pass over the record finds it, and where it
// stands in its section now. What a line holds is a view; a view without data stands for no
// line.
struct LineHistory {
  const RecordEvent* event = nullptr;  // the package's first record line about it
  std::string_view key;                // of its line
  std::uint32_t firstEvent = 0;        // its position among the package's line events
  std::string_view without;            // what it holds without the package, so far
  std::string_view left;               // what the whole record left
  std::uint32_t other = kNone;         // the last other installation that touched it since
  // In its section now, for a name: its first line, and its first line after the header. For a
  // text without a name: its last line after the header (kNone when it stands only before),
  // and kNone.
  std::uint32_t first = kNone;
  std::uint32_t second = kNone;
  bool named = false;    // its key is a name
  bool present = false;  // the section holds a line of its key
  bool seen = false;     // the pass has come to a record line about it
  bool born = false;     // the first of them added it: it is after the header
  bool reached = false;  // the pass has come to the package's first

  static std::string_view Of(std::optional<std::string_view> line) {
    return line ? *line : std::string_view();
  }
  static std::optional<std::string_view> Line(std::string_view held) {
    return held.data() ? std::optional<std::string_view>(held) : std::nullopt;
  }
};

// The creation of a section or file: the installation that created it last (it was missing
// before), and the first other installation that touched it after that one.
struct Creation {
  std::uint32_t creator = kNone;
  std::uint32_t creatorEvent = kNone;
  std::uint32_t firstAfter = kNone;
  bool touchedByPackage = false;

  void See(const RecordEvent& event, EventKind creation, std::uint32_t installation,
           std::uint32_t index, bool removed) {
    if (event.kind == creation) {
      creator = installation;
      creatorEvent = index;
      firstAfter = kNone;
    } else if (creator != kNone && firstAfter == kNone && !removed && installation > creator) {
      firstAfter = installation;
    }
  }
};

// A section that the package touched: who created it, the package's line events about it and
// the other installations' (their place in the buckets of Remover), and where it stands now.
struct SectionState {
  Creation creation;
  std::uint32_t packageLines = 0;  // the package's line events about it
  std::uint32_t packageBegin = 0;  // their first position in Remover::packageBuckets_
  std::uint32_t otherLines = 0;    // other installations' line events about it
  std::uint32_t otherBegin = 0;    // their first position in Remover::otherOrder_
  bool located = false;            // lines and header are known
  std::vector<std::string_view>* lines = nullptr;  // null: the list has no such section
  std::uint32_t place = 0;                         // its position among the list's sections
  std::uint32_t header = 0;
};

// The package's lines of one section by key, as positions into the histories: open addressing
// over slots that hold the key's hash beside the position, so that a probe reads a line's text
// only when the hashes agree. Made anew for each section, it stays small.
class SectionLineTable {
 public:
  void Reset(std::size_t size) {
    std::size_t slots = 16;
    while (slots < size * 2) slots *= 2;
    slots_.assign(slots, Slot{0, kNone});
  }
  // The position of the line whose key is key, or kNone; same(position) compares the keys.
  template <typename Same>
  std::uint32_t Find(std::uint32_t hash, Same same) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask; slots_[slot].line != kNone; slot = (slot + 1) & mask) {
      if (slots_[slot].hash == hash && same(slots_[slot].line)) return slots_[slot].line;
    }
    return kNone;
  }
  // Adds a key known not to be there.
  void Add(std::uint32_t hash, std::uint32_t line) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = hash & mask;
    while (slots_[slot].line != kNone) slot = (slot + 1) & mask;
    slots_[slot] = Slot{hash, line};
  }

 private:
  struct Slot {
    std::uint32_t hash;
    std::uint32_t line;
  };
  std::vector<Slot> slots_;
};

// How far ahead a loop over scattered memory asks for what it will read.
constexpr std::uint32_t kAhead = 8;

// Asks the processor to bring what address points at into the cache.
void Prefetch(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}

bool IsHeaderWithName(std::string_view line) {
  return line.size() > 1 && (line[0] == '+' || line[0] == '*');
}

// Takes out the last line equal to name; false when there is none.
bool RemoveLastTitle(TitleList& titles, std::string_view name) {
  const auto last = std::find(titles.lines.rbegin(), titles.lines.rend(), name);
  if (last == titles.lines.rend()) return false;
  titles.lines.erase(std::next(last).base());
  return true;
}

// A removed line is an empty view until the list is compacted: a list line is never empty.
void CompactList(EffectList& list) {
  for (EffectSection& section : list.sections) std::erase(section.lines, std::string_view());
  std::erase_if(list.sections, [](const EffectSection& s) { return s.lines.empty(); });
}

// Works section by section: a million lines spread over a thousand sections would otherwise
// make every step a lookup in tables far larger than the cache. The package's line events are
// put in buckets by section (in record order within each, with the hashes of their keys), and
// so are the other installations' line events about those sections; each section then gets a
// small table of the package's lines, the pass over its record lines, one scan of its lines in
// the list, and the removal of the package's lines. The steps are put back in the order of the
// package's record lines at the end.
class Remover {
 public:
  Remover(const InstallRecord& record, std::vector<bool> removed, std::string_view package,
          HostLists& lists, bool everyStep)
      : record_(record),
        package_(package),
        lists_(lists),
        removed_(std::move(removed)),
        everyStep_(everyStep) {}

  RemovalPlan Run() {
    const std::vector<Installation>& installations = record_.installations;
    std::size_t events = 0;
    for (std::uint32_t i = 0; i < installations.size(); ++i) {
      if (removed_[i]) events += installations[i].events.size();
    }
    if (std::find(removed_.begin(), removed_.end(), true) == removed_.end()) return {};
    sectionOf_.reserve(events);
    for (std::uint32_t i = 0; i < installations.size(); ++i) {
      if (removed_[i]) Register(installations[i]);
    }
    Pass();
    BucketPackageLines();
    otherOrder_ = Buckets(otherEvents_, &SectionState::otherLines, &SectionState::otherBegin);
    for (const std::uint32_t s : InListOrder()) FollowLines(s);
    GatherEdits();
    std::vector<std::uint32_t> stepAt;  // by line event of the package: its step in lineSteps_
    if (!lineSteps_.empty()) {
      stepAt.assign(packageBuckets_.size(), kNone);
      for (std::uint32_t at = 0; at < lineSteps_.size(); ++at) stepAt[lineSteps_[at].first] = at;
    }
    std::uint32_t packageLine = 0;
    for (std::uint32_t i = 0; i < installations.size(); ++i) {
      if (!removed_[i]) continue;
      for (const RecordEvent& event : installations[i].events) {
        if (event.IsLine() && !stepAt.empty() && stepAt[packageLine] != kNone) {
          plan_.steps.push_back(std::move(lineSteps_[stepAt[packageLine]].second));
        }
        if (event.IsLine()) ++packageLine;
        if (event.IsTitle() && !titleDone_) UndoTitle(event);
      }
    }
    for (std::uint32_t s = 0; s < sections_.Entries().size(); ++s) UndoSection(s);
    for (RecordFileIndex file = 0; file < kRecordFileCount; ++file) UndoFile(file);
    return std::move(plan_);
  }

 private:
  // A line event of the package in its section's bucket.
  struct BucketedLine {
    const RecordEvent* event;
    std::uint32_t hash;          // of its key
    std::uint32_t keyLength;     // the key is the start of its line
    std::uint32_t position;      // among the package's line events
    std::uint32_t line = kNone;  // in histories_
  };
  // A line event of another installation about a section the package touched.
  struct OtherLine {
    const RecordEvent* event;
    std::uint32_t section;        // in sections_
    std::uint32_t installation;   // and the event's position in it
    std::uint32_t index;          //
    std::uint32_t packageBefore;  // the package's line events before it in the record
    std::uint32_t edit = 0;       // 1 + its position in edits_; 0: it stays as it is
  };

  void Register(const Installation& installation) {
    for (const RecordEvent& event : installation.events) {
      files_[event.file].touchedByPackage = true;
      if (event.kind != EventKind::kSectionCreated && !event.IsLine()) continue;
      const std::uint32_t section = sections_.InsertAt({event.file, event.group});
      sections_.At(section).creation.touchedByPackage = true;
      if (event.IsLine()) {
        ++sections_.At(section).packageLines;
        sectionOf_.push_back(section);
      }
    }
  }

  // One pass over the whole record, in order: who created the files and sections the package
  // touched, and the line events of other installations about those sections.
  void Pass() {
    const std::vector<Installation>& installations = record_.installations;
    std::uint32_t packageLine = 0;  // the package's line events come in the order registered
    for (std::uint32_t i = 0; i < installations.size(); ++i) {
      const bool removed = removed_[i];
      for (std::uint32_t e = 0; e < installations[i].events.size(); ++e) {
        const RecordEvent& event = installations[i].events[e];
        Creation& file = files_[event.file];
        if (file.touchedByPackage) file.See(event, EventKind::kFileCreated, i, e, removed);
        if (event.kind != EventKind::kSectionCreated && !event.IsLine()) continue;
        std::uint32_t section = kNone;
        if (removed && event.IsLine()) {
          section = sectionOf_[packageLine++];
        } else {
          section = sections_.Position({event.file, event.group});
          if (section == kNone) continue;
        }
        SectionState& state = sections_.At(section);
        state.creation.See(event, EventKind::kSectionCreated, i, e, removed);
        if (removed || !event.IsLine() || state.packageLines == 0) continue;
        ++state.otherLines;
        otherEvents_.push_back({&event, section, i, e, packageLine});
      }
    }
  }

  // Lays buckets out one after another by section: each section's begin is the sum of the
  // counts before it.
  void LayOutBuckets(std::uint32_t SectionState::*count, std::uint32_t SectionState::*begin) {
    std::uint32_t next = 0;
    for (auto& [key, section] : sections_.Entries()) {
      section.*begin = next;
      next += section.*count;
    }
  }

  // The package's line events in buckets by section, in record order within each.
  void BucketPackageLines() {
    LayOutBuckets(&SectionState::packageLines, &SectionState::packageBegin);
    packageBuckets_.resize(sectionOf_.size());
    std::vector<std::uint32_t> filled(sections_.Entries().size(), 0);
    std::uint32_t k = 0;
    for (std::uint32_t i = 0; i < record_.installations.size(); ++i) {
      if (!removed_[i]) continue;
      for (const RecordEvent& event : record_.installations[i].events) {
        if (!event.IsLine()) continue;
        const std::uint32_t section = sectionOf_[k];
        bool named = false;
        const std::string_view key = KeyOfLine(event.line, named);
        packageBuckets_[sections_.At(section).packageBegin + filled[section]++] = {
            &event, HashOfKey(key, named), static_cast<std::uint32_t>(key.size()), k++};
      }
    }
    sectionOf_ = {};
  }

  // The positions of events in buckets by section, in record order within each; count and
  // begin are the section's fields for them.
  template <typename Event>
  std::vector<std::uint32_t> Buckets(const std::vector<Event>& events,
                                     std::uint32_t SectionState::*count,
                                     std::uint32_t SectionState::*begin) {
    LayOutBuckets(count, begin);
    std::vector<std::uint32_t> order(events.size());
    std::vector<std::uint32_t> filled(sections_.Entries().size(), 0);
    for (std::uint32_t at = 0; at < events.size(); ++at) {
      const std::uint32_t section = events[at].section;
      order[sections_.At(section).*begin + filled[section]++] = at;
    }
    return order;
  }

  // The sections with lines of the package, in the order they stand in their lists (and those
  // that no list holds first), so that the lists are read through from start to end.
  std::vector<std::uint32_t> InListOrder() {
    std::vector<std::uint32_t> order;
    std::array<std::vector<std::uint32_t>, kCategoryCount> byPlace;
    for (std::uint32_t s = 0; s < sections_.Entries().size(); ++s) {
      SectionState& section = sections_.At(s);
      if (section.packageLines == 0) continue;
      Locate(s);
      if (section.lines == nullptr) {
        order.push_back(s);
        continue;
      }
      const RecordFileIndex file = sections_.Entries()[s].first.file;
      if (byPlace[file].empty()) {
        byPlace[file].assign(lists_.categories[file].list.sections.size(), kNone);
      }
      byPlace[file][section.place] = s;
    }
    for (const std::vector<std::uint32_t>& places : byPlace) {
      for (const std::uint32_t s : places) {
        if (s != kNone) order.push_back(s);
      }
    }
    return order;
  }

  // Whether a line in histories_ has the key key.
  auto SameKey(std::string_view key, bool named) const {
    return [this, key, named](std::uint32_t line) {
      return histories_[line].key == key && histories_[line].named == named;
    };
  }

  // The lines of one section: the package's lines by key, what each holds without the package
  // (through the record lines about it, the package's and the others', in record order), and
  // where each stands in the section now.
  void FollowLines(std::uint32_t s) {
    SectionState& section = sections_.At(s);
    if (section.packageLines == 0) return;
    table_.Reset(section.packageLines);
    histories_.clear();
    BucketedLine* const bucket = packageBuckets_.data() + section.packageBegin;
    for (std::uint32_t p = 0; p < section.packageLines; ++p) {
      // The record lines of a section are spread over the record: ask for them ahead.
      if (p + kAhead < section.packageLines) Prefetch(bucket[p + kAhead].event);
      BucketedLine& at = bucket[p];
      // Compares the keys only when the hashes agree: the text of a line is far away.
      const std::string_view key = at.event->line.substr(0, at.keyLength);
      const bool named = (at.hash & 1) != 0;
      at.line = table_.Find(at.hash, SameKey(key, named));
      if (at.line == kNone) {
        at.line = static_cast<std::uint32_t>(histories_.size());
        LineHistory& history = histories_.emplace_back();
        history.event = at.event;
        history.firstEvent = at.position;
        history.key = key;
        history.named = named;
        table_.Add(at.hash, at.line);
      }
    }
    // The record lines about the section in record order: the package's k-th comes before
    // another's that has more than k of the package's before it.
    std::uint32_t p = 0;
    for (std::uint32_t o = 0; o <= section.otherLines; ++o) {
      const OtherLine* other =
          o < section.otherLines ? &otherEvents_[otherOrder_[section.otherBegin + o]] : nullptr;
      for (; p < section.packageLines; ++p) {
        if (other != nullptr && bucket[p].position >= other->packageBefore) break;
        // Their texts too, which finding the lines in the list compares.
        Prefetch(bucket[p].event->line.data());
        See(histories_[bucket[p].line], *bucket[p].event, kNone, kNone);
      }
      if (other == nullptr) break;
      bool named = false;
      const std::string_view key = KeyOfLine(other->event->line, named);
      const std::uint32_t line = table_.Find(HashOfKey(key, named), SameKey(key, named));
      if (line != kNone) {
        See(histories_[line], *other->event, other->installation,
            otherOrder_[section.otherBegin + o]);
      }
    }
    Locate(s);
    if (section.lines != nullptr) FindLines(section);
    for (std::uint32_t line = 0; line < histories_.size(); ++line) UndoLine(s, line);
  }

  // Where the package's lines of section stand in it now.
  void FindLines(const SectionState& section) {
    const std::vector<std::string_view>& lines = *section.lines;
    for (std::uint32_t l = 0; l < lines.size(); ++l) {
      bool named = false;
      const std::string_view key = KeyOfLine(lines[l], named);
      const std::uint32_t line = table_.Find(HashOfKey(key, named), SameKey(key, named));
      if (line == kNone) continue;
      LineHistory& history = histories_[line];
      history.present = true;
      const bool after = l > section.header;
      if (named) {
        if (history.first == kNone) history.first = l;
        if (after && history.second == kNone) history.second = l;
      } else if (after) {
        history.first = l;  // the last after the header
      }
    }
  }

  // A record line about a line the package touched, in record order. other: the installation
  // of another package and the line's place in otherEvents_; kNone for the package's.
  void See(LineHistory& line, const RecordEvent& event, std::uint32_t other, std::uint32_t at) {
    if (!line.seen) line.born = !event.Before();
    line.seen = true;
    line.left = event.line;
    if (other == kNone) {
      if (!line.reached) line.without = LineHistory::Of(event.Before());
      line.reached = true;
    } else if (line.reached) {
      const RecordEvent becomes =
          LineEvent(event.file, event.group, LineHistory::Line(line.without), event.line);
      if (!(becomes == event)) {
        otherEvents_[at].edit = static_cast<std::uint32_t>(edits_.size()) + 1;
        edits_.push_back(becomes);
      }
      line.without = event.line;
      line.other = other;
    }
  }

  // The edits, made section by section, in record order as UpdateRecordAfterRemoval() takes
  // them.
  void GatherEdits() {
    plan_.edits.reserve(edits_.size());
    for (const OtherLine& at : otherEvents_) {
      if (at.edit != 0) plan_.edits.push_back({at.installation, at.index, edits_[at.edit - 1]});
    }
  }

  // The step of a record line.
  static RemovalStep Step(Effect effect, const RecordEvent& event) {
    RemovalStep step;
    step.effect = effect;
    step.file = event.file;
    step.group = event.group;
    step.line = event.line;
    return step;
  }

  // Whether the plan keeps step: every one with everyStep, otherwise those a user must hear of.
  bool Keeps(const RemovalStep& step) const {
    return everyStep_ || step.effect == Effect::kChangedByHand ||
           step.effect == Effect::kListUnreadable;
  }

  // The list of a file, read at its first use; null when it cannot be read.
  EffectList* List(RecordFileIndex file) {
    CategoryList& list = lists_.List(CategoryOf(file));
    if (!list.Unreadable()) return &list.list;
    plan_.unreadable |= RecordFileBit(file);
    return nullptr;
  }

  // Finds where section s stands in its list (the first section of its group), and its header.
  void Locate(std::uint32_t s) {
    SectionState& section = sections_.At(s);
    if (section.located) return;
    section.located = true;
    const SectionKey& key = sections_.Entries()[s].first;
    EffectList* list = List(key.file);
    if (list == nullptr) return;
    auto& firsts = firstSections_[key.file];
    if (firsts.empty()) {
      for (std::uint32_t i = 0; i < list->sections.size(); ++i) {
        firsts.try_emplace(list->sections[i].name, i);
      }
    }
    const auto first = firsts.find(key.group);
    if (first == firsts.end()) return;
    section.place = first->second;
    section.lines = &list->sections[section.place].lines;
    const std::vector<std::string_view>& lines = *section.lines;
    while (section.header < lines.size() && !IsHeaderWithName(lines[section.header])) {
      ++section.header;
    }
  }

  // Undoes line (in histories_) of section s; its step goes to lineSteps_ when the plan keeps
  // it.
  void UndoLine(std::uint32_t s, std::uint32_t line) {
    const LineHistory& history = histories_[line];
    const RecordEvent& event = *history.event;
    EffectList* list = List(event.file);
    if (list == nullptr) {
      KeepLineStep(history, Step(Effect::kListUnreadable, event));
      return;
    }
    const SectionState& section = sections_.At(s);
    // Where the line stands now, and what it holds: for a line without a name, whether it is
    // there (and the position of the package's own, after the header).
    std::uint32_t position = kNone;
    std::optional<std::string_view> now;
    if (section.lines != nullptr && history.present) {
      if (history.named) {
        // A line that an installation added stands after the header; lines before it (at the
        // end of a file without a named header) joined the section only when it was created.
        position = history.born ? history.second : history.first;
        if (position != kNone) now = (*section.lines)[position];
      } else {
        position = history.first;
        now = event.line;
      }
    }
    const std::optional<std::string_view> without = LineHistory::Line(history.without);
    const std::string_view left = history.left;
    const std::string_view other =
        history.other == kNone ? std::string_view() : record_.installations[history.other].package;
    RemovalStep step = Step(Effect::kNothingToUndo, event);
    step.line = left;
    Act(step, section.lines, *list, position, now, without, other, history.other != kNone);
    KeepLineStep(history, step);
  }

  void KeepLineStep(const LineHistory& history, const RemovalStep& step) {
    if (Keeps(step)) lineSteps_.emplace_back(history.firstEvent, step);
  }

  void Act(RemovalStep& step, std::vector<std::string_view>* lines, EffectList& list,
           std::uint32_t position, std::optional<std::string_view> now,
           std::optional<std::string_view> without, std::string_view other, bool others) {
    const std::string_view left = step.line;
    if (now == without) {
      if (now != left) {
        step.effect = Effect::kAlreadyUndone;
      } else if (others) {
        step.effect = Effect::kLineStays;
        step.other = other;
      }
      return;
    }
    if (now != left) {
      step.effect = Effect::kChangedByHand;
      step.now = now.value_or(std::string_view());
      return;
    }
    if (position == kNone) {
      // Only a line before the section's header has the text: not the package's.
      step.effect = Effect::kAlreadyUndone;
      return;
    }
    plan_.changed |= RecordFileBit(step.file);
    if (!without) {
      (*lines)[position] = {};
      step.effect = Effect::kLineRemoved;
      return;
    }
    (*lines)[position] = list.text.Add(*without);
    step.target = *without;
    step.effect = others ? Effect::kLineHandedOn : Effect::kLineRestored;
    step.other = other;
  }

  // The package's title line goes when its first installation added it.
  void UndoTitle(const RecordEvent& event) {
    titleDone_ = true;
    RemovalStep step = Step(Effect::kTitleStays, event);
    if (event.kind == EventKind::kTitleAdded) RemoveTitleLine(step);
    if (Keeps(step)) plan_.steps.push_back(step);
  }

  void RemoveTitleLine(RemovalStep& step) {
    TitleList* titles = lists_.Titles();
    if (titles == nullptr) {
      plan_.unreadable |= kTitleListBit;
      step.effect = Effect::kListUnreadable;
    } else if (RemoveLastTitle(*titles, package_)) {
      plan_.changed |= kTitleListBit;
      step.effect = Effect::kTitleRemoved;
    } else {
      step.effect = Effect::kAlreadyUndone;
    }
  }

  // A section that an installation of the package created goes once nothing is left in it,
  // unless a later installation of another package touched it: that one created it then.
  void UndoSection(std::uint32_t s) {
    const SectionKey& key = sections_.Entries()[s].first;
    SectionState& section = sections_.At(s);
    const Creation& creation = section.creation;
    if (creation.creator == kNone || !removed_[creation.creator]) return;
    if (creation.firstAfter != kNone) {
      plan_.moves.push_back({creation.creator, creation.creatorEvent, creation.firstAfter});
      return;
    }
    EffectList* list = List(key.file);
    if (list == nullptr) return;
    Locate(s);
    if (section.lines == nullptr || section.header >= section.lines->size()) return;
    std::vector<std::string_view>& lines = *section.lines;
    const bool empty = std::all_of(lines.begin() + section.header + 1, lines.end(),
                                   [](std::string_view line) { return line.empty(); });
    if (!empty) return;  // lines added by hand keep it
    lines[section.header] = {};
    plan_.changed |= RecordFileBit(key.file);
    if (!everyStep_) return;
    RemovalStep& step = plan_.steps.emplace_back();
    step.effect = Effect::kSectionRemoved;
    step.file = key.file;
    step.group = key.group;
  }

  // A file that an installation of the package created is deleted once nothing is left in it,
  // with the same exception as a section.
  void UndoFile(RecordFileIndex file) {
    const Creation& creation = files_[file];
    if (file != kTitleFileIndex && (plan_.changed & RecordFileBit(file))) {
      CompactList(lists_.categories[file].list);
    }
    if (creation.creator == kNone || !removed_[creation.creator]) return;
    if (creation.firstAfter != kNone) {
      plan_.moves.push_back({creation.creator, creation.creatorEvent, creation.firstAfter});
      return;
    }
    bool empty = false;
    if (file == kTitleFileIndex) {
      TitleList* titles = lists_.Titles();
      empty = titles != nullptr && titles->lines.empty();
    } else {
      EffectList* list = List(file);
      empty = list != nullptr && list->sections.empty();
    }
    if (!empty) return;
    const ChangeMask bit = RecordFileBit(file);
    plan_.changed &= ~bit;
    plan_.deleted |= bit;
    RemovalStep& step = plan_.steps.emplace_back();
    step.effect = Effect::kFileDeleted;
    step.file = file;
  }

  const InstallRecord& record_;
  std::string_view package_;
  HostLists& lists_;
  std::vector<bool> removed_;  // by installation: one of those removed
  KeyTable<SectionKey, SectionState> sections_;
  std::array<Creation, kRecordFileCount> files_;
  std::vector<std::uint32_t> sectionOf_;      // by line event of the package, until bucketed
  std::vector<OtherLine> otherEvents_;        // in record order
  std::vector<BucketedLine> packageBuckets_;  // by section
  std::vector<std::uint32_t> otherOrder_;     // positions in otherEvents_, by section
  std::vector<LineHistory> histories_;        // the package's lines of the section followed
  SectionLineTable table_;                    // of the section being followed
  std::vector<RecordEvent> edits_;            // what other installations' record lines become
  std::array<std::unordered_map<std::string_view, std::uint32_t>, kCategoryCount> firstSections_;
  bool titleDone_ = false;
  bool everyStep_;
  // The steps of the package's lines that the plan keeps, made section by section, with the
  // position of the first line event about each among the package's.
  std::vector<std::pair<std::uint32_t, RemovalStep>> lineSteps_;
  RemovalPlan plan_;
};

// Takes out the last line after the section's header that equals line; false when none does.
bool RemoveDeclaredLine(EffectSection& section, std::string_view line) {
  std::vector<std::string_view>& lines = section.lines;
  const auto header = std::find_if(lines.begin(), lines.end(), IsHeaderWithName);
  if (header == lines.end()) return false;
  const auto last = std::find(lines.rbegin(), std::make_reverse_iterator(header + 1), line);
  if (last == std::make_reverse_iterator(header + 1)) return false;
  lines.erase(std::next(last).base());
  return true;
}

}  // namespace

std::vector<bool> InstallationsOf(const InstallRecord& record, std::string_view package) {
  std::vector<bool> of(record.installations.size());
  for (std::size_t i = 0; i < of.size(); ++i) of[i] = record.installations[i].package == package;
  return of;
}

RemovalPlan PlanRemoval(const InstallRecord& record, std::string_view package, HostLists& lists,
                        bool everyStep) {
  return PlanRemoval(record, InstallationsOf(record, package), package, lists, everyStep);
}

RemovalPlan PlanRemoval(const InstallRecord& record, const std::vector<bool>& removed,
                        std::string_view package, HostLists& lists, bool everyStep) {
  return Remover(record, removed, package, lists, everyStep).Run();
}

void UpdateRecordAfterRemoval(InstallRecord& record, std::string_view package,
                              const RemovalPlan& plan, ChangeMask done) {
  UpdateRecordAfterRemoval(record, InstallationsOf(record, package), plan, done);
}

void UpdateRecordAfterRemoval(InstallRecord& record, const std::vector<bool>& removedOnes,
                              const RemovalPlan& plan, ChangeMask done) {
  auto edit = plan.edits.begin();  // in record order
  std::vector<std::vector<RecordEvent>> moved(record.installations.size());
  for (const RemovalPlan::Move& move : plan.moves) {
    const RecordEvent& event = record.installations[move.installation].events[move.event];
    if (done & RecordFileBit(event.file)) moved[move.to].push_back(event);
  }
  std::vector<Installation> kept;
  for (std::uint32_t i = 0; i < record.installations.size(); ++i) {
    Installation& installation = record.installations[i];
    const bool removed = removedOnes[i];
    std::vector<RecordEvent> events;
    events.reserve(installation.events.size() + moved[i].size());
    for (std::uint32_t e = 0; e < installation.events.size(); ++e) {
      const RecordEvent& event = installation.events[e];
      const bool isEdited = edit != plan.edits.end() && edit->installation == i && edit->event == e;
      const RecordEvent& now = isEdited ? (edit++)->becomes : event;
      if (!(done & RecordFileBit(event.file))) {
        events.push_back(event);
      } else if (!removed) {
        events.push_back(now);
      }
    }
    events.insert(events.end(), moved[i].begin(), moved[i].end());
    if (!events.empty()) kept.push_back({installation.package, std::move(events)});
  }
  record.installations = std::move(kept);
}

PackageDeclaration DeclarationOf(const std::string& name, const PackageTable& table) {
  PackageDeclaration declaration{name, {}, RegistersTitle(table)};
  for (const EffectCategory& category : kEffectCategories) {
    for (const std::string& item : EntriesOf(table, category)) {
      ParsedEntry entry = ParseEffectEntry(item);
      if (!entry.group.empty() && !entry.line.empty()) {
        declaration.entries.emplace_back(&category, std::move(entry));
      }
    }
  }
  return declaration;
}

RemovalPlan RemoveDeclared(const PackageDeclaration& package,
                           const std::vector<PackageDeclaration>& others, HostLists& lists) {
  RemovalPlan plan;
  for (const auto& declared : package.entries) {
    // Named, not bound: clang 14 does not let a lambda capture a structured binding.
    const EffectCategory* category = declared.first;
    const ParsedEntry& entry = declared.second;
    RemovalStep& step = plan.steps.emplace_back();
    step.file = static_cast<RecordFileIndex>(category->row);
    step.group = entry.group;
    step.line = entry.line;
    for (const PackageDeclaration& other : others) {
      const bool declares =
          std::any_of(other.entries.begin(), other.entries.end(), [&](const auto& theirs) {
            return theirs.first == category && theirs.second.group == entry.group &&
                   theirs.second.line == entry.line;
          });
      if (declares && other.name != package.name) {
        step.effect = Effect::kLineStays;
        step.other = other.name;
        break;
      }
    }
    if (step.effect == Effect::kLineStays) continue;
    CategoryList& list = lists.List(*category);
    if (list.Unreadable()) {
      step.effect = Effect::kListUnreadable;
      plan.unreadable |= category->changeBit;
      continue;
    }
    auto& sections = list.list.sections;
    const auto section =
        std::find_if(sections.begin(), sections.end(),
                     [&](const EffectSection& s) { return s.name == entry.group; });
    if (section == sections.end() || !RemoveDeclaredLine(*section, entry.line)) {
      step.effect = Effect::kAlreadyUndone;
      continue;
    }
    plan.changed |= category->changeBit;
    step.effect = Effect::kLineRemoved;
    // A section left with its header alone (and whatever stood before it) loses the header.
    if (IsHeaderWithName(section->lines.back())) {
      section->lines.pop_back();
      if (section->lines.empty()) sections.erase(section);
      RemovalStep removed;
      removed.effect = Effect::kSectionRemoved;
      removed.file = step.file;
      removed.group = entry.group;
      plan.steps.push_back(removed);
    }
  }
  if (package.title) {
    RemovalStep& step = plan.steps.emplace_back();
    step.effect = Effect::kTitleRemoved;
    step.file = kTitleFileIndex;
    TitleList* titles = lists.Titles();
    if (titles == nullptr) {
      step.effect = Effect::kListUnreadable;
      plan.unreadable |= kTitleListBit;
    } else if (RemoveLastTitle(*titles, package.name)) {
      plan.changed |= kTitleListBit;
    } else {
      step.effect = Effect::kAlreadyUndone;
    }
  }
  return plan;
}

}  // namespace fx
